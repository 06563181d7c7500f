#include "foundation/report_kinds.h"

#include <array>

namespace rux {

namespace {

constexpr std::array<std::string_view, kTDgxReportCount> kCodes = {
    "",     "CONT", "STAT", "STWA", "WARN", "OPTI", "MEMO", "REDU", "CONV", "INCA", "PREF", "NEXT",
    "TOTA", "MTOT", "COMP", "OOME", "MODU", "IDEN", "DUPI", "SIMI", "LSTR", "SUBI", "BIND", "THPA",
    "MOCA", "CTRE", "CIND", "RCTR", "EXCP", "BXRE", "XREF", "COND", "DIRE", "TODO", "UOUT", "USES",
    "MCTR", "HELP", "SEAR", "MAPF", "CLIX", "CLSU", "CLHI", "CLOF", "COIN", "COAL", "COSI", "COTA",
    "COWA", "PRVA", "MIPR", "FORM", "EVEN", "CLON", "MWAR", "MOPT", "MRED", "MUSE",
};

} // namespace

std::string_view ReportKindCode(TDgxReport Kind) {
    const auto i = static_cast<std::size_t>(Kind);
    return i < kCodes.size() ? kCodes[i] : std::string_view();
}

TDgxReport ReportKindOfCode(std::string_view Code) {
    if (Code.empty()) return TDgxReport::prNone;
    for (std::size_t i = 1; i < kCodes.size(); ++i)
        if (kCodes[i] == Code) return static_cast<TDgxReport>(i);
    return TDgxReport::prNone;
}

} // namespace rux
