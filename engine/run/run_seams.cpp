// The bodies of the run's seams (run_seams.h) until their layers exist. Each says which layer takes it
// over; replace the body, keep the signature.
#include "engine/run/run_seams.h"

#include "engine/checks/buffer_arguments.h"
#include "engine/run/code_handler.h"
#include "foundation/auto_string_list.h"
#include "foundation/file_utils.h"
#include "foundation/platform/windows_path.h"
#include "foundation/string_utils.h"

namespace rux {

void SeamInitBufferRoutineKeys() {
    InitBufferRoutineKeys();
}

// The source-module and parser services of a run.
void SeamPrepareRunServices(TCodeHandler&) {}
// The source modules.
void SeamResetSourceModuleUses() {}

// Module examination and the parser. Until they exist the start module is announced, read (so that a
// file that cannot be read or decoded fails the run as it will then) and its lines counted.
void SeamExamineStartModule(TCodeHandler& Handler) {
    const std::string& path = Handler.MainPath();
    IAutoStringList lines = NewAutoStringList();
    LoadListWithRetry(path, lines);
    const std::string name(ExtractFileName(ChangeFileExt(path, "")));
    Handler.UpdateCaption("Parsing main module: ", name);
    Handler.UpdateCounter(lines->Count(), lines->Count());
}
void SeamAddModulesNotLoaded(TCodeHandler&) {}

// The location and suppression queries of the source modules. Until they exist every module but the
// predefined System is reported, and no line suppresses anything.
std::string SeamModuleFirstSourcePath(TModuleIndex) {
    return {};
}
bool SeamModuleReported(TModuleIndex Module) {
    return Module != kNoModule && Module != kPredefinedModule;
}
bool SeamLineSilenced(TLoc, TDgxReport, std::int64_t) {
    return false;
}
bool SeamLineSilencedForAllReports(TLoc) {
    return false;
}
bool SeamDeclarationSilencedForAllReports(const TAbsElement*) {
    return false;
}

// The source modules' duplicate lines, a name-key setter of the element classes, the modules' last step.
void SeamFilterDuplicateLines(TCodeHandler&) {}
void SeamRekeyGenericTypes(TCodeHandler&) {}
void SeamAfterAllParsing(TCodeHandler&) {}

// What the source modules and the parser leave for the reports.
void SeamReleaseRunModel(TCodeHandler&) {}

// The report passes of the checks.
void SeamElementPass(TDelphiProjectAnalyzer&, TReportList) {}
void SeamFormControlPass(TDelphiProjectAnalyzer&) {}
void SeamCodeStructurePass(TDelphiProjectAnalyzer&) {}
void SeamExpressionCommentPass(TDelphiProjectAnalyzer&) {}

// The element classes and display names. Until they exist no element finding is placed.
std::optional<TElementIssuePlace> SeamElementIssuePlace(const TAbsElement*, bool) {
    return std::nullopt;
}
bool SeamIsElementDeclSuppressed(const TAbsElement*, TDgxReport, std::int64_t) {
    return false;
}
bool SeamIsElementDeclTotallySuppressed(const TAbsElement*) {
    return false;
}

} // namespace rux
