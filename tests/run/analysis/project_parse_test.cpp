// A whole project through the run manager and the real parser: a .dproj with a unit search path and a
// define per configuration, a program that names its units with their files, a shared include file
// that turns the define into another, code under $IFDEF, a unit found through the search path, and a
// form. What each source module ends up holding is compared, not just that the run ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/run/analysis/code_handler.h"
#include "engine/run/analysis/parsed_lines.h"
#include "engine/run/modules/source_module.h"
#include "engine/run/project/parser_options.h"
#include "foundation/platform/host_files.h"
#include "run/run_fakes.h"

namespace rux {
namespace {

const std::string kShop = std::string(RUX_FIXTURES_DIR) + "/run/shop";

class ProjectParse : public ::testing::Test {
protected:
    // Prepares and parses the shop project in Configuration; the handler stays for inspection.
    void Parse(const std::string& Configuration) {
        ClearHostPathCache();
        TParserOptions options;
        PrepareParserOptions(options);
        ResetParserOptions(options, true);
        options.MainSourcePath = kShop + "/Shop.dproj";
        FHandler = std::make_unique<TCodeHandler>(false, nullptr, nullptr, AddParsedLines, true);
        std::string configuration = Configuration;
        FHandler->BeforeWork(options.MainSourcePath, configuration, options, true, false, "DGXOFF");
        FHandler->Parse();
    }
    const TSourceModule& Module(std::string_view Name) const {
        const TSourceModuleList& list = FHandler->SourceModules()->Modules();
        const std::int32_t i = list.IndexOf(Name);
        EXPECT_GE(i, 0) << Name;
        return *list.GetSrcModule(i);
    }
    // The status of raw line Line (0-based) of the module's own file; excluded code is blanked, so lines
    // are found by their number.
    static TCodeLineStatus StatusOf(const TSourceModule& M, std::int32_t Line) {
        const TExpandedLine expanded = M.Line2ExpandedLine(Line);
        EXPECT_GE(expanded, 0) << Line;
        return expanded < 0 ? TCodeLineStatus::stBlank
                            : M.LineStatusArray()[static_cast<std::size_t>(expanded)];
    }
    // Orders.pas: the call under {$IFDEF SHOP_LOG} and the assignment under its {$ELSE}.
    static constexpr std::int32_t kLogLine = 23;
    static constexpr std::int32_t kElseLine = 25;

    testing::TScopedRegistry FRegistry;
    std::unique_ptr<TCodeHandler> FHandler;
};

TEST_F(ProjectParse, EveryUnitIncludeFileConditionAndFormIsTakenIn) {
    Parse("");
    const TSourceModule& shop = Module("Shop");
    const TSourceModule& orders = Module("Orders");
    const TSourceModule& pricing = Module("Pricing");
    const TSourceModule& form = Module("ShopMain");
    EXPECT_EQ(shop.ModuleIndex(), 0);
    EXPECT_EQ(FHandler->SourceModules()->Modules().GetCodeName(1), "System");
    for (const TSourceModule* m : {&shop, &orders, &pricing, &form}) {
        EXPECT_TRUE(m->CodeLoaded()) << m->Name();
        EXPECT_TRUE(m->Reported()) << m->Name();
        EXPECT_TRUE(m->InterfaceDone()) << m->Name();
        EXPECT_TRUE(m->ImplementationDone()) << m->Name();
        EXPECT_FALSE(m->HasParser()) << m->Name();
    }
    // Found through the project's unit search path.
    EXPECT_EQ(ResolveHostPath(pricing.FirstSourcePath()), ResolveHostPath(kShop + "/lib/Pricing.pas"));
    // The include file is part of the program and of Orders.
    ASSERT_EQ(orders.SourcePaths()->Count(), 2);
    EXPECT_EQ(ResolveHostPath(orders.SourcePaths()->Get(1)), ResolveHostPath(kShop + "/shop.inc"));
    EXPECT_EQ(shop.SourcePaths()->Count(), 2);
    // The Debug configuration defines SHOP_TRACE, the include file SHOP_LOG from it.
    EXPECT_EQ(StatusOf(orders, kLogLine), TCodeLineStatus::stCode);
    EXPECT_EQ(StatusOf(orders, kElseLine), TCodeLineStatus::stInvalid);
    EXPECT_EQ(orders.CodeLines().GetSourceLine(orders.Line2ExpandedLine(kLogLine)), "LogPrice(Price);");
    // The form file, read after its unit.
    EXPECT_TRUE(form.FormUsed());
    EXPECT_TRUE(form.FormLoaded());
    EXPECT_FALSE(form.FormBinary());
    EXPECT_EQ(form.DfmName(), "ShopMain.dfm");
    EXPECT_EQ(form.NumDfmLines(), 16);
    // Its objects are in the model: the form and its button.
    EXPECT_EQ(FHandler->Globals().AllIds().DfmObjectsList->NumItems(), 2);
    // Vcl.Forms and Vcl.StdCtrls are not part of the project: listed, without code.
    EXPECT_FALSE(Module("Vcl.Forms").CodeLoaded());
    EXPECT_EQ(FHandler->SourceModules()->Modules().NumLoaded(), 4);
    EXPECT_EQ(FHandler->SourceModules()->Modules().NumLoadedIncFiles(), 1);
    // The order of the interfaces: every unit before its users.
    const TStringList& order = *FHandler->Globals().OrderParsed();
    ASSERT_EQ(order.Count(), 4);
    EXPECT_EQ(order[0], "Pricing");
    EXPECT_EQ(order[1], "Orders");
    EXPECT_EQ(order[2], "ShopMain");
    EXPECT_EQ(order[3], "Shop");
    // The statistics name the seconds even when the parse took less than a millisecond.
    EXPECT_THAT(FHandler->SpeedInfo(),
                ::testing::MatchesRegex(
                    "Parsed [0-9]+ lines in [0-9]+\\.[0-9][0-9] seconds( \\([0-9]+ lines/sec\\))?"));
}

TEST_F(ProjectParse, TheConfigurationDecidesTheConditionalCode) {
    Parse("Release");
    const TSourceModule& orders = Module("Orders");
    EXPECT_EQ(StatusOf(orders, kLogLine), TCodeLineStatus::stInvalid);
    EXPECT_EQ(StatusOf(orders, kElseLine), TCodeLineStatus::stCode);
}

} // namespace
} // namespace rux
