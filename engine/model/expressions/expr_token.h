// Expression tokens (unit PExprToken): the one-byte classification of each recorded token text of an
// expression, and the small routines over token arrays that the expression classes use to find
// operators, groups and argument lists and to print tokens back as source text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/model/model_forward.h"
#include "foundation/text_key_cache.h"

namespace rux {

// The order is binding: several tests use ranges of ordinals.
enum class TExprToken : std::uint8_t {
    etNone, // an emptied position (folded into a neighbour); arrays keep it so indexes stay stable
    etUndetermined,
    etUnkLeftParen, // "(", ")", "<", ">" before classification decides what they are
    etUnkRightParen,
    etUnkLeftChevron,
    etUnkRightChevron,
    etSymbol,
    et_Assigned, // the six intrinsic functions the constant folder evaluates
    et_High,
    et_Length,
    et_Low,
    et_Ord,
    et_SizeOf,
    etAddressOf,
    etAnd,
    etAs,
    etCaret,
    etComma,
    etConstBoolean,
    etConstFloat,
    etConstHexInteger,
    etConstInteger,
    etConstString,
    etConstSymbol,
    etDiv,
    etDot,
    etEmptySet,
    etEqual,
    etLeftSubParen, // the parentheses of an argument list
    etRightSubParen,
    etGreater,
    etGreaterOrEqual,
    etIn,
    etIntegerDiv,
    etIs,
    etKeyword,
    etKnownFuncLParen, // the parentheses of an Ord call the folder recognised
    etKnownFuncRParen,
    etLeftBracket,
    etLeftParen,
    etLess,
    etLessOrEqual,
    etMathFunc,
    etMinus,
    etModulus,
    etMultiply,
    etNil,
    etNot,
    etNotEqual,
    etOr,
    etPlus,
    etRightBracket,
    etRightParen,
    etSemicolon,
    etShl,
    etShr,
    etSubCall,
    etType,
    etVar,
    etXor,
};
inline constexpr int kTExprTokenCount = 60;
static_assert(static_cast<int>(TExprToken::etXor) == kTExprTokenCount - 1);
static_assert(static_cast<int>(TExprToken::et_Assigned) == 7 &&
              static_cast<int>(TExprToken::et_SizeOf) == 12);

using TExprTokenArray = std::vector<TExprToken>;
// Tokens to read, wherever they are kept (an expression's arrays, a scratch vector).
using TExprTokenView = std::span<const TExprToken>;

// One of et_Assigned .. et_SizeOf.
constexpr bool IsHandledFuncToken(TExprToken t) {
    return t >= TExprToken::et_Assigned && t <= TExprToken::et_SizeOf;
}

// "etNone", "etSymbol" ...; "et?" for the four unclassified readings.
std::string_view ExprTokenName(TExprToken t);
// The token as it reads in source ("<=", "div", "("); the enumeration name for tokens that stand for
// texts of their own (symbols, literals, keywords), empty for the four unclassified readings.
std::string_view ExprTokenText(TExprToken t);

bool IsSymbolLikeToken(TExprToken t);
// =, >, >=, <, <=, <> (not in, not is).
inline bool IsRelationalToken(TExprToken t) {
    switch (t) {
    case TExprToken::etEqual:
    case TExprToken::etGreater:
    case TExprToken::etGreaterOrEqual:
    case TExprToken::etLess:
    case TExprToken::etLessOrEqual:
    case TExprToken::etNotEqual:
        return true;
    default:
        return false;
    }
}
// etNone counts, so that emptied positions do not stop an "only Boolean operators" test.
inline bool IsBooleanOperatorToken(TExprToken t) {
    using ET = TExprToken;
    return t == ET::etNone || t == ET::etAnd || t == ET::etNot || t == ET::etOr || t == ET::etXor;
}
// 1 (binds tightest) .. 4, 0 for a token that is no operator.
int PrecedenceLevel(TExprToken t);
// The operators written as words besides the Boolean ones: printed back without blanks they would run
// into their operands (A div 2 as "Adiv2").
inline bool IsWordOperatorToken(TExprToken t) {
    using ET = TExprToken;
    return t == ET::etIntegerDiv || t == ET::etModulus || t == ET::etShl || t == ET::etShr || t == ET::etIn ||
           t == ET::etIs || t == ET::etAs;
}
// Whether a blank goes between the texts of two neighbouring tokens when an expression is printed.
inline bool NeedsBlankBetween(TExprToken t, TExprToken next) {
    using ET = TExprToken;
    if (t == ET::etSymbol && (next == ET::etSymbol || next == ET::etLeftParen)) return true;
    if (IsBooleanOperatorToken(t) || IsWordOperatorToken(t)) return true;
    return (IsBooleanOperatorToken(next) || IsWordOperatorToken(next)) && t != ET::etLeftParen;
}

// The reading of one recorded token text (before the element bound to it is known).
TExprToken TokenOfText(std::string_view text);
namespace expr_token_detail {
// A slot's tag: 1 + the text's class, with this bit for a word that names an evaluator function.
inline constexpr std::uint8_t kEvaluatorNameTag = 0x80;
static_assert(kTExprTokenCount < kEvaluatorNameTag);
// TokenOfCachedText for a slot without a tag yet, for a word and without a slot.
TExprToken TokenOfNewOrWordText(TTextKeySlot* slot, std::string_view text);
} // namespace expr_token_detail

// The same for a text held by a slot of a text-key cache (CachedTextSlot; nullptr for none): the part of
// the reading that depends on the text alone is kept in the slot's tag. Inline for the texts that are
// no word, whose tag is the whole reading.
inline TExprToken TokenOfCachedText(TTextKeySlot* slot, std::string_view text) {
    using namespace expr_token_detail;
    // Only the class etSymbol carries the evaluator bit, so a tag other than 0 and etSymbol's is a
    // token as it stands.
    constexpr std::uint8_t symbolTag = static_cast<std::uint8_t>(static_cast<int>(TExprToken::etSymbol) + 1);
    if (slot && slot->Tag != 0 && (slot->Tag & ~kEvaluatorNameTag) != symbolTag)
        return static_cast<TExprToken>(slot->Tag - 1);
    return TokenOfNewOrWordText(slot, text);
}
// The token of an identifier bound to an element: the six folded intrinsic functions by identity,
// then constant, variable, subprogram and type by class; etSymbol for anything else and for nil.
TExprToken TokenForElement(const TAbsElement* element);

// Searches from a 0-based position; -1 when nothing is found (also for From beyond the end).
int FindComparisonFrom(TExprTokenView tokens, int from);
int FindLeftBracketFrom(TExprTokenView tokens, int from);
int FindGroupOpenFrom(TExprTokenView tokens, int from);
int FindLeftParenFrom(TExprTokenView tokens, int from);
int FindLeftSubParenFrom(TExprTokenView tokens, int from);
// The closing token of the group whose opening token stands just before From; each kind of group is
// counted on its own.
int FindClosingBracket(TExprTokenView tokens, int from);
int FindClosingParen(TExprTokenView tokens, int from);
int FindClosingSubParen(TExprTokenView tokens, int from);
// The commas in From .. To outside every bracket group and argument list of that stretch (grouping
// parentheses are not counted).
std::vector<int> TopLevelCommas(TExprTokenView tokens, int from, int to);
// The first of those commas; -1 when there is none.
int NextTopLevelComma(TExprTokenView tokens, int from, int to);
void DropEmptyTokens(TExprTokenArray& tokens);

// The float reading of a text with "." as decimal separator, whatever the locale: optional blanks, a
// sign, digits with an optional fraction (at least one digit), an optional exponent, optional blanks.
bool TryTextToFloat(std::string_view text, long double& value);

} // namespace rux
