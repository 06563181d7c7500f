// A host runs many analyses in one process, and the engine keeps what one run leaves for the next (the
// string tables' first words, the arenas' chunks): every run must still find what it would find alone.
// Each check fixture is analysed with every check selected, then again after runs that fill the tables
// far beyond their first size and that build another target's identifiers; both runs send the same lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/checks/check_identity.h"
#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/kept_predefined.h"
#include "engine/predefined/predefined_builder.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/crash_context.h"
#include "foundation/exceptions.h"
#include "foundation/platform/temp_folder.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/string_table.h"
#include "plugin/analyzer_option_defaults.h"

namespace rux {
namespace {

namespace fs = std::filesystem;

struct TLines {
    std::vector<std::string> Lines;
    static void Callback(void* Data, const char16_t* P) {
        std::string line = Utf16ToUtf8(std::u16string_view(P));
        FreeMessageText(const_cast<char16_t*>(P));
        // The statistics line holds the run's time.
        if (!line.starts_with("===")) static_cast<TLines*>(Data)->Lines.push_back(std::move(line));
    }
};

TRuxAnalyzerOptions EveryCheck() {
    TRuxAnalyzerOptions o = DefaultAnalyzerOptions();
    o.SuppressedLines = true;
    SetRuxTextUtf8(o.SuppressedLineMarker, "DGXOFF");
    for (int p = 0; p < kTCheckPrefixCount; ++p)
        SectionSet(o, static_cast<TCheckPrefix>(p)) = -1;
    return o;
}

std::vector<std::string> Analyze(const std::string& Main,
                                 TCompilerVersion Target = TCompilerVersion::D12Win64, bool Quick = false,
                                 const TRuxAnalyzerOptions& Options = EveryCheck()) {
    TLines host;
    TDelphiProjectAnalyzer analyzer;
    std::string configuration;
    analyzer.AnalyzeProject(Options, {&TLines::Callback, &host}, static_cast<std::uint8_t>(Target),
                            configuration, Main, "", Quick);
    // The run's elements are gone: a failure of the next run must not describe one of them.
    EXPECT_EQ(TakeThreadErrorSubject().Subject, nullptr)
        << Main << ": the crash context still names an element";
    return host.Lines;
}

// The main file of a fixture folder: its .dpr, else its .pas.
std::string MainOf(const fs::path& Folder) {
    std::string pas;
    for (const fs::directory_entry& e : fs::directory_iterator(Folder)) {
        if (e.path().extension() == ".dpr") return e.path().string();
        if (e.path().extension() == ".pas") pas = e.path().string();
    }
    return pas;
}

// The main file of every check fixture.
std::vector<std::string> FixtureMains() {
    std::vector<std::string> mains;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(RUX_FIXTURES_DIR) / "checks"))
        if (e.is_directory() && !MainOf(e.path()).empty()) mains.push_back(MainOf(e.path()));
    return mains;
}

TEST(RepeatedRuns, EveryRunFindsWhatItFindsAlone) {
    const std::vector<std::string> mains = FixtureMains();
    ASSERT_FALSE(mains.empty());
    std::vector<std::vector<std::string>> first;
    for (const std::string& m : mains)
        first.push_back(Analyze(m));

    // A unit of 40,000 names grows both tables past their first bins; then another target.
    testing::TTempFolder folder;
    std::string big = "unit Big;\ninterface\nconst\n";
    for (int i = 0; i < 40000; ++i)
        big += "  Name" + std::to_string(i) + " = 'text" + std::to_string(i) + "';\n";
    big += "implementation\nend.\n";
    const std::string bigPath = folder.Write("Big.pas", big);
    EXPECT_EQ(Analyze(bigPath).back(), "#80000") << "every constant unused, twice";
    EXPECT_EQ(Analyze(bigPath, TCompilerVersion::D7).back(), "#80000");

    for (std::size_t i = 0; i < mains.size(); ++i) {
        SCOPED_TRACE(mains[i]);
        EXPECT_GT(first[i].size(), 1u);
        EXPECT_EQ(Analyze(mains[i]), first[i]);
    }
}

// A run of the target of the run before takes its predefined identifiers back instead of building
// them: they must be as freshly built, whatever the runs before recorded on them. Each fixture finds
// with a fresh build what it finds after the others' runs, each of them after a run that ended in a
// syntax error halfway through a routine that uses predefined types and routines.
TEST(RepeatedRuns, KeptPredefinedIdentifiersAreAsFreshlyBuilt) {
    const std::vector<std::string> mains = FixtureMains();
    ASSERT_FALSE(mains.empty());
    std::vector<std::vector<std::string>> fresh;
    for (const std::string& m : mains) {
        DropKeptPredefined();
        fresh.push_back(Analyze(m));
        EXPECT_TRUE(KeptPredefinedExist()) << m;
        EXPECT_FALSE(KeptPredefinedInUse()) << m;
    }

    testing::TTempFolder folder;
    const std::string broken = folder.Write(
        "Broken.pas", "unit Broken;\ninterface\nuses SysUtils;\ntype\n  TItem = class(TInterfacedObject)\n"
                      "    function ToString: string; override;\n  end;\n  TItemHelper = class helper for "
                      "TObject\n    function Tag: Integer;\n  end;\nimplementation\n"
                      "function TItemHelper.Tag: Integer;\nbegin\n  Result := High(Integer);\nend;\n"
                      "function TItem.ToString: string;\nvar P: Pointer;\nbegin\n  P := nil;\n"
                      "  Inc(FRefCount);\n  Result := IntToStr(Length(ClassName)) + (;\n");
    const std::uint64_t takeBacks = KeptPredefinedTakeBacks();
    for (std::size_t i = mains.size(); i-- > 0;) {
        SCOPED_TRACE(mains[i]);
        EXPECT_FALSE(Analyze(broken).empty());
        EXPECT_EQ(Analyze(mains[i]), fresh[i]);
    }
    EXPECT_EQ(KeptPredefinedTakeBacks() - takeBacks, 2 * mains.size()) << "every run took them back";
}

// A process that runs one analysis only (RUX_ONE_ANALYSIS set, as a worker per job and the host set it)
// builds the predefined identifiers into its run and keeps nothing; every run still finds what a run
// that keeps them finds. Any other value keeps them as before.
TEST(RepeatedRuns, ARunOfAProcessThatRunsOnceKeepsNothingAndFindsTheSame) {
    const std::vector<std::string> mains = FixtureMains();
    ASSERT_FALSE(mains.empty());
    std::vector<std::vector<std::string>> kept;
    for (const std::string& m : mains)
        kept.push_back(Analyze(m));
    struct TCase {
        const char* Value;
        bool Keeps;
    };
    const TCase cases[] = {{"1", false}, {"yes", false}, {"0", true}, {"", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("RUX_ONE_ANALYSIS=") + c.Value);
        ::setenv("RUX_ONE_ANALYSIS", c.Value, 1);
        for (std::size_t i = 0; i < mains.size(); ++i) {
            SCOPED_TRACE(mains[i]);
            DropKeptPredefined();
            const std::uint64_t takeBacks = KeptPredefinedTakeBacks();
            EXPECT_EQ(Analyze(mains[i]), kept[i]);
            EXPECT_EQ(KeptPredefinedExist(), c.Keeps);
            EXPECT_EQ(Analyze(mains[i]), kept[i]);
            EXPECT_EQ(KeptPredefinedTakeBacks() - takeBacks, c.Keeps ? 1u : 0u);
        }
        ::unsetenv("RUX_ONE_ANALYSIS");
    }
}

// What a run can leave on a kept element, as its accessors show it: flags, directives, references and
// every link (the kept elements stay where they are, so links compare by address).
std::string KeptElementsText() {
    std::ostringstream out;
    ForEachKeptElement([&](TAbsElement* e) {
        out << e->ClassName() << ' ' << e->NameKey() << " [" << ElementFlagsText(e) << "] ["
            << DirectiveNamesText(e) << ']';
        auto list = [&](const char* what, const auto* items) {
            out << ' ' << what << '(';
            if (items)
                for (const auto* item : *items)
                    out << static_cast<const void*>(item) << ',';
            out << ')';
        };
        if (!e->IsAbsBaseElementType()) return;
        const auto* b = static_cast<const TAbsBaseElement*>(e);
        out << " refs " << (b->RefsOrNil() ? b->RefsOrNil()->Count() : -1) << " owner " << b->Owner()
            << " type " << b->PasType() << " sub " << b->SubProgOwner() << " generic "
            << b->BaseGenericType();
        list("params", b->GenericParams());
        list("args", b->GenericArgs());
        if (e->IsSubprog()) {
            const auto* s = static_cast<const TAbsSubprog*>(e);
            list("params", s->Params());
            list("calls", s->Calls());
            list("calledby", s->CalledBy());
            out << " overloads " << s->Overloads() << ' ' << s->OverloadedBy();
        }
        if (e->IsAnyVariableKind()) {
            const auto* v = static_cast<const TAbsPascalVariable*>(e);
            list("fields", v->FieldInstances());
            list("props", v->PropertyInstances());
        }
        if (e->IsExactlyType()) {
            const auto* t = static_cast<const TPascalType*>(e);
            list("members", &t->Members().Items());
            list("classmembers", &t->ClassMembers().Items());
            list("helpedby", &t->HelpedBy());
            list("interfaces", &t->Interfaces());
            list("events", &t->EventProperties());
            out << " default " << t->DefaultProperty() << " helps " << t->Helps();
        }
        out << '\n';
    });
    return out.str();
}

// Runs that reference, call, derive from and help predefined elements: every check fixture, then a unit
// of calls and one that ends in a syntax error, each with every check and with the front end alone (as
// the corpus runner runs it, which keeps the references and calls of predefined routines that the
// report passes drop). Answers the number of runs.
std::size_t RunsThatTouchPredefinedElements(testing::TTempFolder& Folder) {
    const std::string broken = Folder.Write(
        "Broken.pas",
        "unit Broken;\ninterface\ntype\n  TItem = class(TInterfacedObject)\n"
        "    function Equals(Obj: TObject): Boolean; override;\n"
        "    function ToString: string; override;\n  end;\nimplementation\n"
        "function TItem.Equals(Obj: TObject): Boolean;\nvar B: array[0..3] of Byte;\nbegin\n"
        "  Move(B[0], B[1], 2);\n  FillChar(B, SizeOf(B), 0);\n"
        "  Result := inherited Equals(Obj) or Obj.InheritsFrom(TItem) or (FieldAddress('X') <> nil);\nend;\n"
        "function TItem.ToString: string;\nbegin\n  Inc(FRefCount);\n  Result := Copy(ClassName, 1, "
        "Length(UnitName)) + (;\n");
    const std::string calls = Folder.Write(
        "Calls.pas", "unit Calls;\ninterface\nprocedure Run(var A: TArray<Integer>; P: Pointer);\n"
                     "implementation\nprocedure Run(var A: TArray<Integer>; P: Pointer);\nvar I: Integer;\n"
                     "begin\n  if Assigned(P) then\n    SetLength(A, Length(A) + 1);\n"
                     "  for I := Low(A) to High(A) do\n    Inc(A[I], SizeOf(I));\n"
                     "  Writeln(Copy('abc', 1, 2));\nend;\nend.\n");
    const std::vector<std::string> mains = FixtureMains();
    for (const std::string& m : mains)
        Analyze(m);
    for (const bool frontEndOnly : {false, true}) {
        const TRuxAnalyzerOptions options = frontEndOnly ? TRuxAnalyzerOptions{} : EveryCheck();
        Analyze(calls, TCompilerVersion::D12Win64, frontEndOnly, options);
        Analyze(broken, TCompilerVersion::D12Win64, frontEndOnly, options);
    }
    return mains.size() + 4;
}

// The same on the elements themselves: after runs that reference, call, derive from and help predefined
// elements, and one that ended in a syntax error, each kept element is as a run that touched nothing
// left it.
TEST(RepeatedRuns, KeptPredefinedElementsKeepNothingOfARun) {
    testing::TTempFolder folder;
    const std::string empty = folder.Write("Empty.pas", "unit Empty;\ninterface\nimplementation\nend.\n");
    DropKeptPredefined();
    Analyze(empty);
    const std::string fresh = KeptElementsText();
    ASSERT_FALSE(fresh.empty());
    const std::uint64_t takeBacks = KeptPredefinedTakeBacks();
    const std::size_t runs = RunsThatTouchPredefinedElements(folder);
    EXPECT_EQ(KeptPredefinedTakeBacks() - takeBacks, runs);
    EXPECT_EQ(KeptElementsText(), fresh);
}

// The write check on for one test.
struct TWriteCheck {
    explicit TWriteCheck(bool On) { SetKeptWriteCheck(On); }
    ~TWriteCheck() { SetKeptWriteCheck(false); }
    TWriteCheck(const TWriteCheck&) = delete;
    TWriteCheck& operator=(const TWriteCheck&) = delete;
};

// The release of a run tests only the kept elements that a write marked. The write check tests them all
// and counts each that a run changed and no write marked: over the runs above, every change was marked
// (a writer of an element class that forgets to note its write fails here), and the elements are as
// freshly built.
TEST(RepeatedRuns, EveryWriteToAKeptElementIsMarked) {
    testing::TTempFolder folder;
    const std::string empty = folder.Write("Empty.pas", "unit Empty;\ninterface\nimplementation\nend.\n");
    DropKeptPredefined();
    Analyze(empty);
    const std::string fresh = KeptElementsText();
    const TWriteCheck check(true);
    const std::uint64_t unmarked = KeptWritesUnmarked();
    const std::uint64_t takeBacks = KeptPredefinedTakeBacks();
    const std::size_t runs = RunsThatTouchPredefinedElements(folder);
    EXPECT_EQ(KeptPredefinedTakeBacks() - takeBacks, runs);
    EXPECT_EQ(KeptWritesUnmarked() - unmarked, 0u);
    EXPECT_EQ(KeptElementsText(), fresh);
}

// A write that bypasses the mark, made on the first predefined constant that a run takes back: the write
// check finds it and its release restores the element; without the check the release trusts the marks
// and the change stays. The runs select no check: with an expression-level check the constant would get
// its expression, a marked write that the release undoes anyway.
int GUnmarkedWrites = 0;

void WriteUnmarked(TPascalConstant* Constant, std::string_view) {
    if (GUnmarkedWrites++ != 0) return;
    const std::uint32_t slot = Constant->KeptSlot();
    Constant->SetKeptSlot(0);
    Constant->SetFlag3(!Constant->Flag3());
    Constant->SetKeptSlot(slot);
}

TEST(RepeatedRuns, TheWriteCheckFindsAWriteThatNoMarkNoted) {
    testing::TTempFolder folder;
    const std::string empty = folder.Write("Empty.pas", "unit Empty;\ninterface\nimplementation\nend.\n");
    TRuxAnalyzerOptions none = EveryCheck();
    for (int p = 0; p < kTCheckPrefixCount; ++p)
        SectionSet(none, static_cast<TCheckPrefix>(p)) = 0;
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "with the write check" : "without");
        DropKeptPredefined();
        Analyze(empty, TCompilerVersion::D12Win64, false, none);
        const std::string fresh = KeptElementsText();
        const TWriteCheck check(on);
        const std::uint64_t unmarked = KeptWritesUnmarked();
        GUnmarkedWrites = 0;
        SetPredefConstantExpressionHook(&WriteUnmarked);
        Analyze(empty, TCompilerVersion::D12Win64, false, none);
        SetPredefConstantExpressionHook(nullptr);
        EXPECT_GT(GUnmarkedWrites, 0);
        EXPECT_EQ(KeptWritesUnmarked() - unmarked, on ? 1u : 0u);
        EXPECT_EQ(KeptElementsText() == fresh, on);
    }
    DropKeptPredefined();
}

// Every predefined constant given its value in a run, and those whose value key did not name their
// value text in the run's text table.
struct TValueKeyCount {
    int Given = 0;
    std::vector<std::string> Wrong;
};
TValueKeyCount GValueKeys;

void CheckValueKey(TPascalConstant* Constant, std::string_view ValueText) {
    ++GValueKeys.Given;
    std::string text;
    try {
        text = TextOfKey(Constant->ValueKey());
    } catch (const EInternalError&) {
        text = "(no text)";
    }
    if (text != ValueText) GValueKeys.Wrong.push_back(Constant->Name() + ": " + text);
}

// The value keys of the predefined constants belong to the run's text table: a run that takes them back
// finds them naming their texts, whether the table kept the build's texts from the run before or a text
// added between the runs took their keys.
TEST(RepeatedRuns, KeptPredefinedConstantsNameTheirValueTexts) {
    testing::TTempFolder folder;
    const std::string unit =
        folder.Write("Values.pas", "unit Values;\ninterface\nconst\n  V = RTLVersion;\n  S = 'text';\n"
                                   "implementation\nend.\n");
    GValueKeys = {};
    SetPredefConstantExpressionHook(&CheckValueKey);
    DropKeptPredefined();
    const std::vector<std::string> fresh = Analyze(unit);
    const int perRun = GValueKeys.Given;
    EXPECT_GT(perRun, 0);
    const std::uint64_t takeBacks = KeptPredefinedTakeBacks();
    EXPECT_EQ(Analyze(unit), fresh) << "the texts kept";
    InternText("between the runs");
    EXPECT_EQ(Analyze(unit), fresh) << "the texts dropped";
    EXPECT_EQ(Analyze(unit), fresh) << "the texts interned again";
    SetPredefConstantExpressionHook(nullptr);
    EXPECT_EQ(KeptPredefinedTakeBacks() - takeBacks, 3u);
    EXPECT_EQ(GValueKeys.Given, 4 * perRun);
    EXPECT_TRUE(GValueKeys.Wrong.empty()) << GValueKeys.Wrong.size() << " wrong, the first "
                                          << (GValueKeys.Wrong.empty() ? "" : GValueKeys.Wrong.front());
}

} // namespace
} // namespace rux
