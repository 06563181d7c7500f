// TZolcoreWorker (unit Torvane.Zolcore.Worker): one accepted analysis. It keeps copies of all arguments,
// runs the project analyzer on the caller's thread and turns whatever escapes the analyzer into an
// exception report file and an error line, so that every run ends with exactly one last line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/api/parser_callback.h"
#include "engine/run/analysis/project_analyzer.h"
#include "foundation/analyzer_options.h"

namespace rux {

class TZolcoreWorker {
public:
    // Compiler is the host's byte, checked by the analyzer.
    TZolcoreWorker(const TRuxAnalyzerOptions& Options, TParserCallback Callback, std::uint8_t Compiler,
                   std::string Configuration, std::string Path, std::string OnlyReportedPath,
                   bool QuickAnalysis);
    TZolcoreWorker(const TZolcoreWorker&) = delete;
    TZolcoreWorker& operator=(const TZolcoreWorker&) = delete;

    // Runs the analysis; never raises. Ends with the terminate notification.
    void Execute() noexcept;
    // Marks the analysis cancelled, also when it has not started yet or has ended.
    void Cancel();

    std::function<void()> OnTerminate;

    const std::string& Configuration() const { return FConfiguration; }
    // The path of the exception report that the last failure wrote; empty when none was written.
    const std::string& ReportPath() const { return FReportPath; }

private:
    void HandleEscaped(const char* Message) noexcept;

    std::mutex FAnalyzerLock; // guards FAnalyzer and FCancelPending against a Cancel from another thread
    IDelphiProjectAnalyzer FAnalyzer;
    bool FCancelPending = false;
    TParserCallback FCallback;
    std::uint8_t FCompiler;
    std::string FConfiguration;
    std::string FOnlyReportedPath;
    std::unique_ptr<TRuxAnalyzerOptions> FOptions;
    std::string FPath;
    bool FQuickAnalysis;
    std::string FReportPath;
};

} // namespace rux
