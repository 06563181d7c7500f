// TRuxOptions (unit PReportGlobals of the plug-in): every option a user keeps, as one value record.
// The options handler holds it and stores it in the options file; the rest of the plug-in works on
// copies. Only the engine-relevant fields reach the engine, through FillAnalyzerOptions.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/analyzer_options.h"
#include "foundation/enum_set.h"

namespace rux {

// Where an analysis runs; one byte.
enum class TRuxRunningMode : std::uint8_t {
    rmDLL,                  // inside the host's process
    rmExternal32IfNonQuick, // quick analyses in process, all others through the 32-bit runner
    rmExternal64IfNonQuick, // the same with the 64-bit runner
    rmExternal32Always,     // always through the 32-bit runner
    rmExternal64Always,     // always through the 64-bit runner
};
inline constexpr int kTRuxRunningModeCount = 5;
static_assert(static_cast<int>(TRuxRunningMode::rmExternal64Always) == 4);

// A colour of the class library: low byte red, then green, then blue ($FF0000 is blue).
using TColor = std::int32_t;

// The text style of one kind of message-view line (Normal, Conv, Opti, Redu, Alert). In the options
// file each field is the group's word followed by the field's name: NormalBackColor ... AlertUnderline.
struct TRuxDisplayGroup {
    TColor BackColor = 0xFFFFFF;
    bool Bold = false;
    std::string FontName = "Tahoma";
    TColor ForeColor = 0;
    bool Italic = false;
    std::int32_t Size = 8;
    bool StrikeOut = false;
    bool Underline = false;

    friend bool operator==(const TRuxDisplayGroup&, const TRuxDisplayGroup&) = default;
};

// The record's 74 fields, in their order; texts are UTF-8. The initial values are the factory values
// except the two that depend on the build and the machine (ExcludedDirs and RunningMode): take a new
// record from DefaultOptions (analyzer_option_defaults.h).
struct TRuxOptions {
    bool InformNewVersions = true;
    std::string LastInformedVersion;
    bool RemoveParserMessages = true;
    bool ShowToolbar = true;
    TRuxRunningMode RunningMode = TRuxRunningMode::rmExternal32Always;
    TRuxThreadPriority ThreadPriority = TRuxThreadPriority::tLowest;
    std::string ShortCutAnalyzeProject;
    std::string ShortCutAnalyzeModule;
    std::string ShortCutQuickAnalysis;
    std::string ShortCutStop;
    std::string ExcludedDirs = "<+>";
    bool ExcludeDelphiSource = true;
    std::string IFExpressions;
    bool ShowImplLineNumber = true;
    bool ShowDgxReportPrefix = true;
    bool ShowRuxPrefix = true;
    std::string SubprogramDisplay = "subprogram";
    std::string SuppressedLineMarker = "DGXOFF";
    bool SuppressedLines = false;
    std::int64_t ConvReportSections = 0x787FFFFF;
    std::int64_t OptiReportSections = 0x7FF;
    std::int64_t ReduReportSections = 0xFFFAAF;
    std::int64_t SWarnReportSections = 0x3FF;
    std::int64_t WarnReportSections = 0x7FFDF6EFFFFFF557;
    std::int64_t MemReportSections = 0x7F;
    std::int64_t CWarnReportSections = 0xFF;
    std::string PrefixCONV24;
    std::string PrefixCONV25;
    std::string PrefixCONV26;
    std::string PrefixCONV27;
    bool AlertsEnabled = true;
    bool ConventionsEnabled = true;
    bool OptimizationsEnabled = true;
    bool ReductionsEnabled = true;
    TRuxDisplayGroup Normal{0xFFFFFF, true, "Tahoma", 0, false, 8, false, false};
    TRuxDisplayGroup Conv{0xFFFFFF, false, "Tahoma", 0xFF0000, false, 8, false, false};
    TRuxDisplayGroup Opti{0xFFFFFF, false, "Tahoma", 0, false, 8, false, false};
    TRuxDisplayGroup Redu{0xFFFFFF, false, "Tahoma", 0x8000, false, 8, false, false};
    TRuxDisplayGroup Alert{0xFFFFFF, false, "Tahoma", 0xFF, false, 8, false, false};

    friend bool operator==(const TRuxOptions&, const TRuxOptions&) = default;
};

// True when at least one switched-on category has a section selected.
bool AnyRunnableItems(const TRuxOptions& Options);

// The class library's font styles, and their four flags in a display group.
enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = EnumSet<TFontStyle, 4>;
TFontStyles FlagsToFontStyle(bool Bold, bool Italic, bool StrikeOut, bool Underline);
void FontStyleToFlags(const TFontStyles& Style, bool& Bold, bool& Italic, bool& StrikeOut, bool& Underline);

} // namespace rux
