/*
 * Splits the report's step table into its element lists and its other passes and compares each
 * part, in table order, with a fixed sequence, so a step added, dropped or moved within its part
 * fails here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/checks/report_steps.h"

namespace rux {
namespace {

using Pas = TReportStep::TPass;
using RL = TReportList;

TEST(ReportSteps, FixedOrderWithEveryListOnce) {
    std::vector<RL> elementLists;
    std::vector<Pas> others;
    for (const TReportStep& step : kReportSteps) {
        // A step's List is read for element passes only; the other steps are told apart by Pass
        // alone.
        if (step.Pass == Pas::ElementPass)
            elementLists.push_back(step.List);
        else
            others.push_back(step.Pass);
    }
    EXPECT_EQ(
        elementLists,
        (std::vector<RL>{RL::VarsList, RL::FieldInstancesList, RL::ConstsList, RL::FuncsList, RL::ProcsList,
                         RL::StrucFuncsList, RL::StrucProcsList, RL::TypesList, RL::ConstructorsList,
                         RL::DestructorsList, RL::FieldsList, RL::DfmObjectsList, RL::LabelsList,
                         RL::OperatorsList, RL::ParamsList, RL::PropsList, RL::PropertyInstancesList}));
    // The functions' findings are sent once.
    EXPECT_EQ(std::count(elementLists.begin(), elementLists.end(), RL::FuncsList), 1);
    // This compares the three passes with each other only; where they stand among the element
    // lists stays open.
    EXPECT_EQ(others,
              (std::vector<Pas>{Pas::FormControlPass, Pas::CodeStructurePass, Pas::ExpressionCommentPass}));
    // The form controls follow the element pass over the form objects.
    EXPECT_EQ(kReportSteps[12].Pass, Pas::FormControlPass);
    // DfmObjectsList is the twelfth element list, so index 11 also means that no other pass comes
    // before it.
    EXPECT_EQ(kReportSteps[11].List, RL::DfmObjectsList);
}

} // namespace
} // namespace rux
