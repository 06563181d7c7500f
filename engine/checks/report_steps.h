// The report driver's steps in their fixed order: element passes over the identifier lists, and the
// form-control, code-structure and expression-comment passes.
#pragma once

namespace rux {

class TIdList;
struct TIdentifierLists;

// The identifier lists that the element pass visits.
enum class TReportList {
    VarsList,
    FieldInstancesList,
    ConstsList,
    FuncsList,
    ProcsList,
    StrucFuncsList,
    StrucProcsList,
    TypesList,
    ConstructorsList,
    DestructorsList,
    FieldsList,
    DfmObjectsList,
    LabelsList,
    OperatorsList,
    ParamsList,
    PropsList,
    PropertyInstancesList,
};

// One step of the report driver: an element pass over one identifier list, or one of the other passes.
struct TReportStep {
    enum class TPass { ElementPass, FormControlPass, CodeStructurePass, ExpressionCommentPass };
    TPass Pass;
    TReportList List; // of an element pass
};

// The last element pass visits the property instances: no other step hands them to the checks that are
// written for them, and visiting the functions a second time would send each of their findings twice.
inline constexpr TReportStep kReportSteps[] = {
    {TReportStep::TPass::ElementPass, TReportList::VarsList},
    {TReportStep::TPass::ElementPass, TReportList::FieldInstancesList},
    {TReportStep::TPass::ElementPass, TReportList::ConstsList},
    {TReportStep::TPass::ElementPass, TReportList::FuncsList},
    {TReportStep::TPass::ElementPass, TReportList::ProcsList},
    {TReportStep::TPass::ElementPass, TReportList::StrucFuncsList},
    {TReportStep::TPass::ElementPass, TReportList::StrucProcsList},
    {TReportStep::TPass::ElementPass, TReportList::TypesList},
    {TReportStep::TPass::ElementPass, TReportList::ConstructorsList},
    {TReportStep::TPass::ElementPass, TReportList::DestructorsList},
    {TReportStep::TPass::ElementPass, TReportList::FieldsList},
    {TReportStep::TPass::ElementPass, TReportList::DfmObjectsList},
    {TReportStep::TPass::FormControlPass, TReportList::DfmObjectsList},
    {TReportStep::TPass::ElementPass, TReportList::LabelsList},
    {TReportStep::TPass::ElementPass, TReportList::OperatorsList},
    {TReportStep::TPass::ElementPass, TReportList::ParamsList},
    {TReportStep::TPass::ElementPass, TReportList::PropsList},
    {TReportStep::TPass::ElementPass, TReportList::PropertyInstancesList},
    {TReportStep::TPass::CodeStructurePass, TReportList::VarsList},
    {TReportStep::TPass::ExpressionCommentPass, TReportList::VarsList},
};

// The identifier list of the run that a step names; nil when the lists do not exist.
const TIdList* ReportListOf(const TIdentifierLists& AllIds, TReportList List);

} // namespace rux
