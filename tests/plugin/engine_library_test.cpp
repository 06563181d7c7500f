// The engine binding: which entry points a library gives, and where the binding looks for it.
#include "plugin/engine_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/analyzer_option_defaults.h"
#include "run/run_fakes.h"

namespace rux {
namespace {

class EngineBinding : public ::testing::Test {
protected:
    void SetUp() override {
        SetEngineMessageSink([this](const std::string& Text) { FMessages.push_back(Text); });
    }
    void TearDown() override {
        CloseEngineLibrary();
        SetEngineMessageSink(nullptr);
    }
    std::vector<std::string> FMessages;
};

TEST_F(EngineBinding, BindsTheEngine) {
    OpenEngineLibraryAt(RUX_ENGINE_LIBRARY);
    EXPECT_TRUE(EngineLibraryLoaded());
    EXPECT_NE(BoundAnalyze(), nullptr);
    EXPECT_EQ(BoundAnalyzeAnsi(), nullptr);
    EXPECT_NE(BoundCancel(), nullptr);
    EXPECT_NE(BoundFreeString(), nullptr);
    EXPECT_TRUE(FMessages.empty());

    OpenEngineLibraryAt(RUX_ENGINE_LIBRARY, true);
    EXPECT_EQ(BoundAnalyze(), nullptr);
    EXPECT_NE(BoundAnalyzeAnsi(), nullptr);
}

TEST_F(EngineBinding, AMissingExportLeavesOnlyItsEntryPointUnset) {
    OpenEngineLibraryAt(RUX_PARTIAL_ENGINE_LIBRARY);
    EXPECT_TRUE(EngineLibraryLoaded());
    EXPECT_NE(BoundAnalyze(), nullptr);
    EXPECT_NE(BoundCancel(), nullptr);
    EXPECT_EQ(BoundFreeString(), nullptr);
}

TEST_F(EngineBinding, AMissingLibraryIsReportedAndBindsNothing) {
    const std::string path = BindingModuleFolder() + "Nowhere/Torvane.Zolcore64.so";
    OpenEngineLibraryAt(path);
    EXPECT_FALSE(EngineLibraryLoaded());
    EXPECT_EQ(BoundAnalyze(), nullptr);
    EXPECT_EQ(BoundCancel(), nullptr);
    EXPECT_EQ(BoundFreeString(), nullptr);
    EXPECT_EQ(FMessages, std::vector<std::string>{"Error, could not find " + path + " (0)"});
    EXPECT_FALSE(EngineLibraryLoadError().empty());
}

TEST_F(EngineBinding, LooksOnlyInItsOwnFolder) {
    // The test program is the binding's module: its folder, not the working folder or a search path.
    const std::string folder = BindingModuleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(std::string(RUX_TEST_PROGRAM_DIR) + "/", folder);
    OpenEngineLibrary();
    EXPECT_EQ(EngineLibraryPath(), folder + kEngineLibraryFileName);
}

TEST(AnalyzerOptionDefaults, ThePlugInsFirstStart) {
    testing::TScopedRegistry registry;
    TRuxAnalyzerOptions o = DefaultAnalyzerOptions();
    EXPECT_EQ(RuxTextUtf8(o.ExcludedDirs), "<+>"); // no installation
    EXPECT_TRUE(o.ExcludeDelphiSource);
    EXPECT_EQ(RuxTextUtf8(o.IFExpressions), "");
    EXPECT_TRUE(o.ShowImplLineNumber);
    EXPECT_EQ(RuxTextUtf8(o.SubprogramDisplay), "subprogram");
    EXPECT_EQ(RuxTextUtf8(o.SuppressedLineMarker), "DGXOFF");
    EXPECT_FALSE(o.SuppressedLines);
    EXPECT_EQ(o.ThreadPriority, TRuxThreadPriority::tLowest);
    EXPECT_EQ(o.ConvReportSections, 2021654527);
    EXPECT_EQ(o.OptiReportSections, 2047);
    EXPECT_EQ(o.ReduReportSections, 16775855);
    EXPECT_EQ(o.SWarnReportSections, 1023);
    EXPECT_EQ(static_cast<std::uint64_t>(o.WarnReportSections), 9222799122577225047ull);
    EXPECT_EQ(o.MemReportSections, 127);
    EXPECT_EQ(o.CWarnReportSections, 255);
    EXPECT_TRUE(o.AlertsEnabled && o.ConventionsEnabled && o.OptimizationsEnabled && o.ReductionsEnabled);

    registry.Set("Software\\Embarcadero\\BDS\\23.0", "RootDir", "C:\\Studio\\23.0");
    EXPECT_EQ(RuxTextUtf8(DefaultAnalyzerOptions().ExcludedDirs), "C:\\Studio\\23.0<+>");
}

} // namespace
} // namespace rux
