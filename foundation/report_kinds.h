// TDgxReport: the report kinds with their four-letter codes. The engine reads these codes after the
// suppression marker in source comments ("CONV24", "WARN" ...), so the codes are user input.
#pragma once

#include <cstdint>
#include <string_view>

namespace rux {

enum class TDgxReport : std::uint8_t {
    prNone,
    prContents,
    prStatus,
    prStrongWarnings,
    prWarnings,
    prOptimization,
    prMemory,
    prReduction,
    prConvention,
    prInconsistentCase,
    prPrefix,
    prNextGen,
    prTotals,
    prModuleTotals,
    prComplexity,
    prOOMetrics,
    prModules,
    prIdentifiers,
    prDupIdentifiers,
    prSimilarity,
    prLiteralStringsNumbers,
    prSubProgramIndex,
    prBinding,
    prThirdParty,
    prMostCalled,
    prCallTree,
    prCallIndex,
    prReverseCallTree,
    prException,
    prBriefCrossRef,
    prCrossRef,
    prCondSymbols,
    prDirectives,
    prTodo,
    prUsedOutside,
    prUses,
    prModuleCallTree,
    prHelp,
    prSearchedStrings,
    prMapFile,
    prClassIndex,
    prClassSummary,
    prClassHier,
    prClassOutsideField,
    prControlIndex,
    prControlAlignment,
    prControlSize,
    prControlTabOrder,
    prControlWarnings,
    prPropertyValue,
    prMissingProperty,
    prForm,
    prEvents,
    prClone,
    prmWarnings,
    prmOptimization,
    prmReduction,
    prmUses,
};
inline constexpr int kTDgxReportCount = 58;
static_assert(static_cast<int>(TDgxReport::prmUses) == kTDgxReportCount - 1);

// The four-letter code of a kind; empty for prNone and for a byte that names no kind.
std::string_view ReportKindCode(TDgxReport Kind);

// The kind whose code equals Code exactly (case-sensitive); prNone for any other text.
TDgxReport ReportKindOfCode(std::string_view Code);

} // namespace rux
