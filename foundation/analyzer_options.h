// TRuxAnalyzerOptions (unit PReportGlobals): the options record that every host hands to the engine's
// Analyze export and that the plug-in copies byte for byte through shared memory to the runner. It is
// a wire format: the layout below is identical in the x86 and x64 builds (17,240 bytes), every offset
// and pad byte is fixed, and nothing here may change without changing every host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/platform/text_encoding.h"

namespace rux {

// A zero-terminated UTF-16 text of at most 4,096 (64) characters. The units after the terminator are
// undefined, and a host may even leave the terminator out: read through RuxTextView, never directly.
inline constexpr std::size_t kRuxLongStringChars = 4096;
inline constexpr std::size_t kRuxShortStringChars = 64;
using TRuxLongString = std::array<char16_t, kRuxLongStringChars + 1>;
using TRuxShortString = std::array<char16_t, kRuxShortStringChars + 1>;
static_assert(sizeof(TRuxLongString) == 8194);
static_assert(sizeof(TRuxShortString) == 130);

// A Delphi Boolean as the host writes it: one byte, 0 false, anything else true. A plain bool would
// make a stray byte value from a host undefined behaviour on load.
struct TRuxBoolean {
    std::uint8_t Raw;

    TRuxBoolean() = default;
    constexpr TRuxBoolean(bool value) : Raw(value ? 1 : 0) {}
    constexpr operator bool() const { return Raw != 0; }
};
static_assert(sizeof(TRuxBoolean) == 1 && alignof(TRuxBoolean) == 1);

// The worker's thread priority; one byte. A host may store any byte here: use ThreadPriorityOrNormal.
enum class TRuxThreadPriority : std::uint8_t {
    tLowest,
    tLower,
    tNormal,
    tHigher,
    tHighest,
};
inline constexpr int kTRuxThreadPriorityCount = 5;
static_assert(static_cast<int>(TRuxThreadPriority::tHighest) == 4);

// The priority the record asks for, tNormal when its byte names no priority.
TRuxThreadPriority ThreadPriorityOrNormal(TRuxThreadPriority value);

// The 64-bit section sets are aligned to 8 explicitly: on i386 an int64_t inside a struct is aligned to
// 4 only, and the record must have one layout for both bitnesses.
struct TRuxAnalyzerOptions {
    TRuxLongString ExcludedDirs;
    TRuxBoolean ExcludeDelphiSource;
    std::uint8_t Pad8195;
    TRuxLongString IFExpressions;
    TRuxBoolean ShowImplLineNumber;
    std::uint8_t Pad16391;
    TRuxShortString SubprogramDisplay;
    TRuxShortString SuppressedLineMarker;
    TRuxBoolean SuppressedLines;
    TRuxThreadPriority ThreadPriority;
    std::array<std::uint8_t, 2> Pad16654;
    alignas(8) std::int64_t ConvReportSections;
    alignas(8) std::int64_t CWarnReportSections;
    alignas(8) std::int64_t MemReportSections;
    alignas(8) std::int64_t OptiReportSections;
    alignas(8) std::int64_t ReduReportSections;
    alignas(8) std::int64_t SWarnReportSections;
    alignas(8) std::int64_t WarnReportSections;
    TRuxShortString PrefixCONV24;
    TRuxShortString PrefixCONV25;
    TRuxShortString PrefixCONV26;
    TRuxShortString PrefixCONV27;
    TRuxBoolean AlertsEnabled;
    TRuxBoolean ConventionsEnabled;
    TRuxBoolean OptimizationsEnabled;
    TRuxBoolean ReductionsEnabled;
    std::array<std::uint8_t, 4> Pad17236;
};

static_assert(sizeof(TRuxAnalyzerOptions) == 17240);
static_assert(alignof(TRuxAnalyzerOptions) == 8);
static_assert(offsetof(TRuxAnalyzerOptions, ExcludedDirs) == 0);
static_assert(offsetof(TRuxAnalyzerOptions, ExcludeDelphiSource) == 8194);
static_assert(offsetof(TRuxAnalyzerOptions, Pad8195) == 8195);
static_assert(offsetof(TRuxAnalyzerOptions, IFExpressions) == 8196);
static_assert(offsetof(TRuxAnalyzerOptions, ShowImplLineNumber) == 16390);
static_assert(offsetof(TRuxAnalyzerOptions, Pad16391) == 16391);
static_assert(offsetof(TRuxAnalyzerOptions, SubprogramDisplay) == 16392);
static_assert(offsetof(TRuxAnalyzerOptions, SuppressedLineMarker) == 16522);
static_assert(offsetof(TRuxAnalyzerOptions, SuppressedLines) == 16652);
static_assert(offsetof(TRuxAnalyzerOptions, ThreadPriority) == 16653);
static_assert(offsetof(TRuxAnalyzerOptions, Pad16654) == 16654);
static_assert(offsetof(TRuxAnalyzerOptions, ConvReportSections) == 16656);
static_assert(offsetof(TRuxAnalyzerOptions, CWarnReportSections) == 16664);
static_assert(offsetof(TRuxAnalyzerOptions, MemReportSections) == 16672);
static_assert(offsetof(TRuxAnalyzerOptions, OptiReportSections) == 16680);
static_assert(offsetof(TRuxAnalyzerOptions, ReduReportSections) == 16688);
static_assert(offsetof(TRuxAnalyzerOptions, SWarnReportSections) == 16696);
static_assert(offsetof(TRuxAnalyzerOptions, WarnReportSections) == 16704);
static_assert(offsetof(TRuxAnalyzerOptions, PrefixCONV24) == 16712);
static_assert(offsetof(TRuxAnalyzerOptions, PrefixCONV25) == 16842);
static_assert(offsetof(TRuxAnalyzerOptions, PrefixCONV26) == 16972);
static_assert(offsetof(TRuxAnalyzerOptions, PrefixCONV27) == 17102);
static_assert(offsetof(TRuxAnalyzerOptions, AlertsEnabled) == 17232);
static_assert(offsetof(TRuxAnalyzerOptions, ConventionsEnabled) == 17233);
static_assert(offsetof(TRuxAnalyzerOptions, OptimizationsEnabled) == 17234);
static_assert(offsetof(TRuxAnalyzerOptions, ReductionsEnabled) == 17235);
static_assert(offsetof(TRuxAnalyzerOptions, Pad17236) == 17236);

// The record is copied with memcpy into and out of shared memory.
static_assert(std::is_trivially_copyable_v<TRuxAnalyzerOptions>);
static_assert(std::is_standard_layout_v<TRuxAnalyzerOptions>);

// The text of a fixed text field: up to its first zero unit, and never beyond the field's 4,096 (64)
// characters, even when the host left the terminator out.
template <std::size_t N> constexpr std::u16string_view RuxTextView(const std::array<char16_t, N>& field) {
    std::size_t n = 0;
    while (n < N - 1 && field[n] != 0)
        ++n;
    return std::u16string_view(field.data(), n);
}

template <std::size_t N> std::u16string RuxText(const std::array<char16_t, N>& field) {
    return std::u16string(RuxTextView(field));
}

// How many units of Text a field of Capacity characters keeps: all of them when they fit, else Capacity
// or, when that would split a surrogate pair, one less.
std::size_t RuxTextCutLength(std::u16string_view Text, std::size_t Capacity);

// Stores at most 4,096 (64) units of text and always the terminator; the units after it are zeroed so
// that a record holds no stale bytes when it goes into shared memory. A text that is too long is cut at
// the capacity, one unit shorter when the cut would split a surrogate pair. Returns false when text was
// cut.
template <std::size_t N> bool SetRuxText(std::array<char16_t, N>& field, std::u16string_view text) {
    const std::size_t n = RuxTextCutLength(text, N - 1);
    std::size_t i = 0;
    for (; i < n; ++i)
        field[i] = text[i];
    for (; i < N; ++i)
        field[i] = 0;
    return n == text.size();
}

// The same for the engine's UTF-8 texts; lone surrogates from a host read as U+FFFD.
template <std::size_t N> std::string RuxTextUtf8(const std::array<char16_t, N>& field) {
    return Utf16ToUtf8(RuxTextView(field));
}

template <std::size_t N> bool SetRuxTextUtf8(std::array<char16_t, N>& field, std::string_view utf8) {
    return SetRuxText(field, Utf8ToUtf16(utf8));
}

// Test of a 64-bit section set: bit N-1 of Bits, the bit index taken modulo 64 (N 1 to 64 tests bits
// 0 to 63; N 0 tests bit 63).
constexpr bool InSet64(std::uint8_t N, std::int64_t Bits) {
    const unsigned bit = static_cast<unsigned>(N - 1) & 63u;
    return ((static_cast<std::uint64_t>(Bits) >> bit) & 1u) != 0;
}

// Section categories and, within category 0, the alert kinds, as ReportSectionEnabled takes them.
// (The category field of a finding line counts differently: 1 alert to 4 reduction.)
inline constexpr std::uint8_t kSectionCategoryAlerts = 0;
inline constexpr std::uint8_t kSectionCategoryConventions = 1;
inline constexpr std::uint8_t kSectionCategoryOptimizations = 2;
inline constexpr std::uint8_t kSectionCategoryReductions = 3;
inline constexpr std::uint8_t kAlertKindStrongWarnings = 1;
inline constexpr std::uint8_t kAlertKindWarnings = 2;
inline constexpr std::uint8_t kAlertKindMemory = 3;
inline constexpr std::uint8_t kAlertKindControlWarnings = 4;

// Whether check number Section of a category (and, for alerts, kind) is switched on in any record that
// carries the seven section sets under their usual names: the engine's options record, and the
// plug-in's own options, which apply the same rule. The category switches are not consulted.
template <typename TSets>
constexpr bool ReportSectionEnabledIn(const TSets& sets, std::uint8_t Category, std::uint8_t Section,
                                      std::uint8_t AlertKind) {
    switch (Category) {
    case kSectionCategoryAlerts:
        switch (AlertKind) {
        case kAlertKindStrongWarnings:
            return InSet64(Section, sets.SWarnReportSections);
        case kAlertKindWarnings:
            return InSet64(Section, sets.WarnReportSections);
        case kAlertKindMemory:
            return InSet64(Section, sets.MemReportSections);
        case kAlertKindControlWarnings:
            return InSet64(Section, sets.CWarnReportSections);
        default:
            return false;
        }
    case kSectionCategoryConventions:
        return InSet64(Section, sets.ConvReportSections);
    case kSectionCategoryOptimizations:
        return InSet64(Section, sets.OptiReportSections);
    case kSectionCategoryReductions:
        return InSet64(Section, sets.ReduReportSections);
    default:
        return false;
    }
}

bool ReportSectionEnabled(const TRuxAnalyzerOptions& Options, std::uint8_t Category, std::uint8_t Section,
                          std::uint8_t AlertKind);

} // namespace rux
