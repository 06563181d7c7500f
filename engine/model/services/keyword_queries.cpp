/*
 * Answers whether a word is reserved while no other recogniser is installed, by binary search in a
 * fixed table of lower-case words. The table is built at compile time and never changes, so a
 * lookup only needs a lower-cased copy of the word.
 */
#include "engine/model/services/keyword_queries.h"

#include <algorithm>
#include <array>

#include "foundation/ascii_case.h"

namespace rux {

namespace {

// Reserved in every Delphi language level since Delphi 2007, sorted (lower case) for binary search.
constexpr std::array<std::string_view, 65> kCommonReservedWords{{
    "and",
    "array",
    "as",
    "asm",
    "begin",
    "case",
    "class",
    "const",
    "constructor",
    "destructor",
    "dispinterface",
    "div",
    "do",
    "downto",
    "else",
    "end",
    "except",
    "exports",
    "file",
    "finalization",
    "finally",
    "for",
    "function",
    "goto",
    "if",
    "implementation",
    "in",
    "inherited",
    "initialization",
    "inline",
    "interface",
    "is",
    "label",
    "library",
    "mod",
    "nil",
    "not",
    "object",
    "of",
    "or",
    "out",
    "packed",
    "procedure",
    "program",
    "property",
    "raise",
    "record",
    "repeat",
    "resourcestring",
    "set",
    "shl",
    "shr",
    "string",
    "then",
    "threadvar",
    "to",
    "try",
    "type",
    "unit",
    "until",
    "uses",
    "var",
    "while",
    "with",
    "xor",
}};

} // namespace

bool TKeywordQueries::IsReservedWord(std::string_view word) const {
    // The longest entries, such as "implementation", have 14 letters, so the bound of 16 loses no
    // table word and spares long identifiers the copy and the search.
    if (word.empty() || word.size() > 16) return false;
    const std::string lower = AsciiLowerCase(word);
    // An entry put out of order can hide others from this search, not just itself.
    return std::binary_search(kCommonReservedWords.begin(), kCommonReservedWords.end(),
                              std::string_view(lower));
}

} // namespace rux
