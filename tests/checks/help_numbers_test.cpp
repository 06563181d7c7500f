// The help numbers that the element checks send in their finding lines are the ones under which the
// plug-in's help has their pages.
#include <gtest/gtest.h>

#include "engine/checks/check_identity.h"
#include "engine/checks/element_check_table.h"
#include "plugin/help_contexts.h"
#include "plugin/report_sections.h"

namespace rux {
namespace {

TEST(HelpNumbers, ElementChecksSendTheHelpPagesNumbers) {
    int rows = 0;
    for (const auto& group : {AlertElementChecks(), ReductionElementChecks(), OptimizationElementChecks(),
                              ConventionElementChecks()})
        for (const TElementCheck& check : group) {
            const std::string code = CheckCodeText(check.Check);
            const TReportSection* section = ReportSectionByCode(code);
            ASSERT_NE(section, nullptr) << code;
            EXPECT_EQ(check.Help, SectionHelpContext(*section)) << code;
            ++rows;
        }
    EXPECT_GT(rows, 100);
}

} // namespace
} // namespace rux
