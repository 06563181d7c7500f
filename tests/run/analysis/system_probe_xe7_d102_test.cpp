// A program that uses common names of unit System and one name that only some targets declare, parsed
// for each target of Delphi XE7 to 10.2 with a System table: the expressions that the run records name,
// for every one of these names, the element that the target's System table made.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/expression.h"
#include "engine/predefined/intrinsic_routine.h"
#include "engine/predefined/predefined_state.h"
#include "engine/run/analysis/code_handler.h"
#include "engine/run/analysis/parsed_lines.h"
#include "foundation/platform/temp_folder.h"
#include "foundation/string_table.h"
#include "run/run_fakes.h"

namespace rux {
namespace {

using testing::TScopedRegistry;
using testing::TTempFolder;
using CV = TCompilerVersion;

struct TProbe {
    CV Target;
    const char* Name;      // a name of this target's System table that not every table declares
    const char* Statement; // an assignment that uses it
};

// Each statement assigns to a variable that Program() declares: P for pointers, S for strings, N
// for integers. Types have no value of their own, so they go through SizeOf, and IsICUAvailable
// goes through Ord. A new row has to keep to these variables or add one, which would shift the
// line numbers the test expects.
constexpr TProbe kProbes[] = {
    {CV::DXE7Win32, "RaiseList", "P := RaiseList;"},
    {CV::DXE7Win64, "FSSegBase", "N := FSSegBase;"},
    {CV::DXE7OSX, "GetThisModuleHandle", "N := GetThisModuleHandle;"},
    {CV::DXE7iOSSim, "vmtObjAddRef", "N := vmtObjAddRef;"},
    {CV::DXE7iOSDev, "DefaultFPSCR", "N := DefaultFPSCR;"},
    {CV::DXE7Android, "LibICUSuffix", "S := LibICUSuffix;"},
    {CV::DXE8Win32, "FixedInt", "N := SizeOf(FixedInt);"},
    {CV::DXE8Win64, "TExtended80RecW", "N := SizeOf(TExtended80RecW);"},
    {CV::DXE8OSX, "HFAAttribute", "N := SizeOf(HFAAttribute);"},
    {CV::DXE8iOSDev, "tkAnsiChar", "N := tkAnsiChar;"},
    {CV::DXE8iOSDev64, "PFixedUInt", "N := SizeOf(PFixedUInt);"},
    {CV::DXE8iOSSim, "FixedUInt", "N := SizeOf(FixedUInt);"},
    {CV::DXE8Android, "UTF8CompareCollator", "P := UTF8CompareCollator;"},
    {CV::D10Win32, "AlignAttribute", "N := SizeOf(AlignAttribute);"},
    {CV::D10Win64, "GSSegBase", "N := GSSegBase;"},
    {CV::D10OSX, "AlignAttribute", "N := SizeOf(AlignAttribute);"},
    {CV::D10iOSDev, "CPPExceptionPersonality1", "N := CPPExceptionPersonality1;"},
    {CV::D10iOSDev64, "VarToWStrProc", "P := VarToWStrProc;"},
    {CV::D10iOSSim, "TextStartAdj", "N := TextStartAdj;"},
    {CV::D10Android, "TSize_T", "N := SizeOf(TSize_T);"},
    {CV::D101Win32, "MoveArray", "N := SizeOf(MoveArray);"},
    {CV::D101Win64, "TExceptionPointers", "N := SizeOf(TExceptionPointers);"},
    {CV::D101OSX, "TUnwinder", "N := SizeOf(TUnwinder);"},
    {CV::D101iOSDev, "TMachEHData", "N := SizeOf(TMachEHData);"},
    {CV::D101iOSDev64, "UTF8CompareLocaleName", "P := UTF8CompareLocaleName;"},
    {CV::D101iOSSim, "TMachEHData", "N := SizeOf(TMachEHData);"},
    {CV::D101Android, "JavaMachine", "P := JavaMachine;"},
    {CV::D102Win32, "IsICUAvailable", "N := Ord(IsICUAvailable);"},
    {CV::D102Win64, "IsICUAvailable", "N := Ord(IsICUAvailable);"},
    {CV::D102OSX, "UTF8CompareLocaleName", "P := UTF8CompareLocaleName;"},
    {CV::D102iOSSim, "IsICUAvailable", "N := Ord(IsICUAvailable);"},
    {CV::D102iOSDev, "varUInt32", "N := varUInt32;"},
    {CV::D102iOSDev64, "dbk_RTL_initialized", "N := dbk_RTL_initialized;"},
};

std::string Program(const char* Statement) {
    return std::string("program Probe;\n"         // 1
                       "var\n"                    // 2
                       "  O: TObject;\n"          // 3
                       "  I: IInterface;\n"       // 4
                       "  G: TGUID;\n"            // 5
                       "  P: Pointer;\n"          // 6
                       "  S: string;\n"           // 7
                       "  D: Double;\n"           // 8
                       "  N: Integer;\n"          // 9
                       "begin\n"                  // 10
                       "  O := TObject.Create;\n" // 11
                       "  S := O.ClassName;\n"    // 12
                       "  N := I._AddRef;\n"      // 13
                       "  N := SizeOf(TGUID);\n"  // 14
                       "  N := G.D1;\n"           // 15
                       "  P := AllocMem(16);\n"   // 16
                       "  N := SizeOf(Move);\n"   // 17
                       "  D := RTLVersion;\n"     // 18
                       "  ") +
           Statement + // 19
           "\nend.\n";
}

// Looks a predefined element up by the key of its name, in the table as the latest parse left it.
// A negative key or one past the end of the list gives null, so the list is never read out of
// range.
TAbsElement* Keyed(std::string_view Name) {
    const int32_t key = KeyOfName(Name);
    TDynPointerArray& ids = PredefinedIdsByNameKey();
    if (key < 0 || key >= ids.Count()) return nullptr;
    return static_cast<TAbsElement*>(ids.GetListValue(key));
}

// Linear search that returns the first element with exactly this spelling, case included, or null.
TAbsElement* Find(TIdList& List, std::string_view Name) {
    for (TAbsElement* e : List)
        if (e->Name() == Name) return e;
    return nullptr;
}

TEST(SystemProbe, TheRecordedExpressionsNameTheElementsOfTheTargetsSystemTable) {
    // Each target gets its own registry, folder and handler, all destroyed at the end of the pass,
    // so the next table starts afresh. A failing ASSERT ends the whole test, and the targets after
    // it are not tried.
    for (const TProbe& probe : kProbes) {
        // Adds the target to every failure message of this pass, as the checks are the same for
        // all rows.
        SCOPED_TRACE(CompilerDisplayName(probe.Target));
        TScopedRegistry registry;
        TTempFolder folder;
        // The project file only names the main source, which is written next to it.
        const std::string project = folder.Write(
            "Probe.dproj", "<Project>\n  <PropertyGroup>\n    <MainSource>Probe.dpr</MainSource>\n"
                           "  </PropertyGroup>\n</Project>\n");
        folder.Write("Probe.dpr", Program(probe.Statement));
        TParserOptions options;
        PrepareParserOptions(options);
        ResetParserOptions(options, true);
        options.MainSourcePath = project;
        // Set after ResetParserOptions, so that the reset cannot replace the target.
        options.Compiler = probe.Target;
        auto handler = std::make_unique<TCodeHandler>(false, nullptr, nullptr, AddParsedLines, true);
        std::string configuration;
        handler->BeforeWork(project, configuration, options, true, false, " DGXOFF ");
        TExprSelectedReports selected;
        selected.Include(TExprReport::rsOPTI8);
        // Handed over before Parse, because the loop below reads what that parse recorded.
        handler->SetExprSelectedReports(selected);
        handler->Parse();

        // The declarations of the program are typed with the table's types.
        TIdentifierLists& ids = handler->Globals().AllIds();
        // Read after Parse, when the target's table exists. The ASSERTs on this and TGUID matter
        // for the type checks below: with null on both sides, an untyped variable would compare
        // equal.
        TAbsElement* tobject = PredefRootClass();
        ASSERT_NE(tobject, nullptr);
        TAbsElement* tguid = Keyed("TGUID");
        ASSERT_NE(tguid, nullptr);
        EXPECT_EQ(static_cast<TAbsTypedElement*>(Find(*ids.VarsList, "O"))->PasType(), tobject);
        EXPECT_EQ(static_cast<TAbsTypedElement*>(Find(*ids.VarsList, "I"))->PasType(), PredefRootInterface());
        EXPECT_EQ(static_cast<TAbsTypedElement*>(Find(*ids.VarsList, "G"))->PasType(), tguid);

        // Each recorded expression of the program, as its line and the elements it holds: a predefined
        // element as System.[owner.]name, checked to be the table's by identity where a reference to it is
        // kept (the roots, the recorded routines and the name-key table).
        const std::vector<std::pair<std::string_view, const TAbsElement*>> identities = {
            {"TObject", tobject},
            {"TGUID", tguid},
            {"AllocMem", IntrinsicRoutineVar(TIntrinsicRoutine::irAllocMem)},
            {"Move", IntrinsicRoutineVar(TIntrinsicRoutine::irMove)},
            {"RTLVersion", Keyed("RTLVersion")},
            {probe.Name, Keyed(probe.Name)},
        };
        std::vector<std::string> lines;
        const IExprManager manager = handler->Globals().ExprManager();
        // Walks the expressions by index in the order the manager holds them; a slot may be null.
        for (std::int32_t i = 0; i < manager->Count(); ++i) {
            const TBaseExpression* e = manager->RawExpression(i);
            // The values of the predefined constants are expressions of their own, at no line of the program.
            if (!e || !e->IsTree() || e->Loc().GetModule() == kPredefinedModule) continue;
            // Stored lines count from 0, so the statement at index 10 is written as "11:".
            std::string line = std::to_string(e->Loc().GetLine() + 1) + ":";
            // The cast relies on the IsTree test above, which lets only tree expressions through.
            for (const TAbsElement* o : static_cast<const TExpression*>(e)->RawObjects()) {
                line += ' ';
                // A field of a variable is an instance of the field of its type.
                if (o && o->ElementClass() == TElementClass::ecPascalFieldInstance)
                    o = static_cast<const TPascalFieldInstance*>(o)->StrucField();
                // An empty object is kept as "-", so the text also fixes the number and position
                // of the objects: AllocMem(16) gives "System.AllocMem - - -".
                if (!o) {
                    line += '-';
                    continue;
                }
                if (!o->PreDefined() || o->DeclarationBeginsLoc().GetModule() != kPredefinedModule) {
                    line += o->Name();
                    continue;
                }
                // Members are shown with their owner; the owner of a class type is its ancestor.
                const TAbsElement* owner = o->IsAbsBaseElementType() && !o->IsExactlyType()
                                               ? static_cast<const TAbsBaseElement*>(o)->Owner()
                                               : nullptr;
                // ClassName, owned by TObject, becomes "System.TObject.ClassName"; TObject itself
                // has no owner here and becomes "System.TObject".
                line += "System." + (owner ? owner->Name() + "." : std::string()) + o->Name();
                for (const auto& [name, element] : identities) {
                    // Compared only without an owner, so a member that happens to share a listed
                    // name is not taken for it.
                    if (o->Name() == name && !owner) {
                        EXPECT_EQ(o, element) << name;
                    }
                }
                if (owner && owner != tobject && owner != tguid) {
                    EXPECT_EQ(owner, PredefRootInterface()) << o->Name();
                }
            }
            lines.push_back(line);
        }
        // Compared in order, so the expressions have to be recorded in the sequence of the
        // statements, one for each of them.
        const std::vector<std::string> expected = {
            "11: System.TObject - System.TObject.Create",
            "12: O - System.TObject.ClassName",
            "13: I - System.IInterface._AddRef",
            "14: System.SizeOf - System.TGUID -",
            "15: G - System.TGUID.D1",
            "16: System.AllocMem - - -",
            "17: System.SizeOf - System.Move -",
            "18: System.RTLVersion",
        };
        // Eight fixed lines plus the probe's. It has to be an ASSERT, since the checks below use
        // end() - 1 and back(), which need a non-empty vector.
        ASSERT_EQ(lines.size(), expected.size() + 1);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - 1), expected);
        // The last line names the target's own name.
        EXPECT_TRUE(lines.back().starts_with("19:")) << lines.back();
        // Searched for within the line, because the name may follow another element: "N :=
        // SizeOf(FixedInt);" has System.SizeOf in front of it. The space before "System." makes
        // the match start at an object.
        EXPECT_NE(lines.back().find(" System." + std::string(probe.Name)), std::string::npos) << lines.back();
        // Called after the last look at the elements and expressions, while the handler and
        // registry still exist.
        handler->AfterReports();
    }
}

} // namespace
} // namespace rux
