// The engine library's whole outside interface: four functions with C linkage. Only these four names
// are exported (hidden visibility for everything else, and the version script exports.map).
#include "engine/api/engine_api.h"
#include "engine/run/analysis/engine_entry.h"

#define RUX_EXPORT extern "C" __attribute__((visibility("default")))

RUX_EXPORT void Analyze(const rux::TRuxAnalyzerOptions* Options, rux::TParserCallback Callback,
                        std::uint8_t Compiler, const char16_t* Configuration, const char16_t* Path,
                        const char16_t* OnlyReportedPath, std::uint8_t QuickAnalysis) {
    rux::EngineAnalyze(Options, Callback, Compiler, Configuration, Path, OnlyReportedPath, QuickAnalysis);
}

RUX_EXPORT void AnalyzeAnsi(const rux::TRuxAnalyzerOptions* Options, rux::TParserCallback Callback,
                            std::uint8_t Compiler, const char* Path, const char* OnlyReportedPath,
                            std::uint8_t QuickAnalysis) {
    rux::EngineAnalyzeAnsi(Options, Callback, Compiler, Path, OnlyReportedPath, QuickAnalysis);
}

RUX_EXPORT void Cancel() {
    rux::EngineCancel();
}

RUX_EXPORT void FreeString(char16_t* P) {
    rux::EngineFreeString(P);
}

// The exports must keep the signatures that the hosts bind.
static_assert(std::is_same_v<decltype(&Analyze), rux::TAnalyzeProc>);
static_assert(std::is_same_v<decltype(&AnalyzeAnsi), rux::TAnalyzeAnsiProc>);
static_assert(std::is_same_v<decltype(&Cancel), rux::TCancelProc>);
static_assert(std::is_same_v<decltype(&FreeString), rux::TFreeStringProc>);
