#include "plugin/analyzer_option_defaults.h"

#include <cstring>

#include "foundation/ide_environment.h"

namespace rux {

std::string DefaultExcludedDirs(std::string_view IdeRoot) {
    return std::string(IdeRoot) + "<+>";
}

TRuxAnalyzerOptions DefaultAnalyzerOptions() {
    TRuxAnalyzerOptions o;
    std::memset(&o, 0, sizeof(o));
    SetRuxTextUtf8(o.ExcludedDirs, DefaultExcludedDirs(IdeRootDir(TCompilerVersion::D12Win64)));
    o.ExcludeDelphiSource = kDefaultExcludeDelphiSource;
    SetRuxTextUtf8(o.IFExpressions, "");
    o.ShowImplLineNumber = kDefaultShowImplLineNumber;
    SetRuxTextUtf8(o.SubprogramDisplay, kDefaultSubprogramDisplay);
    SetRuxTextUtf8(o.SuppressedLineMarker, kDefaultSuppressedLineMarker);
    o.SuppressedLines = kDefaultSuppressedLines;
    o.ThreadPriority = kDefaultThreadPriority;
    o.ConvReportSections = kDefaultConvReportSections;
    o.CWarnReportSections = kDefaultCWarnReportSections;
    o.MemReportSections = kDefaultMemReportSections;
    o.OptiReportSections = kDefaultOptiReportSections;
    o.ReduReportSections = kDefaultReduReportSections;
    o.SWarnReportSections = kDefaultSWarnReportSections;
    o.WarnReportSections = kDefaultWarnReportSections;
    o.AlertsEnabled = true;
    o.ConventionsEnabled = true;
    o.OptimizationsEnabled = true;
    o.ReductionsEnabled = true;
    return o;
}

} // namespace rux
