// The bodies of the run's seams (run_seams.h) until their layers exist. Each says which layer takes it
// over; replace the body, keep the signature.
#include "engine/run/run_seams.h"

#include <condition_variable>
#include <mutex>

#include "engine/run/code_handler.h"
#include "foundation/auto_string_list.h"
#include "foundation/file_utils.h"
#include "foundation/platform/windows_path.h"
#include "foundation/string_utils.h"

namespace rux {

// The buffer-argument table of the checks.
void SeamInitBufferRoutineKeys() {}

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
void SeamRunPostParsePasses(TCodeHandler&) {}

// The expression manager of the code model. Until it exists the thread has nothing to evaluate: it
// waits until the parse has added everything or it is asked to stop.
namespace {
std::mutex GExprLock;
std::condition_variable_any GExprWake;
} // namespace

void SeamRunExpressionThread(std::stop_token Stop, const std::atomic<bool>& AllAdded) {
    std::unique_lock lock(GExprLock);
    GExprWake.wait(lock, Stop, [&] { return AllAdded.load(std::memory_order_acquire); });
}

void SeamWakeExpressionThread() {
    std::lock_guard lock(GExprLock);
    GExprWake.notify_all();
}

void SeamProcessAllExpressions(TCodeHandler&) {}
void SeamClearExpressionAbort() {}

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
