/*
 * One constant table, a row per prefix, answers the questions about a check's prefix: its text,
 * issue category, suppression report and section category. The small functions look their row up
 * through Facts and return a field of it or pass it on to the options. Only SectionSet chooses by
 * the prefix itself, so a new prefix needs both a table row and a case there.
 */
#include "engine/checks/check_identity.h"

#include <array>
#include <charconv>

namespace rux {

namespace {

struct TPrefixFacts {
    std::string_view Text;
    std::uint8_t Category;
    TDgxReport Report;
    std::uint8_t SectionCategory;
    // Tells the four alert prefixes apart, since they share one section category; 0 in the other
    // rows.
    std::uint8_t AlertKind;
};

// The rows must stand in the order of the enumerators: Facts indexes by the enumerator's value,
// and ParseCheckCode casts a row index back to the prefix.
constexpr std::array<TPrefixFacts, kTCheckPrefixCount> kPrefixes{{
    {"STWA", 1, TDgxReport::prStrongWarnings, kSectionCategoryAlerts, kAlertKindStrongWarnings},
    {"WARN", 1, TDgxReport::prWarnings, kSectionCategoryAlerts, kAlertKindWarnings},
    {"MEMO", 1, TDgxReport::prMemory, kSectionCategoryAlerts, kAlertKindMemory},
    {"COWA", 1, TDgxReport::prControlWarnings, kSectionCategoryAlerts, kAlertKindControlWarnings},
    {"CONV", 2, TDgxReport::prConvention, kSectionCategoryConventions, 0},
    {"OPTI", 3, TDgxReport::prOptimization, kSectionCategoryOptimizations, 0},
    {"REDU", 4, TDgxReport::prReduction, kSectionCategoryReductions, 0},
}};

const TPrefixFacts& Facts(TCheckPrefix Prefix) {
    return kPrefixes[static_cast<std::size_t>(Prefix)];
}

} // namespace

std::string_view CheckPrefixText(TCheckPrefix Prefix) {
    return Facts(Prefix).Text;
}

std::string CheckCodeText(TCheckIdentity Check) {
    std::string code(CheckPrefixText(Check.Prefix));
    code += std::to_string(Check.Number);
    return code;
}

bool ParseCheckCode(std::string_view Code, TCheckIdentity& Check) {
    // Four letters and one or two digits; this also guarantees that digits[0] below exists.
    if (Code.size() < 5 || Code.size() > 6) return false;
    for (std::size_t p = 0; p < kPrefixes.size(); ++p) {
        if (Code.substr(0, 4) != kPrefixes[p].Text) continue;
        const std::string_view digits = Code.substr(4);
        // No leading zero, so a check has a single spelling: "WARN7" is read, "WARN07" is not.
        if (digits[0] == '0') return false;
        unsigned n = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // from_chars stops at the first character that is no digit: "WARN4x" gives 4 with end
        // before the x, and is refused. Check is written only on success.
        if (error != std::errc() || end != digits.data() + digits.size() || n < 1 || n > 64) return false;
        Check = {static_cast<TCheckPrefix>(p), static_cast<std::uint8_t>(n)};
        return true;
    }
    return false;
}

std::uint8_t IssueCategory(TCheckPrefix Prefix) {
    return Facts(Prefix).Category;
}

TDgxReport SuppressionReport(TCheckPrefix Prefix) {
    return Facts(Prefix).Report;
}

bool CategoryEnabled(const TRuxAnalyzerOptions& Options, TCheckPrefix Prefix) {
    switch (Facts(Prefix).SectionCategory) {
    case kSectionCategoryAlerts:
        return Options.AlertsEnabled;
    case kSectionCategoryConventions:
        return Options.ConventionsEnabled;
    case kSectionCategoryOptimizations:
        return Options.OptimizationsEnabled;
    default:
        return Options.ReductionsEnabled;
    }
}

bool SectionEnabled(const TRuxAnalyzerOptions& Options, TCheckIdentity Check) {
    const TPrefixFacts& facts = Facts(Check.Prefix);
    return ReportSectionEnabled(Options, facts.SectionCategory, Check.Number, facts.AlertKind);
}

// The result refers into Options, so assigning to it changes the record.
std::int64_t& SectionSet(TRuxAnalyzerOptions& Options, TCheckPrefix Prefix) {
    switch (Prefix) {
    case TCheckPrefix::cpSTWA:
        return Options.SWarnReportSections;
    case TCheckPrefix::cpWARN:
        return Options.WarnReportSections;
    case TCheckPrefix::cpMEMO:
        return Options.MemReportSections;
    case TCheckPrefix::cpCOWA:
        return Options.CWarnReportSections;
    case TCheckPrefix::cpCONV:
        return Options.ConvReportSections;
    case TCheckPrefix::cpOPTI:
        return Options.OptiReportSections;
    case TCheckPrefix::cpREDU:
        break;
    }
    return Options.ReduReportSections;
}

} // namespace rux
