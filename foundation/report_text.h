// Small helpers of the report texts and ranges that the engine's checks share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rux {

// Text with every "subprogram" replaced by Word and then every "Subprogram" by Word with its first
// character upper-cased (ASCII letters only), both case-sensitive and everywhere, also inside longer
// words ("subprograms"). With an empty Word the text comes back unchanged. Texts are UTF-8.
std::string ReplaceSubprogramWord(std::string_view Text, std::string_view Word);

// Whether the range Lo..Hi lies within OuterLo..OuterHi, both ends included; an overlap is not enough.
constexpr bool IsRangeInside(std::int32_t Lo, std::int32_t Hi, std::int32_t OuterLo, std::int32_t OuterHi) {
    return OuterLo <= Lo && Hi <= OuterHi;
}

} // namespace rux
