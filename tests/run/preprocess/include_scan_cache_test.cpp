#include "engine/run/preprocess/include_scan_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/run/preprocessing_fixture.h"

namespace rux {
namespace {

// An include file of the kind most units of a library share: a guard, a long comment, nested
// conditionals that define symbols, a symbol defined twice, a nested $IFDEF on the same symbol,
// excluded code, a resource named after the module, a switch and SCOPEDENUMS.
std::vector<std::string> SharedInclude(const std::string& last = "{$ENDIF}") {
    std::vector<std::string> inc = {"{$IFNDEF SHARED_INC}", "{$DEFINE SHARED_INC}", "{ header"};
    for (int i = 0; i < 30; ++i)
        inc.push_back("  comment line " + std::to_string(i));
    inc.push_back("}");
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        inc.push_back("{$IFDEF LEVEL" + n + "} {$DEFINE LEVEL" + std::to_string(i + 1) + "} {$ENDIF}");
    }
    for (const char* line :
         {"{$IFDEF MSWINDOWS}", "  {$DEFINE WIN_ANY}", "  {$DEFINE WIN_ANY}",
          "  {$IFDEF MSWINDOWS} {$DEFINE NESTED} {$ENDIF}", "{$ELSE}", "  excluded := code; string",
          "{$ENDIF}", "{$R *.res}", "{$H-}", "{$SCOPEDENUMS ON}",
          "{$IFOPT H-} {$DEFINE SHORT_STRINGS} {$ENDIF}", "(* a comment", "   over lines *) {$UNDEF LEVEL3}",
          "{$IFNDEF NEVER}", "{$ELSE}", "{$ENDIF}"})
        inc.emplace_back(line);
    inc.push_back(last);
    return inc;
}

struct TModule {
    std::string Name;
    std::vector<std::string> Before; // the module's own lines before the include, then after it
    std::vector<std::string> Include;
    std::vector<std::string> After;
};

struct TOutcome {
    std::string Error;
    std::vector<std::string> Lines;
    std::string Statuses;
    std::vector<std::int64_t> CommentChars;
    std::string ScopedEnums;
    std::vector<std::string> ExtraPaths;
};

// Scans the modules one after the other with one handler, as a run does, and returns what each
// gave and what the run recorded. Suppression markers that never occur turn the include cache off
// without changing anything else, which makes the reference. With viaExpansions the include's lines
// come as the loader hands those of a kept include file: from one expansion per text for the run.
std::vector<TOutcome> ScanRun(const std::vector<TModule>& modules, bool cache, TDirectiveRecords& records,
                              std::size_t& hits, bool viaExpansions = false) {
    std::map<std::vector<std::string>, std::shared_ptr<TFileExpansion>> expansions;
    auto shared = std::make_shared<TDirectiveRecords>();
    auto handler = std::make_shared<TDirectiveHandler>(TCompilerVersion::D12Win32, "LEVEL0",
                                                       test::FactorySwitches(), "", shared);
    handler->SetReported(true);
    TCodeScanOptions options;
    options.BreakOnMissingInc = true;
    if (!cache) {
        options.SuppressedLines = true;
        options.SuppressedLineMarker = "marker-that-never-occurs";
    }
    std::vector<TOutcome> outcomes;
    for (const TModule& m : modules) {
        test::FakeLinesOwner owner(m.Name);
        TCodeLines lines(&owner, handler, options);
        std::int32_t own = 0;
        for (const std::string& s : m.Before)
            lines.AddLine(s, 0, own++);
        // The include's lines are views of its text (which outlives the lines), as the loader adds them.
        if (viaExpansions) {
            std::shared_ptr<TFileExpansion>& e = expansions[m.Include];
            if (!e) {
                e = std::make_shared<TFileExpansion>();
                for (std::size_t i = 0; i < m.Include.size(); ++i) {
                    e->Lines.push_back(m.Include[i]);
                    e->LineIndexes.push_back(static_cast<std::int32_t>(i));
                    e->CharCounts.push_back(static_cast<std::int32_t>(m.Include[i].size()));
                }
            }
            lines.AddExpansionLines(e, 0, m.Include.size(), 1);
        }
        for (std::size_t i = 0; i < m.Include.size() && !viaExpansions; ++i)
            lines.AddLineView(m.Include[i], 1, static_cast<std::int32_t>(i));
        for (const std::string& s : m.After)
            lines.AddLine(s, 0, own++);
        TOutcome o;
        try {
            lines.ConcludeAdding();
        } catch (const EOwnHandledError& e) {
            o.Error = e.what();
        }
        o.Lines = lines.Lines();
        for (std::int32_t i = 0; i < lines.Count(); ++i) {
            o.Statuses += test::Letter(lines.StatusArray()[static_cast<std::size_t>(i)]);
            o.CommentChars.push_back(lines.GetNumCommentChars(i, i));
            o.ScopedEnums += lines.ScopedEnums(i) ? '1' : '0';
        }
        o.ExtraPaths = owner.ExtraPaths;
        outcomes.push_back(std::move(o));
    }
    records = *shared;
    hits = handler->ScanCache().Hits();
    return outcomes;
}

void ExpectSameRecords(const TDirectiveRecords& a, const TDirectiveRecords& b) {
    EXPECT_EQ(a.DefinedAsTrue, b.DefinedAsTrue);
    EXPECT_EQ(a.DefinedAsFalse, b.DefinedAsFalse);
    EXPECT_EQ(a.EvalTrueDefines, b.EvalTrueDefines);
    EXPECT_EQ(a.EvalFalseDefines, b.EvalFalseDefines);
    const auto locs = [](const std::vector<TDirectiveRecordLoc>& v) {
        std::vector<std::string> r;
        for (const TDirectiveRecordLoc& l : v)
            r.push_back(l.Caption + "@" + std::to_string(l.ModuleIndex) + ":" + std::to_string(l.LineIndex));
        return r;
    };
    EXPECT_EQ(locs(a.AlreadyDEFINE), locs(b.AlreadyDEFINE));
    EXPECT_EQ(locs(a.AlreadyIFDEF), locs(b.AlreadyIFDEF));
    EXPECT_FALSE(a.AlreadyDEFINE.empty());
    EXPECT_FALSE(a.AlreadyIFDEF.empty());
}

// The modules that reuse an earlier scan of the include must come out exactly as those scanned
// afresh: same lines, statuses, counts and SCOPEDENUMS per line, the same state after the include
// (the code after it sees its symbols), resource paths named after each module, and records whose
// lines are each module's own.
TEST(IncludeScanCache, ModulesThatReuseAScanComeOutAsIfScanned) {
    const std::vector<std::string> after = {"{$IFDEF LEVEL20} deep; {$ENDIF}",
                                            "{$IFDEF LEVEL3} three; {$ENDIF}",
                                            "{$IFDEF SHORT_STRINGS} x: string; {$ENDIF}", "unit_code;"};
    std::vector<std::string> withIf = SharedInclude();
    withIf.insert(withIf.begin() + 40, "{$IF Declared(Foo)} {$DEFINE FOO} {$IFEND}");
    std::vector<std::string> openComment = SharedInclude("{$ENDIF} { runs on");
    const std::vector<TModule> modules = {
        {"First", {"unit First;"}, SharedInclude(), after},
        {"Second", {"unit Second;", "", "// two more lines"}, SharedInclude(), after},
        // Another state at the include: LEVEL5 and on are defined differently.
        {"Third", {"unit Third;", "{$UNDEF LEVEL0}", "{$DEFINE LEVEL4}"}, SharedInclude(), after},
        {"Fourth", {"unit Fourth;", "{$UNDEF LEVEL0}", "{$DEFINE LEVEL4}", ""}, SharedInclude(), after},
        // Excluded at the include: the whole of it is excluded code.
        {"Fifth", {"{$IFDEF NEVER}"}, SharedInclude(), {"{$ENDIF}", "y;"}},
        {"Sixth", {"{$IFDEF NEVER}", ""}, SharedInclude(), {"{$ENDIF}", "y;"}},
        // An $IF is not kept; a comment that runs on past the include spoils it.
        {"Seventh", {"unit Seventh;"}, withIf, after},
        {"Eighth", {"unit Eighth;"}, withIf, after},
        {"Ninth", {"unit Ninth;"}, openComment, {"closed }", "z;"}},
        {"Tenth", {"unit Tenth;"}, openComment, {"closed }", "z;"}},
        // A failing module leaves the run usable.
        {"Eleventh", {"unit Eleventh;"}, SharedInclude("{$ENDIF} {$ENDIF}"), after},
        {"Twelfth", {"unit Twelfth;"}, SharedInclude(), after},
    };
    TDirectiveRecords cachedRecords;
    TDirectiveRecords freshRecords;
    std::size_t hits = 0;
    std::size_t freshHits = 0;
    const std::vector<TOutcome> cached = ScanRun(modules, true, cachedRecords, hits);
    const std::vector<TOutcome> fresh = ScanRun(modules, false, freshRecords, freshHits);
    // Second, Fourth, Sixth and Twelfth reuse a scan; nothing is kept with markers on.
    EXPECT_EQ(hits, 4u);
    EXPECT_EQ(freshHits, 0u);
    const auto expectSame = [&](const std::vector<TOutcome>& outcomes) {
        ASSERT_EQ(outcomes.size(), fresh.size());
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            SCOPED_TRACE(modules[i].Name);
            EXPECT_EQ(outcomes[i].Error, fresh[i].Error);
            EXPECT_EQ(outcomes[i].Lines, fresh[i].Lines);
            EXPECT_EQ(outcomes[i].Statuses, fresh[i].Statuses);
            EXPECT_EQ(outcomes[i].CommentChars, fresh[i].CommentChars);
            EXPECT_EQ(outcomes[i].ScopedEnums, fresh[i].ScopedEnums);
            EXPECT_EQ(outcomes[i].ExtraPaths, fresh[i].ExtraPaths);
        }
    };
    expectSame(cached);
    ExpectSameRecords(cachedRecords, freshRecords);
    // Lines that come from one expansion are known to be equal without comparing them: the modules
    // come out the same that way too.
    TDirectiveRecords expandedRecords;
    std::size_t expandedHits = 0;
    expectSame(ScanRun(modules, true, expandedRecords, expandedHits, true));
    EXPECT_EQ(expandedHits, 4u);
    ExpectSameRecords(expandedRecords, freshRecords);
    // The cases test what they mean to: the symbols of the include reach the code after it, each
    // module names its own resource, and the failing module failed.
    EXPECT_EQ(cached[0].Lines.back(), "unit_code;");
    EXPECT_NE(cached[0].Lines[cached[0].Lines.size() - 4].find("deep;"), std::string::npos);
    EXPECT_EQ(cached[1].ExtraPaths, std::vector<std::string>{"Second.res"});
    const std::size_t n = SharedInclude().size();
    EXPECT_NE(cached[2].Statuses.substr(3, n), cached[0].Statuses.substr(1, n));
    EXPECT_NE(cached[10].Error, "");
    EXPECT_EQ(cached[11].Error, "");
}

} // namespace
} // namespace rux
