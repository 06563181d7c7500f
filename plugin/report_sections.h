// The report-section catalogue (unit PReportGlobals of the plug-in): every check that the options can
// select, with its code, its title as the options dialog shows it and whether a new user has it on, in
// the order of the dialog's lists. A section's selection is one bit of one of the seven 64-bit section
// sets: section n of a set is bit n-1. The engine sends a finding's code in its message line; the codes
// here are the same codes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/analyzer_options.h"

namespace rux {

inline constexpr int kReportSectionCount = 154;
inline constexpr int kAlertSectionCount = 88;

struct TReportSection {
    std::string_view Code;  // "WARN40"
    std::string_view Title; // "subprogram" in it takes the user's wording (SectionTitle)
    bool Default;           // selected in the factory settings
    std::uint8_t Category;  // 0 alerts, 1 conventions, 2 optimizations, 3 reductions
    std::uint8_t Index;     // 1-based within the category (alerts 1 to 88)
    std::uint8_t AlertKind; // 1 strong warnings, 2 warnings, 3 memory, 4 form controls; 0 outside alerts
    std::uint8_t Section;   // the number in the code: bit Section-1 of its set

    std::string_view Prefix() const { return Code.substr(0, 4); }
};

// All sections in catalogue order: the 88 alerts (STWA, WARN, MEMO, COWA), then CONV, OPTI, REDU.
std::span<const TReportSection> ReportSections();
// The sections of one category in order; empty for a category above 3.
std::span<const TReportSection> CategorySections(std::uint8_t Category);
// The section with this code, ignoring ASCII case ("warn37"); null for any other text.
const TReportSection* ReportSectionByCode(std::string_view Code);
// Whether Prefix is one of the seven section prefixes (STWA, WARN, MEMO, COWA, CONV, OPTI, REDU),
// ignoring ASCII case.
bool IsReportSectionPrefix(std::string_view Prefix);

// 88, 31, 11 or 24 for the categories 0 to 3; 0 for any other value.
int SectionCount(std::uint8_t Category);
// The caption of entry Section (1-based) of Category: the title with the user's wording for
// "subprogram", preceded by the code and ": " when ShowCode is set; empty outside the catalogue.
std::string SectionTitle(std::uint8_t Category, int Section, bool ShowCode, std::string_view Wording);
// "Alerts", "Conventions", "Optimizations", "Reductions"; empty for any other value.
std::string_view CategoryName(std::uint8_t Category);

// Bits with bit (N and 63) set, N counted from 0.
constexpr std::int64_t SetSetBit(std::uint8_t N, std::int64_t Bits) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(Bits) | (std::uint64_t{1} << (N & 63u)));
}

// The set that holds a section's bit, in any record with the seven sets under their usual names (the
// plug-in's options, the engine's options record).
template <typename TSets> auto& SectionSetOf(TSets& Sets, const TReportSection& S) {
    switch (S.Category) {
    case kSectionCategoryConventions:
        return Sets.ConvReportSections;
    case kSectionCategoryOptimizations:
        return Sets.OptiReportSections;
    case kSectionCategoryReductions:
        return Sets.ReduReportSections;
    default:
        break;
    }
    switch (S.AlertKind) {
    case kAlertKindStrongWarnings:
        return Sets.SWarnReportSections;
    case kAlertKindWarnings:
        return Sets.WarnReportSections;
    case kAlertKindMemory:
        return Sets.MemReportSections;
    default:
        return Sets.CWarnReportSections;
    }
}

template <typename TSets> bool IsSectionSelected(const TSets& Sets, const TReportSection& S) {
    return ReportSectionEnabledIn(Sets, S.Category, S.Section, S.AlertKind);
}

template <typename TSets> void SelectSection(TSets& Sets, const TReportSection& S, bool Selected) {
    std::int64_t& set = SectionSetOf(Sets, S);
    const std::uint64_t bit = std::uint64_t{1} << ((S.Section - 1) & 63u);
    set = static_cast<std::int64_t>(Selected ? static_cast<std::uint64_t>(set) | bit
                                             : static_cast<std::uint64_t>(set) & ~bit);
}

// The factory value of each set: the bits of the sections whose Default is set.
struct TDefaultSectionSets {
    std::int64_t ConvReportSections = 0;
    std::int64_t OptiReportSections = 0;
    std::int64_t ReduReportSections = 0;
    std::int64_t SWarnReportSections = 0;
    std::int64_t WarnReportSections = 0;
    std::int64_t MemReportSections = 0;
    std::int64_t CWarnReportSections = 0;
};
const TDefaultSectionSets& DefaultSectionSets();

// Sets every set to its factory value.
template <typename TSets> void SelectDefaultSections(TSets& Sets) {
    const TDefaultSectionSets& d = DefaultSectionSets();
    Sets.ConvReportSections = d.ConvReportSections;
    Sets.OptiReportSections = d.OptiReportSections;
    Sets.ReduReportSections = d.ReduReportSections;
    Sets.SWarnReportSections = d.SWarnReportSections;
    Sets.WarnReportSections = d.WarnReportSections;
    Sets.MemReportSections = d.MemReportSections;
    Sets.CWarnReportSections = d.CWarnReportSections;
}

// Whether the engine has a check that reports the section (every one but REDU23).
bool IsSectionReportedByEngine(const TReportSection& S);

} // namespace rux
