/*
 * Small helpers that clamp a priority, cut UTF-16 text and forward a report section query.
 */
#include "foundation/analyzer_options.h"

namespace rux {

TRuxThreadPriority ThreadPriorityOrNormal(TRuxThreadPriority value) {
    return static_cast<int>(value) < kTRuxThreadPriorityCount ? value : TRuxThreadPriority::tNormal;
}

std::size_t RuxTextCutLength(std::u16string_view Text, std::size_t Capacity) {
    if (Text.size() <= Capacity) return Text.size();
    const char16_t last = Capacity > 0 ? Text[Capacity - 1] : 0;
    // A cut must not split a surrogate pair: with Capacity 5 and a high surrogate at index 4, the
    // answer is 4.
    return last >= 0xD800 && last <= 0xDBFF ? Capacity - 1 : Capacity;
}

bool ReportSectionEnabled(const TRuxAnalyzerOptions& Options, std::uint8_t Category, std::uint8_t Section,
                          std::uint8_t AlertKind) {
    return ReportSectionEnabledIn(Options, Category, Section, AlertKind);
}

} // namespace rux
