// What the prefix of a check code fixes: the category field of its issue lines, the section set of the
// options record that switches it, and the report kind under which a suppression marker names it. A
// check is its prefix and its number ("WARN" 47); the section of a check is that number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/analyzer_options.h"
#include "foundation/report_kinds.h"

namespace rux {

enum class TCheckPrefix : std::uint8_t { cpSTWA, cpWARN, cpMEMO, cpCOWA, cpCONV, cpOPTI, cpREDU };
inline constexpr int kTCheckPrefixCount = 7;

struct TCheckIdentity {
    TCheckPrefix Prefix;
    std::uint8_t Number;
};

// "STWA", "WARN", "MEMO", "COWA", "CONV", "OPTI", "REDU".
std::string_view CheckPrefixText(TCheckPrefix Prefix);
// The prefix followed by the number: "WARN47".
std::string CheckCodeText(TCheckIdentity Check);
// Reads a code such as "WARN47" (prefix in upper case, number 1 to 64); false for any other text.
bool ParseCheckCode(std::string_view Code, TCheckIdentity& Check);

// The first field of an issue line: 1 for the alerts (STWA, WARN, MEMO, COWA), 2 conventions,
// 3 optimizations, 4 reductions.
std::uint8_t IssueCategory(TCheckPrefix Prefix);
// prStrongWarnings, prWarnings, prMemory, prControlWarnings, prConvention, prOptimization, prReduction.
TDgxReport SuppressionReport(TCheckPrefix Prefix);
// The category switch of the options record that the prefix belongs to (AlertsEnabled for the alerts).
bool CategoryEnabled(const TRuxAnalyzerOptions& Options, TCheckPrefix Prefix);
// The check's bit in its section set (ReportSectionEnabled); the category switches are not consulted.
bool SectionEnabled(const TRuxAnalyzerOptions& Options, TCheckIdentity Check);
// The section set of the options record that holds the prefix's checks.
std::int64_t& SectionSet(TRuxAnalyzerOptions& Options, TCheckPrefix Prefix);

} // namespace rux
