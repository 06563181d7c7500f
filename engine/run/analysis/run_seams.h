// The places where the layers that are still to come plug into the analysis run. Each routine here is
// called by the run at the point where its work belongs; until its layer exists it does the least that
// keeps a run correct end to end (a project is read, its main source found and counted, the run ends
// with its statistics and end line). The layer that provides the real work replaces the body in
// run_seams.cpp and nothing else changes for the run.
#pragma once

#include <optional>
#include <string>

#include "engine/model/model_forward.h"
#include "engine/model/source_location.h"
#include "foundation/compiler_version.h"
#include "foundation/report_kinds.h"

namespace rux {

class TCodeHandler;
class TDelphiProjectAnalyzer;

// --- Checks ----------------------------------------------------------------------------------------

// The name keys of the library routines with buffer arguments.
void SeamInitBufferRoutineKeys();

// --- Run services made by the preparation (conditional compilation, namespaces, structures, keywords) -

// What the preparation's last step needs beyond the directive handler, the namespace handler, the
// structure record and the keyword tables, which it makes itself.
void SeamPrepareRunServices(TCodeHandler& Handler);
// Empties the uses-in lists of the source modules.
void SeamResetSourceModuleUses();

// --- The parse (source modules, module examination and the parser) -----------------------------------

// Creates the start module from MainPath and examines it, which parses the whole project. Reports its
// progress through the handler's progress routine and its line count through the counter routine.
void SeamExamineStartModule(TCodeHandler& Handler);
// Adds a module element for every module of the module list whose code was not loaded.
void SeamAddModulesNotLoaded(TCodeHandler& Handler);
// --- Location and suppression queries (the source modules) --------------------------------------

// The path of the first source file of a module; empty for a module without one.
std::string SeamModuleFirstSourcePath(TModuleIndex Module);
// The module's findings are reported (it lies inside the reported part of the project).
bool SeamModuleReported(TModuleIndex Module);
// The line of Loc carries the suppression marker for Report and Section, respectively for every report.
bool SeamLineSilenced(TLoc Loc, TDgxReport Report, std::int64_t Section);
bool SeamLineSilencedForAllReports(TLoc Loc);
// The declaration line of Element suppresses every report.
bool SeamDeclarationSilencedForAllReports(const TAbsElement* Element);

// --- Post-parse steps of the layers still to come ---------------------------------------------------

// Drops the duplicate-line candidates that are blank, comment or closing-directive lines.
void SeamFilterDuplicateLines(TCodeHandler& Handler);
// Gives every type with generic parameters the name key of its full name.
void SeamRekeyGenericTypes(TCodeHandler& Handler);
// The last step of every source module after the parse.
void SeamAfterAllParsing(TCodeHandler& Handler);

// --- After the reports ------------------------------------------------------------------------------

// Releases what the parse made beyond the structure record, the directive handler and the identifier
// lists, which the run manager releases itself.
void SeamReleaseRunModel(TCodeHandler& Handler);

// --- Report passes (the checks) ---------------------------------------------------------------------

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

// The report driver's steps in their fixed order. The last element pass visits the property instances:
// no other step hands them to the checks that are written for them, and visiting the functions a second
// time would send each of their findings twice.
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

void SeamElementPass(TDelphiProjectAnalyzer& Analyzer, TReportList List);
void SeamFormControlPass(TDelphiProjectAnalyzer& Analyzer);
void SeamCodeStructurePass(TDelphiProjectAnalyzer& Analyzer);
void SeamExpressionCommentPass(TDelphiProjectAnalyzer& Analyzer);

// --- Element findings (the element classes, display names and location queries) ---------------------

// Where a finding on Element is reported: its display name, file and real line. Nothing when the
// element's declaration lies outside the reported modules.
struct TElementIssuePlace {
    std::string DisplayName;
    std::string File;
    TRealLine Line = 0;
};
std::optional<TElementIssuePlace> SeamElementIssuePlace(const TAbsElement* Element, bool ShowImplLineNumber);
// The declaration lies outside the reported modules or its line suppresses Report/Section.
bool SeamIsElementDeclSuppressed(const TAbsElement* Element, TDgxReport Report, std::int64_t Section);
// The declaration is undefined, lies in System or an unreported module, or its line suppresses every
// report.
bool SeamIsElementDeclTotallySuppressed(const TAbsElement* Element);

} // namespace rux
