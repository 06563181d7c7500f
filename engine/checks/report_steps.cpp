/*
 * Maps the list named by a report step to the matching list of the run, so that the step table can
 * stay constant data without pointers into a run.
 */
#include "engine/checks/report_steps.h"

#include "engine/model/elements/identifier_lists.h"

namespace rux {

// The pointer is borrowed: AllIds keeps ownership, and the result is valid no longer than the list
// it holds. TReportRun::ElementPass skips the step on nil.
const TIdList* ReportListOf(const TIdentifierLists& AllIds, TReportList List) {
    switch (List) {
    case TReportList::VarsList:
        return AllIds.VarsList.get();
    case TReportList::FieldInstancesList:
        return AllIds.FieldInstancesList.get();
    case TReportList::ConstsList:
        return AllIds.ConstsList.get();
    case TReportList::FuncsList:
        return AllIds.FuncsList.get();
    case TReportList::ProcsList:
        return AllIds.ProcsList.get();
    case TReportList::StrucFuncsList:
        return AllIds.StrucFuncsList.get();
    case TReportList::StrucProcsList:
        return AllIds.StrucProcsList.get();
    case TReportList::TypesList:
        return AllIds.TypesList.get();
    case TReportList::ConstructorsList:
        return AllIds.ConstructorsList.get();
    case TReportList::DestructorsList:
        return AllIds.DestructorsList.get();
    case TReportList::FieldsList:
        return AllIds.FieldsList.get();
    case TReportList::DfmObjectsList:
        return AllIds.DfmObjectsList.get();
    case TReportList::LabelsList:
        return AllIds.LabelsList.get();
    case TReportList::OperatorsList:
        return AllIds.OperatorsList.get();
    case TReportList::ParamsList:
        return AllIds.ParamsList.get();
    case TReportList::PropsList:
        return AllIds.PropsList.get();
    case TReportList::PropertyInstancesList:
        return AllIds.PropertyInstancesList.get();
    }
    // The switch covers all enumerators and has no default, which lets compilers warn about a list
    // added without a case; this line is left for values outside the enum.
    return nullptr;
}

} // namespace rux
