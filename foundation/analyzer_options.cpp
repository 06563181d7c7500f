#include "foundation/analyzer_options.h"

namespace rux {

TRuxThreadPriority ThreadPriorityOrNormal(TRuxThreadPriority value) {
    return static_cast<int>(value) < kTRuxThreadPriorityCount ? value : TRuxThreadPriority::tNormal;
}

bool ReportSectionEnabled(const TRuxAnalyzerOptions& Options, std::uint8_t Category, std::uint8_t Section,
                          std::uint8_t AlertKind) {
    return ReportSectionEnabledIn(Options, Category, Section, AlertKind);
}

} // namespace rux
