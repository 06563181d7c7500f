// Case rules over the ASCII letters only: a..z equal A..Z, every other byte (UTF-8 lead and
// continuation bytes included) stands for itself. Names of the analysed language compare this way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rux {

constexpr char AsciiUpper(char C) noexcept {
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C;
}
constexpr char AsciiLower(char C) noexcept {
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
}

// A byte that may stand in a name of the analysed language outside its first place: an ASCII letter, digit
// or underscore.
constexpr bool IsAsciiNameChar(char C) noexcept {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
}

inline bool SameTextAscii(std::string_view A, std::string_view B) noexcept {
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (A[i] != B[i] && AsciiUpper(A[i]) != AsciiUpper(B[i])) return false;
    return true;
}

// S begins (ends) with Prefix (Suffix), compared as SameTextAscii does; a shorter S never does.
inline bool StartsWithTextAscii(std::string_view S, std::string_view Prefix) noexcept {
    return S.size() >= Prefix.size() && SameTextAscii(S.substr(0, Prefix.size()), Prefix);
}
inline bool EndsWithTextAscii(std::string_view S, std::string_view Suffix) noexcept {
    return S.size() >= Suffix.size() && SameTextAscii(S.substr(S.size() - Suffix.size()), Suffix);
}

inline std::string AsciiUpperCase(std::string_view S) {
    std::string R(S);
    for (char& C : R)
        C = AsciiUpper(C);
    return R;
}

inline std::string AsciiLowerCase(std::string_view S) {
    std::string R(S);
    for (char& C : R)
        C = AsciiLower(C);
    return R;
}

} // namespace rux
