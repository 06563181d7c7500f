// The engine's entry points behind the four C exports: one analysis at a time per process (the busy
// flag), the worker of the latest run for Cancel, and the release of message texts. Nothing escapes
// them, and the busy flag is cleared whatever ends a run.
#pragma once

#include <cstdint>

#include "engine/api/parser_callback.h"
#include "foundation/analyzer_options.h"

namespace rux {

// Texts read from a host stop at this many units even without a terminator: no path or configuration
// name is that long, and a missing terminator must not make the engine read on without end.
inline constexpr std::size_t kMaxHostTextUnits = 32767;

void EngineAnalyze(const TRuxAnalyzerOptions* Options, TParserCallback Callback, std::uint8_t Compiler,
                   const char16_t* Configuration, const char16_t* Path, const char16_t* OnlyReportedPath,
                   std::uint8_t QuickAnalysis) noexcept;
void EngineAnalyzeAnsi(const TRuxAnalyzerOptions* Options, TParserCallback Callback, std::uint8_t Compiler,
                       const char* Path, const char* OnlyReportedPath, std::uint8_t QuickAnalysis) noexcept;
void EngineCancel() noexcept;
void EngineFreeString(char16_t* P) noexcept;

// Whether an analysis is running in this process.
bool EngineBusy() noexcept;

} // namespace rux
