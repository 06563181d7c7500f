// The element pass's own gates, with a stand-in for the run: cancellation between elements, the module
// of a module run, the category switches, and the conventions that a field instance never gets.
#include "engine/checks/element_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/checks/code_paths_handler.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/report_indexes.h"
#include "engine/model/structures/code_structures.h"
#include "tests/support/element_world.h"

namespace rux {
namespace {

// The run as the pass sees it; findings are kept as "code element".
class TFakeRun final : public TReportContext {
public:
    TFakeRun() {
        std::memset(&FOptions, 0, sizeof(FOptions));
        FOptions.AlertsEnabled = FOptions.ConventionsEnabled = true;
    }

    const TRuxAnalyzerOptions& Options() const override { return FOptions; }
    bool FullParse() const override { return Full; }
    const std::string& OnlyReportedPath() const override { return OnlyPath; }
    bool Cancelled() const override {
        return CancelAfter >= 0 && static_cast<int>(Found.size()) >= CancelAfter;
    }
    bool IsDeclSuppressed(const TAbsElement*) const override { return false; }
    bool IsDeclSuppressedForSection(const TAbsElement*, TDgxReport, std::int64_t) const override {
        return false;
    }
    void ReportElementIssue(const TAbsElement* Element, std::string_view CheckCode, std::int32_t,
                            std::uint8_t, std::string_view) override {
        Found.push_back(std::string(CheckCode) + " " + ElementTextName(Element));
    }
    void ReportLocationIssue(TLoc, std::string_view CheckCode, std::int32_t, std::uint8_t,
                             std::string_view) override {
        Found.push_back(std::string(CheckCode));
    }
    TCodeHandler* CodeHandler() const override { return nullptr; }
    TModuleIndex NumModules() const override { return 4; }
    const TCodeStructures& Structures() const override { return FStructures; }
    TCodePathsHandler& CodePathsHandler() override { return FPaths; }
    bool IsPredefinedIdentifier(std::int32_t) const override { return false; }

    TRuxAnalyzerOptions FOptions;
    std::string OnlyPath;
    bool Full = true;
    int CancelAfter = -1; // cancelled once this many findings were sent
    std::vector<std::string> Found;

private:
    TCodeStructures FStructures;
    TCodePathsHandler FPaths{nullptr};
};

// The files of modules 2 and 3.
struct TTwoFiles : test::FakeRun {
    std::string LocFilePath(TLoc L) const override {
        return L.GetModule() == 2 ? "/p/Main.pas" : L.GetModule() == 3 ? "/p/Other.pas" : std::string();
    }
};

void Select(TRuxAnalyzerOptions& O, TCheckIdentity C) {
    SectionSet(O, C.Prefix) |= static_cast<std::int64_t>(std::uint64_t{1} << (C.Number - 1));
}

std::vector<std::string> RunPass(TFakeRun& Run, const TIdList& List) {
    TReportIndexes indexes(AnalysisGlobals()->AllIds());
    TElementPass(Run, indexes, nullptr, nullptr).Run(List);
    return Run.Found;
}

TEST(ElementPass, GatesBeforeThePredicates) {
    test::ElementWorld w;
    TTwoFiles files;
    TScopedService<TRunQueries> run(RunQueriesSlot(), files);
    TIdList& vars = *w.Ids().VarsList;
    vars.AddId(w.Declare<TPascalVariable>("Item1", 3));
    vars.AddId(w.Declare<TPascalVariable>("Item2", 4, TElementFlags::efModuleGlobal_Scope, 3));
    vars.AddId(w.Declare<TPascalVariable>("Plain", 5));
    vars.AddId(w.Declare<TPascalVariable>("Item3", 6));
    // A field instance carries the name of its member: neither a convention check nor an alert on names
    // judges it.
    vars.AddId(w.Declare<TPascalFieldInstance>("Sealed9", 7));
    vars.AddId(w.Declare<TPascalFieldInstance>("Abstract", 7));
    auto* keyword = w.Declare<TPascalVariable>("Sealed", 8);
    vars.AddId(keyword);

    // Names with digits, names of keywords and directives.
    const auto selected = [](TFakeRun& R) {
        Select(R.FOptions, {TCheckPrefix::cpCONV, 18});
        Select(R.FOptions, {TCheckPrefix::cpWARN, 50});
    };

    TFakeRun all;
    selected(all);
    EXPECT_EQ(RunPass(all, vars),
              (std::vector<std::string>{"CONV18 Item1", "CONV18 Item2", "CONV18 Item3", "WARN50 Sealed"}));

    TFakeRun cancelled;
    selected(cancelled);
    cancelled.CancelAfter = 1;
    EXPECT_EQ(RunPass(cancelled, vars), std::vector<std::string>{"CONV18 Item1"});

    TFakeRun moduleRun;
    selected(moduleRun);
    moduleRun.OnlyPath = "/P/MAIN.pas"; // compared without regard to case
    EXPECT_EQ(RunPass(moduleRun, vars),
              (std::vector<std::string>{"CONV18 Item1", "CONV18 Item3", "WARN50 Sealed"}));

    TFakeRun conventionsOff;
    selected(conventionsOff);
    conventionsOff.FOptions.ConventionsEnabled = false;
    EXPECT_EQ(RunPass(conventionsOff, vars), std::vector<std::string>{"WARN50 Sealed"});

    TFakeRun nothing;
    EXPECT_TRUE(RunPass(nothing, vars).empty());
    TIdList empty;
    TFakeRun onEmpty;
    selected(onEmpty);
    EXPECT_TRUE(RunPass(onEmpty, empty).empty());
}

// The gates that ask the run's full parse: REDU1 judges an interfaced identifier only in a full parse;
// WARN1 runs only there (and only on interfaced identifiers).
TEST(ElementPass, GatesOfTheFullParse) {
    test::ElementWorld w;
    TTwoFiles files;
    TScopedService<TRunQueries> run(RunQueriesSlot(), files);
    TIdList& vars = *w.Ids().VarsList;
    vars.AddId(w.Declare<TPascalVariable>("Inner", 3));
    vars.AddId(w.Declare<TPascalVariable>("Outer", 4, TElementFlags::efInterfaced_Scope));
    const auto found = [&](bool Full, TCheckIdentity Check) {
        TFakeRun r;
        r.FOptions.ReductionsEnabled = true;
        r.Full = Full;
        Select(r.FOptions, Check);
        return RunPass(r, vars);
    };
    const TCheckIdentity redu1{TCheckPrefix::cpREDU, 1};
    EXPECT_EQ(found(true, redu1), (std::vector<std::string>{"REDU1 Inner", "REDU1 Outer"}));
    EXPECT_EQ(found(false, redu1), std::vector<std::string>{"REDU1 Inner"});
    const std::vector<std::string> exposed = found(true, {TCheckPrefix::cpWARN, 1});
    EXPECT_TRUE(std::ranges::none_of(exposed, [](const std::string& f) { return f == "WARN1 Inner"; }));
    EXPECT_TRUE(found(false, {TCheckPrefix::cpWARN, 1}).empty());
}

} // namespace
} // namespace rux
