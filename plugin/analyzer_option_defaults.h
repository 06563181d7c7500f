// The plug-in's factory defaults of the options that reach the engine (the engine-relevant fields of
// TRuxOptions), and the options record that they make. The command-line host analyses with exactly
// these, as the plug-in does on a first start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/analyzer_options.h"

namespace rux {

inline constexpr bool kDefaultExcludeDelphiSource = true;
inline constexpr bool kDefaultShowImplLineNumber = true;
inline constexpr std::string_view kDefaultSubprogramDisplay = "subprogram";
inline constexpr std::string_view kDefaultSuppressedLineMarker = "DGXOFF";
inline constexpr bool kDefaultSuppressedLines = false;
inline constexpr TRuxThreadPriority kDefaultThreadPriority = TRuxThreadPriority::tLowest;
inline constexpr std::int64_t kDefaultConvReportSections = 0x787FFFFF;
inline constexpr std::int64_t kDefaultOptiReportSections = 0x7FF;
inline constexpr std::int64_t kDefaultReduReportSections = 0xFFFAAF;
inline constexpr std::int64_t kDefaultSWarnReportSections = 0x3FF;
inline constexpr std::int64_t kDefaultWarnReportSections = 0x7FFDF6EFFFFFF557;
inline constexpr std::int64_t kDefaultMemReportSections = 0x7F;
inline constexpr std::int64_t kDefaultCWarnReportSections = 0xFF;

// The default folder list of ExcludedDirs: the IDE's installation folder (IdeRoot) followed by "<+>";
// "<+>" alone when the folder is unknown.
std::string DefaultExcludedDirs(std::string_view IdeRoot);

// Every field of the record from the defaults; the IDE's folder is that of Delphi 12, read through the
// registry view. Text fields are zero beyond their terminator.
TRuxAnalyzerOptions DefaultAnalyzerOptions();

} // namespace rux
