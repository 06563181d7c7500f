/*
 * Tells whether the options leave an analysis anything to do, and converts the four font flags to
 * a style set and back.
 */
#include "plugin/rux_options.h"

namespace rux {

bool AnyRunnableItems(const TRuxOptions& Options) {
    // A category counts only when switched on with a nonzero set: AlertsEnabled false with
    // WarnReportSections 1 adds nothing.
    return (Options.AlertsEnabled && (Options.SWarnReportSections != 0 || Options.WarnReportSections != 0 ||
                                      Options.MemReportSections != 0 || Options.CWarnReportSections != 0)) ||
           (Options.ConventionsEnabled && Options.ConvReportSections != 0) ||
           (Options.OptimizationsEnabled && Options.OptiReportSections != 0) ||
           (Options.ReductionsEnabled && Options.ReduReportSections != 0);
}

// StrikeOut comes before Underline, the reverse of TFontStyle; four bools swapped by a caller
// still compile.
TFontStyles FlagsToFontStyle(bool Bold, bool Italic, bool StrikeOut, bool Underline) {
    TFontStyles style;
    style.Set(TFontStyle::fsBold, Bold);
    style.Set(TFontStyle::fsItalic, Italic);
    style.Set(TFontStyle::fsStrikeOut, StrikeOut);
    style.Set(TFontStyle::fsUnderline, Underline);
    return style;
}

void FontStyleToFlags(const TFontStyles& Style, bool& Bold, bool& Italic, bool& StrikeOut, bool& Underline) {
    Bold = Style.Contains(TFontStyle::fsBold);
    Italic = Style.Contains(TFontStyle::fsItalic);
    StrikeOut = Style.Contains(TFontStyle::fsStrikeOut);
    Underline = Style.Contains(TFontStyle::fsUnderline);
}

} // namespace rux
