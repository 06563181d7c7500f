// A host runs many analyses in one process, and the engine keeps what one run leaves for the next (the
// string tables' first words, the arenas' chunks): every run must still find what it would find alone.
// Each check fixture is analysed with every check selected, then again after runs that fill the tables
// far beyond their first size and that build another target's identifiers; both runs send the same lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/checks/check_identity.h"
#include "engine/predefined/kept_predefined.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/platform/temp_folder.h"
#include "foundation/platform/text_encoding.h"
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
                                 TCompilerVersion Target = TCompilerVersion::D12Win64) {
    TLines host;
    TDelphiProjectAnalyzer analyzer;
    std::string configuration;
    analyzer.AnalyzeProject(EveryCheck(), {&TLines::Callback, &host}, static_cast<std::uint8_t>(Target),
                            configuration, Main, "", false);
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

} // namespace
} // namespace rux
