// A run's worth of state for tests of the code parser: fresh string tables with the well-known names,
// element pools, the predefined identifiers of the target, analysis globals, fakes of the run's source
// modules and location services; units parsed from text the way the source-module layer drives the
// parser (uses passes, interface, implementation); and a text dump of the elements a module declares,
// one line per element, for golden comparisons.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/module_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/jump_label.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/keywords.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/predefined_builder.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/exceptions.h"
#include "foundation/string_table.h"
#include "tests/parser/parser_world.h"
#include "tests/support/parse_run_state.h"

namespace rux::test {

// The modules' code ranges and empty interfaces as the source-module layer would record them.
struct FakeCodeModules : FakeModules {
    // Subprograms with the lines where their code begins or ends, in the order in which the parser
    // reports them; the module index is dropped.
    std::vector<std::pair<const TAbsSubprog*, TExpandedLine>> CodeBegins;
    std::vector<std::pair<const TAbsSubprog*, TExpandedLine>> CodeEnds;
    std::vector<TModuleIndex> EmptyInterfaces;
    void NoteSubprogramCodeBegins(TModuleIndex, const TAbsSubprog* Sub, TExpandedLine Line) override {
        CodeBegins.emplace_back(Sub, Line);
    }
    void NoteSubprogramCodeEnds(TModuleIndex, const TAbsSubprog* Sub, TExpandedLine Line) override {
        CodeEnds.emplace_back(Sub, Line);
    }
    void NoteEmptyInterface(TModuleIndex M) override { EmptyInterfaces.push_back(M); }
};

// Module names by index for the run's location services.
struct FakeCodeRunQueries : FakeRunQueries {
    // Filled by CodeParserWorld::Parse. A module that is not entered here has an empty name,
    // except the predefined one, which is answered as System without an entry.
    std::map<TModuleIndex, std::string> Names;
    // Switches the answer for all locations at once; an undefined location is never covered.
    bool Reporting = true;
    std::string ModuleNameOfIndex(TModuleIndex M) const override {
        if (M == kPredefinedModule) return "System";
        auto it = Names.find(M);
        return it == Names.end() ? std::string() : it->second;
    }
    bool ReportingCoversLocation(TLoc Loc) const override { return Reporting && Loc.IsDefined(); }
};

inline const char* DirectiveName(TDirective D) {
    // Indexed by the enum value, so the order must follow TDirective. The assertion below notices
    // a changed number of directives, but not two names that trade places.
    static constexpr const char* kNames[] = {
        "None",      "Absolute",  "AbstractMethod", "Add",          "AsmCode",    "AsmMacro",    "Assembler",
        "Automated", "Cdecl",     "DefaultProp",    "DefaultValue", "Delayed",    "Dependency",  "Deprecated",
        "Dispid",    "Dynamic",   "Experimental",   "Export",       "Exports",    "External",    "Far",
        "Final",     "Forward",   "Implements",     "Index",        "InlineCode", "InlineMacro", "Interrupt",
        "Library",   "Local",     "Message",        "Name",         "Near",       "NewInline",   "NoDefault",
        "Operator",  "Overload",  "Override",       "Pascal",       "Platform",   "Private",     "Protected",
        "Public",    "Published", "Read",           "Readonly",     "Register",   "Reintroduce", "Remove",
        "Resident",  "Safecall",  "Sealed",         "Static",       "Stdcall",    "Stored",      "Unsafe",
        "Varargs",   "Virtual",   "Write",          "Writeonly"};
    static_assert(std::size(kNames) == kTDirectiveCount);
    return kNames[static_cast<std::size_t>(D)];
}

inline std::string ShortFlag(TElementFlags F) {
    std::string s = ElementFlagText(F);
    return s;
}

// Gives a dash for null, which keeps the number of columns fixed where several names follow one
// another, as with the tags of a reference.
inline std::string NameOf(const TAbsElement* E) {
    return E ? E->Name() : std::string("-");
}

// One line: line, class, name, kind, type, base type, owner, subprogram owner, scope, visibility,
// parameter kind, directives and the flags that declarations set.
inline std::string DumpLine(const TAbsElement* E) {
    std::ostringstream o;
    const TLoc loc = E->DeclarationBeginsLoc();
    // Locations count lines from 0, while the dump counts from 1 as an editor does. An element
    // without a location shows a question mark.
    o << (loc.IsDefined() ? std::to_string(loc.GetLine() + 1) : std::string("?")) << ' ' << E->ClassName()
      << ' ' << E->Name();
    if (E->IsTyped()) {
        // The casts in this function are unchecked, so each one relies on the class test just
        // before it; a new column needs such a test as well.
        const auto* t = static_cast<const TAbsTypedElement*>(E);
        o << " kind=" << KindOfTypeText(t->PasTypeKind());
        if (t->PasType()) o << " type=" << t->PasType()->Name();
        if (t->BaseType()) o << " base=" << t->BaseType()->Name();
        if (t->BaseTypeKind() != TPascalKindOfType::ktUnknown)
            o << " basekind=" << KindOfTypeText(t->BaseTypeKind());
        if (t->NestedOuter()) o << " outer=" << t->NestedOuter()->Name();
    }
    if (E->IsAbsBaseElementType()) {
        const auto* b = static_cast<const TAbsBaseElement*>(E);
        if (b->Owner()) o << " owner=" << b->Owner()->Name();
        if (b->SubProgOwner()) o << " sub=" << b->SubProgOwner()->Name();
    }
    if (E->IsExactlyModule()) o << " module=" << ShortFlag(E->ModuleKind());
    if (E->IsModuleBlock()) o << " block=" << ShortFlag(static_cast<const TModuleBlock*>(E)->BlockType());
    if (E->Scope() != TElementFlags::efNone) o << " scope=" << ShortFlag(E->Scope());
    if (E->ClassScope() != TElementFlags::efNone) o << " vis=" << ShortFlag(E->ClassScope());
    if (E->IsExactlyParameter())
        o << " param=" << ShortFlag(static_cast<const TPascalParameter*>(E)->ParamType());
    if (element_class::IsFunctionFamily(E->ElementClass())) {
        const TPascalFunction* f = static_cast<const TPascalFunction*>(E);
        if (f->ResultType()) o << " result=" << f->ResultType()->Name();
    }
    if (E->IsSubprog()) {
        const auto* s = static_cast<const TAbsSubprog*>(E);
        if (s->NumParameters() > 0) o << " params=" << s->NumParameters();
        if (s->Overloads()) o << " overloads=" << s->Overloads()->Name();
        if (s->Implemented()) o << " implemented";
    }
    if (E->IsExactlyField() && static_cast<const TPascalField*>(E)->CaseBranchIndex() != 0)
        o << " variant=" << static_cast<const TPascalField*>(E)->CaseBranchIndex();
    if (E->IsExactlyProperty()) {
        const auto* p = static_cast<const TPascalProperty*>(E);
        if (p->ReadObj()) o << " read=" << p->ReadObj()->Name();
        if (p->WriteObj()) o << " write=" << p->WriteObj()->Name();
    }
    if (E->IsExactlyType()) {
        const auto* t = static_cast<const TPascalType*>(E);
        if (t->Helps()) o << " helps=" << t->Helps()->Name();
        for (const TPascalType* i : t->Interfaces())
            o << " implements=" << NameOf(i);
        if (t->DefaultProperty()) o << " defaultprop=" << t->DefaultProperty()->Name();
    }
    std::string dirs;
    // Starts at 1 because entry 0 is None. The directives appear in enum order, not in the order
    // of the source text.
    for (int i = 1; i < kTDirectiveCount; ++i)
        if (E->HasDirective(static_cast<TDirective>(i)))
            dirs += std::string(dirs.empty() ? "" : ",") + DirectiveName(static_cast<TDirective>(i));
    if (!dirs.empty()) o << " dirs=" << dirs;
    // Flags outside this list do not appear in a dump, and those in it are printed in this order.
    // Adding or moving one changes the golden text of the elements that carry it.
    static constexpr TElementFlags kShown[] = {
        TElementFlags::efAbstractClass,      TElementFlags::efSealedClass,
        TElementFlags::efClassVar,           TElementFlags::efClassProperty,
        TElementFlags::efClassMethod,        TElementFlags::efNestedConstant,
        TElementFlags::efNestedType,         TElementFlags::efHasGuid,
        TElementFlags::efHasField,           TElementFlags::efHasNestedTypes,
        TElementFlags::efHasNestedConstants, TElementFlags::efDefault_Param,
        TElementFlags::efIsInlineVar,        TElementFlags::efIsInlineConst,
        TElementFlags::efIsThreadVar,        TElementFlags::efIsEnumerated,
        TElementFlags::efIsResourceString,   TElementFlags::efTypedConstant,
        TElementFlags::efIsVariantField,     TElementFlags::efAbsoluteSource,
        TElementFlags::efManagedRecord,
    };
    std::string flags;
    for (TElementFlags f : kShown)
        if (E->HasFlag(f)) flags += std::string(flags.empty() ? "" : ",") + ShortFlag(f);
    if (!flags.empty()) o << " flags=" << flags;
    return o.str();
}

// Test fixture that sets up one analysis run and tears it down again. Parse adds modules to the
// run; Dump, Find and FindAs then look at what was declared, by default in the module parsed last.
class CodeParserWorld : public ::testing::Test {
public:
    enum class Kind { Unit, Program, Package };

protected:
    void SetUp() override { StartRun(TCompilerVersion::D12Win32); }
    void TearDown() override { EndRun(); }

    void StartRun(TCompilerVersion Compiler) {
        Target = Compiler;
        // Install hands back the service that was in place. It is kept so that EndRun can restore
        // it, and nothing of this fixture stays reachable for the next test.
        PrevRun = RunQueriesSlot().Install(&Run);
        PrevHost = ParserHostServicesSlot().Install(&Host);
        Run.Paths[1] = "C:\\src\\System.pas";
        State.Start(Compiler);
        Globals = &State.Globals();
        // Index 1 belongs to System, so parsed modules are numbered from 2.
        NextModule = 2;
        // Taken after State.Start, so the counts include what the start put into the lists. Dump
        // and Find begin at these counts: with 100 types at the start, the first one of a parsed
        // unit is item 100. A list that does not exist yet counts 0.
        for (auto& [list, count] : CountsBefore())
            count = *list ? (*list)->NumItems() : 0;
    }
    void EndRun() {
        // The parsers go first, since they read the texts in place and hold the address of the
        // structures that State owns.
        Parsers.clear();
        Texts.clear();
        State.End();
        Globals = nullptr;
        ParserHostServicesSlot().Install(PrevHost);
        RunQueriesSlot().Install(PrevRun);
        Host.Modules.clear();
        Host.CodeBegins.clear();
        Host.CodeEnds.clear();
        Host.EmptyInterfaces.clear();
        Run.Paths.clear();
        Run.Names.clear();
        // The entries point into the globals of the run that has ended. Emptying the list makes
        // CountsBefore build it anew for the next run.
        FCounts.clear();
    }
    // Repeats a test for another target. Parsers and elements obtained before the call are gone
    // after it.
    void Restart(TCompilerVersion Compiler) {
        EndRun();
        StartRun(Compiler);
    }

    // Parses a module like the source-module layer does; returns its parser (alive until the run ends).
    // UsesPasses false reads the interface without the cheap uses pass before it (whose own checks of the
    // heading then do not run first).
    TCodeParser& Parse(std::string_view Text, std::string_view Name = "Test", Kind K = Kind::Unit,
                       bool Reported = true, bool UsesPasses = true) {
        const TModuleIndex m = NextModule++;
        Host.Modules[m].Name = Name;
        Run.Paths[m] = "C:\\src\\" + std::string(Name) + ".pas";
        Run.Names[m] = Name;
        // The parser keeps reading this copy, so the caller's text may be a temporary. The string
        // has its own heap object, which stays in place when the vector grows; held directly,
        // short strings would move and leave earlier parsers with dangling views.
        Texts.push_back(std::make_unique<std::string>(Text));
        const std::string& text = *Texts.back();
        auto p = std::make_unique<TCodeParser>(Target, Name, TUsesLists::CreateEmpty(),
                                               Host.Modules[m].InterfacedIds, &Structures);
        TCodeParser& parser = *p;
        Parsers.push_back(std::move(p));
        parser.SetReported(Reported);
        const bool dpr = K == Kind::Program, dpk = K == Kind::Package;
        // Set before the parse begins, so that Dump and Find still look at this module when the
        // parse throws.
        LastModule = m;
        // The order matters: the uses pass gathers the unit names before the interface or
        // implementation is read in full. Programs and packages have no implementation part and
        // are finished after ParseInterface.
        if (UsesPasses) parser.ParseForUses(text, true, dpr, dpk);
        parser.ParseInterface(text, m, dpr, dpk);
        if (K == Kind::Unit) {
            if (UsesPasses) parser.ParseForUses(text, false, false, false);
            parser.ParseImplementation(text);
        }
        return parser;
    }

    // 0 when the text parses, else the number of the syntax error it raises; -1 for another error.
    int ErrorOf(std::string_view Text, Kind K = Kind::Unit, bool UsesPasses = true) {
        try {
            // The index makes the name unique within the run: the first call uses Test2, the next
            // Test3. This lets one test try many texts without two modules sharing a name.
            Parse(Text, "Test" + std::to_string(NextModule), K, true, UsesPasses);
        } catch (const EOwnHandledError& e) {
            // Kept for tests that look at the wording. A later parse that succeeds does not clear
            // it.
            LastMessage = e.what();
            const std::string_view m = LastMessage;
            const std::size_t at = m.find("Syntax error type #");
            if (at == std::string_view::npos) return -1;
            // The phrase searched for has 19 characters, so the number begins at at + 19. The
            // conversion stops at the first character that is not a digit: "#12 in" gives 12.
            // Exceptions of other types are not caught here and fail the test.
            return std::stoi(std::string(m.substr(at + 19)));
        }
        return 0;
    }

    // The elements that module M declares, one line each, ordered by line; and the placeholder types
    // that the parse made.
    // With References, each element's line is followed by its references: line, kinds (bits) and the
    // names of the elements that they point to.
    std::string Dump(TModuleIndex M, bool References = false) {
        std::vector<std::pair<int, std::string>> lines;
        auto line = [&](const TAbsElement* e) {
            std::string text = DumpLine(e);
            if (!References || !e->IsAbsBaseElementType()) return text;
            const TRefList* refs = static_cast<const TAbsBaseElement*>(e)->RefsOrNil();
            if (!refs) return text;
            // These lines are printed as stored, counted from 0, unlike the element's own line,
            // which DumpLine raises by 1. A reference on the line shown as 8 therefore says 7.
            for (const TRef& r : refs->Items()) {
                text += "\n  ref " + std::to_string(r.Loc.GetModule()) + ":" +
                        std::to_string(r.Loc.GetLine()) + " " + std::to_string(r.Kind.ToBits());
                for (const TAbsElement* tag : {r.Tag1, r.Tag2, r.Tag3, r.Tag4})
                    text += " " + NameOf(tag);
            }
            return text;
        };
        auto add = [&](const std::unique_ptr<TIdList>& list, int32_t from) {
            if (!list) return;
            for (int32_t i = from; i < list->NumItems(); ++i) {
                const TAbsElement* e = list->GetListValue(i);
                if (!e) continue;
                const TLoc loc = e->DeclarationBeginsLoc();
                // Elements of module M are sorted by their line. A type without a location cannot
                // be tied to a module, so it is shown with the last one parsed, and the key 1 <<
                // 30 puts it behind all real lines.
                if (loc.IsDefined() && loc.GetModule() == M)
                    lines.emplace_back(loc.GetLine(), line(e));
                else if (loc.IsUndefined() && e->IsExactlyType() && !e->PreDefined() && M == LastModule)
                    lines.emplace_back(1 << 30, line(e));
            }
        };
        for (auto& [list, count] : CountsBefore())
            add(*list, count);
        // Must be stable: elements on one line keep the order of the lists they come from.
        // Otherwise their order could differ between standard libraries and the golden files would
        // not match.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string s;
        for (const auto& [line, text] : lines)
            s += text + "\n";
        return s;
    }
    std::string Dump() { return Dump(LastModule); }

    // The first element declared in module M with this name (ignoring case), or nil.
    TAbsElement* Find(std::string_view Name, TModuleIndex M = -2) {
        // A default argument cannot name a member of the object, so -2 stands for the last module
        // and is replaced here.
        if (M == -2) M = LastModule;
        for (auto& [list, count] : CountsBefore()) {
            if (!*list) continue;
            // Starting at the count leaves out what was there before the first parse. The lists
            // are searched in the order of CountsBefore, so a type is found before a variable of
            // the same name.
            for (int32_t i = count; i < (*list)->NumItems(); ++i) {
                TAbsElement* e = (*list)->GetListValue(i);
                if (e && e->ModuleIndex() == M && SameTextAscii(e->Name(), Name)) return e;
            }
        }
        return nullptr;
    }
    // The cast is unchecked: the caller must know the class of the element. Null stays null.
    template <class E> E* FindAs(std::string_view Name) { return static_cast<E*>(Find(Name)); }

    TIdentifierLists& Ids() { return Globals->AllIds(); }

    TCompilerVersion Target = TCompilerVersion::D12Win32;
    rux::testing::TParseRunState State;
    TAnalysisGlobals* Globals = nullptr;
    FakeCodeRunQueries Run;
    FakeCodeModules Host;
    // Bound when the fixture is built, before the run starts, so State must be declared above it:
    // members are initialized in the order of their declaration.
    TCodeStructures& Structures = State.Structures();
    std::vector<std::unique_ptr<TCodeParser>> Parsers;
    std::vector<std::unique_ptr<std::string>> Texts;
    TModuleIndex NextModule = 2;
    TModuleIndex LastModule = 2;
    std::string LastMessage;
    TRunQueries* PrevRun = nullptr;
    TParserHostServices* PrevHost = nullptr;

private:
    std::vector<std::pair<std::unique_ptr<TIdList>*, int32_t>>& CountsBefore() {
        // Built on first use after a start, with counts of 0 that StartRun then fills in. Without
        // a run the result is empty, and Dump and Find yield nothing.
        if (FCounts.empty() && Globals) {
            TIdentifierLists& l = Globals->AllIds();
            // Addresses of the owning pointers are kept, not of the lists, so a list that is
            // created during the parse is seen as well. This order settles ties in Dump and Find,
            // and elements in a list not named here stay invisible to both.
            for (auto* list : {&l.ModulesList, &l.ModuleBlocksList, &l.TypesList, &l.ConstsList, &l.VarsList,
                               &l.FieldsList, &l.PropsList, &l.ProcsList, &l.FuncsList, &l.StrucProcsList,
                               &l.StrucFuncsList, &l.ConstructorsList, &l.DestructorsList, &l.OperatorsList,
                               &l.ParamsList, &l.LabelsList})
                FCounts.emplace_back(list, 0);
        }
        return FCounts;
    }
    std::vector<std::pair<std::unique_ptr<TIdList>*, int32_t>> FCounts;
};

// The golden text of a fixture: tests/fixtures/parser/<Name>.dump; RUX_UPDATE_GOLDEN=1 rewrites it.
inline std::string ReadFixture(std::string_view File) {
    // Binary mode keeps line breaks as they are on every platform. A file that cannot be opened
    // gives an empty text, so the comparison fails unless the actual text is empty too.
    std::ifstream in(std::string(RUX_FIXTURES_DIR) + "/parser/" + std::string(File), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void CompareWithGolden(std::string_view GoldenFile, const std::string& Actual) {
    const std::string path = std::string(RUX_FIXTURES_DIR) + "/parser/" + std::string(GoldenFile);
    // Just the value 1 switches to rewriting. The file is then replaced and nothing is compared,
    // so such a run says nothing about whether the dump is right; read the changed files before
    // keeping them.
    if (const char* update = std::getenv("RUX_UPDATE_GOLDEN"); update && std::string_view(update) == "1") {
        std::ofstream(path, std::ios::binary) << Actual;
        return;
    }
    EXPECT_EQ(ReadFixture(GoldenFile), Actual) << "golden file " << path;
}

} // namespace rux::test
