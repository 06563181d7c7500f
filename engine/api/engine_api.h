// The engine library's four exports as the hosts see them: their signatures and export names. This is a
// C++ header that declares a C ABI: the exports have C linkage and take only plain records, pointers and
// integers (the options record, the callback's two words, UTF-16 and UTF-8 texts), so a host in any
// language can call them, but the header itself is compiled as C++ only. The plug-in's binding, the
// runner and the command-line host bind the entry points by these names.
#pragma once

#include <cstdint>

#include "engine/api/parser_callback.h"
#include "foundation/analyzer_options.h"

namespace rux {

extern "C" {

// Options is only read (the engine copies it); Compiler is a TCompilerVersion ordinal; Configuration
// and OnlyReportedPath may be null; QuickAnalysis is 0 or 1. Returns when the run's last line (end line
// or error line) has been handed to the callback, or at once after "Busy".
using TAnalyzeProc = void (*)(const TRuxAnalyzerOptions* Options, TParserCallback Callback,
                              std::uint8_t Compiler, const char16_t* Configuration, const char16_t* Path,
                              const char16_t* OnlyReportedPath, std::uint8_t QuickAnalysis);
// The same with 8-bit paths (UTF-8 on this platform) and no configuration.
using TAnalyzeAnsiProc = void (*)(const TRuxAnalyzerOptions* Options, TParserCallback Callback,
                                  std::uint8_t Compiler, const char* Path, const char* OnlyReportedPath,
                                  std::uint8_t QuickAnalysis);
using TCancelProc = void (*)();
using TFreeStringProc = void (*)(char16_t* P);

} // extern "C"

inline constexpr const char* kAnalyzeExportName = "Analyze";
inline constexpr const char* kAnalyzeAnsiExportName = "AnalyzeAnsi";
inline constexpr const char* kCancelExportName = "Cancel";
inline constexpr const char* kFreeStringExportName = "FreeString";

// The engine library's file name for this build's bitness; hosts look for it only in their own folder.
inline constexpr const char* kEngineLibraryFileName =
    sizeof(void*) == 8 ? "Torvane.Zolcore64.so" : "Torvane.Zolcore32.so";

} // namespace rux
