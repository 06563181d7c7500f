// The expression-level checks that the analysis run selects (TExprReport): a non-empty selection makes
// the parser record expressions at all, and each check of the expression code runs only when its value
// is selected.
#pragma once

#include <cstdint>

namespace rux {

enum class TExprReport : std::uint8_t {
    rsSTWA4,
    rsSTWA5,
    rsSTWA7,
    rsWARN3,
    rsWARN4,
    rsWARN7,
    rsWARN8,
    rsWARN18,
    rsWARN40,
    rsWARN41,
    rsWARN46,
    rsWARN51,
    rsWARN52,
    rsWARN54,
    rsWARN58,
    rsWARN59,
    rsWARN60,
    rsWARN61,
    rsREDU19,
    rsREDU20,
    rsREDU21,
    rsREDU22,
    rsMEMO4,
    rsMEMO5,
    rsMEMO6,
    rsMEMO7,
    rsOPTI8,
    // The flow check that reads recorded expressions without processing them (the function-result
    // branch of WARN63): selected, it makes the parser record them.
    rsWARN63,
    // The check that asks how the routines its var arguments go to use their parameters (WARN5): the
    // paths of those routines take an assignment's source before its target only from the recorded
    // expressions.
    rsWARN5,
};
inline constexpr int kTExprReportCount = 29;
static_assert(static_cast<int>(TExprReport::rsWARN5) == kTExprReportCount - 1);

// A set of TExprReport in one 32-bit word, value n at bit n.
struct TExprSelectedReports {
    std::uint32_t Bits = 0;

    bool Contains(TExprReport r) const { return (Bits >> static_cast<unsigned>(r)) & 1u; }
    void Include(TExprReport r) { Bits |= 1u << static_cast<unsigned>(r); }
    void Exclude(TExprReport r) { Bits &= ~(1u << static_cast<unsigned>(r)); }
    bool Empty() const { return Bits == 0; }
    friend bool operator==(TExprSelectedReports, TExprSelectedReports) = default;
};

} // namespace rux
