// Every project (.dproj) below the folder that RUX_CHECKS_CORPUS names, analysed with every check
// selected: each run must end with its end line, whatever the code (RUX_CHECKS_CORPUS_LIMIT bounds the
// number of projects). Skipped without the variable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/checks/check_identity.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/platform/text_encoding.h"
#include "plugin/analyzer_option_defaults.h"

namespace rux {
namespace {

// The host's side of one run: counts the findings and keeps the latest end or error line.
struct TEndLines {
    std::string Last;
    long Findings = 0;
    static void Callback(void* Data, const char16_t* P) {
        auto* self = static_cast<TEndLines*>(Data);
        // "@1" to "@9" count as findings, "@0" is an error line.
        if (P[0] == u'@' && P[1] != u'0') ++self->Findings;
        // A later line replaces an earlier one: after "@0..." and then "#5", Last is "#5".
        if (P[0] == u'#' || (P[0] == u'@' && P[1] == u'0')) self->Last = Utf16ToUtf8(std::u16string_view(P));
        // Frees the engine's text after its last use; Last holds a converted copy.
        FreeMessageText(const_cast<char16_t*>(P));
    }
};

TEST(CheckCorpus, EveryCheckOnTheProjectsFromEnv) {
    const char* root = std::getenv("RUX_CHECKS_CORPUS");
    if (!root || !*root) GTEST_SKIP() << "RUX_CHECKS_CORPUS names no folder";
    const char* limitText = std::getenv("RUX_CHECKS_CORPUS_LIMIT");
    // 0 means no limit; a value that is no number gives 0 too.
    const std::size_t limit = limitText ? std::strtoul(limitText, nullptr, 10) : 0;
    std::vector<std::filesystem::path> projects;
    for (const auto& e : std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied))
        if (e.is_regular_file() && e.path().extension() == ".dproj") projects.push_back(e.path());
    // Directory order is unspecified, so sorting comes before the cut: the limit then picks the
    // same projects on each run.
    std::sort(projects.begin(), projects.end());
    if (limit > 0 && projects.size() > limit) projects.resize(limit);

    // Setting a section to -1 turns on all 64 of its bits.
    TRuxAnalyzerOptions options = DefaultAnalyzerOptions();
    for (int p = 0; p < kTCheckPrefixCount; ++p)
        SectionSet(options, static_cast<TCheckPrefix>(p)) = -1;
    long findings = 0;
    for (const auto& project : projects) {
        // Made anew for each project, so an end line cannot carry over; a run that sends none
        // leaves Last empty and fails.
        TEndLines host;
        TDelphiProjectAnalyzer analyzer;
        std::string configuration;
        analyzer.AnalyzeProject(options, {&TEndLines::Callback, &host},
                                static_cast<std::uint8_t>(TCompilerVersion::D12Win64), configuration,
                                project.string(), "", false);
        EXPECT_TRUE(host.Last.starts_with("#")) << project << ": " << host.Last;
        findings += host.Findings;
    }
    // The totals are for information and are not tested.
    std::cout << projects.size() << " projects, " << findings << " findings\n";
}

} // namespace
} // namespace rux
