/*
 * Runs one analysis from its own copies of the arguments and lets another thread cancel it at any
 * time. Execute makes the analyzer under FAnalyzerLock and then runs it with the lock free; what
 * escapes the run goes to HandleEscaped, and OnTerminate is called last. FCancelPending keeps a
 * Cancel that comes before the analyzer exists, and Execute hands it on.
 */
#include "engine/run/analysis/zolcore_worker.h"

#include "engine/api/message_lines.h"
#include "engine/run/analysis/message_text.h"
#include "foundation/compiler_version.h"
#include "foundation/error_report.h"
#include "foundation/product_version.h"

namespace rux {

TZolcoreWorker::TZolcoreWorker(const TRuxAnalyzerOptions& Options, TParserCallback Callback,
                               std::uint8_t Compiler, std::string Configuration, std::string Path,
                               std::string OnlyReportedPath, bool QuickAnalysis)
    : FCallback(Callback), FCompiler(Compiler), FConfiguration(std::move(Configuration)),
      FOnlyReportedPath(std::move(OnlyReportedPath)),
      FOptions(std::make_unique<TRuxAnalyzerOptions>(Options)), FPath(std::move(Path)),
      FQuickAnalysis(QuickAnalysis) {}

void TZolcoreWorker::Cancel() {
    std::lock_guard lock(FAnalyzerLock);
    if (FAnalyzer)
        FAnalyzer->SetCancelled(true);
    else
        FCancelPending = true;
}

void TZolcoreWorker::HandleEscaped(const char* Message) noexcept {
    // Called inside the handler of the escaped exception: the report takes its call stack from it.
    const std::string compiler = [this]() {
        // If the name lookup raises, the report goes on with an empty name; an exception leaving
        // this noexcept method would end the process.
        try {
            return CompilerDisplayName(static_cast<TCompilerVersion>(FCompiler));
        } catch (...) {
            return std::string();
        }
    }();
    // The report file has its own try, so a failed write still lets the error line reach the host.
    try {
        std::string text = "Exception: ";
        text += Message;
        text += " for ";
        text += compiler;
        text += " in ";
        text += kRuxProductVersion;
        FReportPath = WriteUserErrorReport(text);
    } catch (...) {
        FReportPath.clear();
    }
    try {
        if (FCallback.Code != nullptr) FCallback.Code(FCallback.Data, NewMessageText(ErrorLine(Message)));
    } catch (...) {
        // Out of memory for the line itself: the host learns of the end when Analyze returns.
    }
}

void TZolcoreWorker::Execute() noexcept {
    try {
        {
            std::lock_guard lock(FAnalyzerLock);
            FAnalyzer = std::make_shared<TDelphiProjectAnalyzer>();
            if (FCancelPending) FAnalyzer->SetCancelled(true);
        }
        // Called without the lock, because Cancel needs it to reach FAnalyzer during the run.
        FAnalyzer->AnalyzeProject(*FOptions, FCallback, FCompiler, FConfiguration, FPath, FOnlyReportedPath,
                                  FQuickAnalysis);
    } catch (const std::exception& e) {
        HandleEscaped(e.what());
    } catch (...) {
        HandleEscaped("Unknown exception");
    }
    if (OnTerminate) {
        // An exception from the handler is dropped here, since Execute is noexcept.
        try {
            OnTerminate();
        } catch (...) {
        }
    }
}

} // namespace rux
