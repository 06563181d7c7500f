// The value texts of the predefined constants are expressions of the run, read where a condition names
// the constant. Every System table's texts go through the expression pass: on every target with a
// table, a condition on RTLVersion is constant, one on a parameter is not, and the run ends cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/checks/check_identity.h"
#include "engine/predefined/predefined_dispatch.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/compiler_version.h"
#include "foundation/platform/temp_folder.h"
#include "foundation/platform/text_encoding.h"
#include "plugin/analyzer_option_defaults.h"

namespace rux {
namespace {

struct TLines {
    std::vector<std::string> Lines;
    static void Callback(void* Data, const char16_t* P) {
        static_cast<TLines*>(Data)->Lines.push_back(Utf16ToUtf8(std::u16string_view(P)));
        FreeMessageText(const_cast<char16_t*>(P));
    }
};

TEST(PredefinedConstantValues, ConditionsOnThemAreConstantOnEveryTargetWithASystemTable) {
    testing::TTempFolder folder;
    const std::string main = folder.Write("Main.dpr", "program Main;\n"
                                                      "\n"
                                                      "procedure Check(Current: Integer);\n"
                                                      "begin\n"
                                                      "  if RTLVersion > 10 then\n"
                                                      "    WriteLn('recent');\n"
                                                      "  if RTLVersion > Current then\n"
                                                      "    WriteLn('newer');\n"
                                                      "end;\n"
                                                      "\n"
                                                      "begin\n"
                                                      "  Check(ParamCount);\n"
                                                      "end.\n");
    // Every check selected, so that every expression-level check reads the constants' values.
    TRuxAnalyzerOptions options = DefaultAnalyzerOptions();
    for (int p = 0; p < kTCheckPrefixCount; ++p)
        SectionSet(options, static_cast<TCheckPrefix>(p)) = -1;
    int targets = 0;
    for (int v = 0; v < kTCompilerVersionCount; ++v) {
        const auto target = static_cast<TCompilerVersion>(v);
        if (SystemUnitTableName(target).empty()) continue;
        SCOPED_TRACE(CompilerDisplayName(target));
        ++targets;
        TLines host;
        TDelphiProjectAnalyzer analyzer;
        std::string configuration;
        analyzer.AnalyzeProject(options, {&TLines::Callback, &host}, static_cast<std::uint8_t>(v),
                                configuration, main, "", false);
        std::vector<std::string> constant;
        bool ended = false;
        for (const std::string& line : host.Lines) {
            EXPECT_FALSE(line.starts_with("@0")) << line;
            ended = ended || line.starts_with("#");
            if (line.find(";WARN60;") != std::string::npos) constant.push_back(line);
        }
        EXPECT_TRUE(ended);
        ASSERT_EQ(constant.size(), 1u);
        EXPECT_NE(constant[0].find("\"if RTLVersion > 10 then\";5;"), std::string::npos) << constant[0];
    }
    EXPECT_EQ(targets, 99);
}

} // namespace
} // namespace rux
