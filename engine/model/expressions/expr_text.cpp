/*
 * Two independent text helpers: one checks the form of an integer literal before converting it,
 * the other removes parentheses that lack a partner.
 */
#include "engine/model/expressions/expr_text.h"

#include <vector>

#include "foundation/num_evaluator.h"

namespace rux {

// For "-$1F" the sign and "$" are stepped over, then 1 and F pass as hexadecimal digits; "1F"
// fails at F because letters count only after "$". A sign or "$" with nothing behind it fails too.
// The conversion gets the whole text, sign included.
bool TryLiteralToInt64(std::string_view text, std::int64_t& value) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size()) return false;
    const bool hex = text[i] == '$';
    if (hex) ++i;
    if (i >= text.size()) return false;
    for (std::size_t j = i; j < text.size(); ++j) {
        const char c = text[j];
        const bool digit = c >= '0' && c <= '9';
        const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit && !(hex && hexLetter)) return false;
    }
    return TryStrToInt64(text, value);
}

namespace {

// The text holds a parenthesis without its partner (outside quotes).
bool HasUnmatchedParens(std::string_view text) {
    std::size_t depth = 0;
    bool inQuote = false;
    for (const char c : text) {
        // A doubled quote inside a literal flips the state twice, so the literal goes on.
        if (c == '\'') {
            inQuote = !inQuote;
        } else if (inQuote) {
            continue;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) return true;
            --depth;
        }
    }
    return depth != 0;
}

} // namespace

std::string RemoveUnmatchedParens(std::string_view text) {
    // Nearly every text is balanced: it is copied without the working lists.
    if (!HasUnmatchedParens(text)) return std::string(text);
    // Positions of each "(" still waiting for a partner, innermost last. In "a)+(b" the ")" at 1
    // finds the list empty and the "(" at 3 is left over at the end; both are dropped, giving
    // "a+b".
    std::vector<std::size_t> open;
    std::vector<bool> drop(text.size(), false);
    bool any = false;
    bool inQuote = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            inQuote = !inQuote;
        } else if (inQuote) {
            continue;
        } else if (text[i] == '(') {
            open.push_back(i);
        } else if (text[i] == ')') {
            if (open.empty()) {
                drop[i] = true;
                any = true;
            } else {
                open.pop_back();
            }
        }
    }
    for (std::size_t i : open) {
        drop[i] = true;
        any = true;
    }
    if (!any) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!drop[i]) out += text[i];
    return out;
}

} // namespace rux
