#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/checks/report_steps.h"

namespace rux {
namespace {

using P = TReportStep::TPass;
using L = TReportList;

TEST(ReportSteps, FixedOrderWithEveryListOnce) {
    std::vector<L> elementLists;
    std::vector<P> others;
    for (const TReportStep& step : kReportSteps) {
        if (step.Pass == P::ElementPass)
            elementLists.push_back(step.List);
        else
            others.push_back(step.Pass);
    }
    EXPECT_EQ(elementLists,
              (std::vector<L>{L::VarsList, L::FieldInstancesList, L::ConstsList, L::FuncsList, L::ProcsList,
                              L::StrucFuncsList, L::StrucProcsList, L::TypesList, L::ConstructorsList,
                              L::DestructorsList, L::FieldsList, L::DfmObjectsList, L::LabelsList,
                              L::OperatorsList, L::ParamsList, L::PropsList, L::PropertyInstancesList}));
    // The functions' findings are sent once.
    EXPECT_EQ(std::count(elementLists.begin(), elementLists.end(), L::FuncsList), 1);
    EXPECT_EQ(others, (std::vector<P>{P::FormControlPass, P::CodeStructurePass, P::ExpressionCommentPass}));
    // The form controls follow the element pass over the form objects.
    EXPECT_EQ(kReportSteps[12].Pass, P::FormControlPass);
    EXPECT_EQ(kReportSteps[11].List, L::DfmObjectsList);
}

} // namespace
} // namespace rux
