/*
 * Turns pieces of source text into expression tokens and searches token lists for operators,
 * brackets and commas. Classification has two stages: TextTokenClass decides what the text alone
 * can tell, and WordToken settles the remaining words with the run's reserved words and name
 * table. TokenOfNewOrWordText keeps the first stage's answer in a slot of the text key cache, so
 * only words are looked at again. The names, texts and precedence levels are compile-time tables
 * indexed by token value, and the searches return a position or -1.
 */
#include "engine/model/expressions/expr_token.h"

#include <array>
#include <charconv>

#include "engine/model/services/keyword_queries.h"
#include "foundation/ascii_case.h"
#include "foundation/num_evaluator.h"
#include "foundation/string_table.h"
#include "foundation/text_key_cache.h"

namespace rux {

namespace {

using ET = TExprToken;

constexpr std::size_t Ord(ET t) {
    return static_cast<std::size_t>(t);
}

// Ord indexes this list, so its order must follow the values of TExprToken; a token added in the
// middle of the enum needs its name at the same place here.
constexpr std::array<std::string_view, kTExprTokenCount> kNames{{
    "etNone",
    "etUndetermined",
    "et?",
    "et?",
    "et?",
    "et?",
    "etSymbol",
    "et_Assigned",
    "et_High",
    "et_Length",
    "et_Low",
    "et_Ord",
    "et_SizeOf",
    "etAddressOf",
    "etAnd",
    "etAs",
    "etCaret",
    "etComma",
    "etConstBoolean",
    "etConstFloat",
    "etConstHexInteger",
    "etConstInteger",
    "etConstString",
    "etConstSymbol",
    "etDiv",
    "etDot",
    "etEmptySet",
    "etEqual",
    "etLeftSubParen",
    "etRightSubParen",
    "etGreater",
    "etGreaterOrEqual",
    "etIn",
    "etIntegerDiv",
    "etIs",
    "etKeyword",
    "etKnownFuncLParen",
    "etKnownFuncRParen",
    "etLeftBracket",
    "etLeftParen",
    "etLess",
    "etLessOrEqual",
    "etMathFunc",
    "etMinus",
    "etModulus",
    "etMultiply",
    "etNil",
    "etNot",
    "etNotEqual",
    "etOr",
    "etPlus",
    "etRightBracket",
    "etRightParen",
    "etSemicolon",
    "etShl",
    "etShr",
    "etSubCall",
    "etType",
    "etVar",
    "etXor",
}};

// Starts from the names, so a token without a fixed spelling, such as etSymbol or etConstInteger,
// shows its name. The texts do not lead back to one token: "(" stands for etLeftParen,
// etLeftSubParen and etKnownFuncLParen alike.
constexpr std::array<std::string_view, kTExprTokenCount> MakeTexts() {
    std::array<std::string_view, kTExprTokenCount> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = kNames[i];
    t[Ord(ET::etUnkLeftParen)] = t[Ord(ET::etUnkRightParen)] = "";
    t[Ord(ET::etUnkLeftChevron)] = t[Ord(ET::etUnkRightChevron)] = "";
    t[Ord(ET::etUndetermined)] = "<Undetermined>";
    t[Ord(ET::et_Assigned)] = "Assigned";
    t[Ord(ET::et_High)] = "High";
    t[Ord(ET::et_Length)] = "Length";
    t[Ord(ET::et_Low)] = "Low";
    t[Ord(ET::et_Ord)] = "Ord";
    t[Ord(ET::et_SizeOf)] = "SizeOf";
    t[Ord(ET::etAddressOf)] = "@";
    t[Ord(ET::etAnd)] = "and";
    t[Ord(ET::etAs)] = "as";
    t[Ord(ET::etCaret)] = "^";
    t[Ord(ET::etComma)] = ",";
    t[Ord(ET::etDiv)] = "/";
    t[Ord(ET::etDot)] = ".";
    t[Ord(ET::etEmptySet)] = "[]";
    t[Ord(ET::etEqual)] = "=";
    t[Ord(ET::etLeftSubParen)] = "(";
    t[Ord(ET::etRightSubParen)] = ")";
    t[Ord(ET::etGreater)] = ">";
    t[Ord(ET::etGreaterOrEqual)] = ">=";
    t[Ord(ET::etIn)] = "in";
    t[Ord(ET::etIntegerDiv)] = "div";
    t[Ord(ET::etIs)] = "is";
    t[Ord(ET::etKnownFuncLParen)] = "(";
    t[Ord(ET::etKnownFuncRParen)] = ")";
    t[Ord(ET::etLeftBracket)] = "[";
    t[Ord(ET::etLeftParen)] = "(";
    t[Ord(ET::etLess)] = "<";
    t[Ord(ET::etLessOrEqual)] = "<=";
    t[Ord(ET::etMinus)] = "-";
    t[Ord(ET::etModulus)] = "mod";
    t[Ord(ET::etMultiply)] = "*";
    t[Ord(ET::etNil)] = "nil";
    t[Ord(ET::etNot)] = "not";
    t[Ord(ET::etNotEqual)] = "<>";
    t[Ord(ET::etOr)] = "or";
    t[Ord(ET::etPlus)] = "+";
    t[Ord(ET::etRightBracket)] = "]";
    t[Ord(ET::etRightParen)] = ")";
    t[Ord(ET::etSemicolon)] = ";";
    t[Ord(ET::etShl)] = "shl";
    t[Ord(ET::etShr)] = "shr";
    t[Ord(ET::etSubCall)] = "SubCall";
    t[Ord(ET::etType)] = "Type";
    t[Ord(ET::etXor)] = "xor";
    return t;
}
constexpr std::array<std::string_view, kTExprTokenCount> kTexts = MakeTexts();

// A lower level binds tighter, and 0 means the token is no operator. In a + b * c the "*" has
// level 2 and the "+" level 3, so the product belongs together first.
constexpr std::array<std::uint8_t, kTExprTokenCount> MakeLevels() {
    std::array<std::uint8_t, kTExprTokenCount> l{};
    for (ET t : {ET::etAddressOf, ET::etNot})
        l[Ord(t)] = 1;
    for (ET t : {ET::etAnd, ET::etAs, ET::etDiv, ET::etIntegerDiv, ET::etModulus, ET::etMultiply, ET::etShl,
                 ET::etShr})
        l[Ord(t)] = 2;
    for (ET t : {ET::etMinus, ET::etOr, ET::etPlus, ET::etXor})
        l[Ord(t)] = 3;
    for (ET t : {ET::etEqual, ET::etGreater, ET::etGreaterOrEqual, ET::etIn, ET::etIs, ET::etLess,
                 ET::etLessOrEqual, ET::etNotEqual})
        l[Ord(t)] = 4;
    return l;
}
constexpr std::array<std::uint8_t, kTExprTokenCount> kLevels = MakeLevels();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A negative start counts as 0 and a start past the end finds nothing, so callers can pass the
// last hit plus one without a check.
template <class Pred> int FindFrom(TExprTokenView tokens, int from, Pred pred) {
    if (from < 0) from = 0;
    for (std::size_t i = static_cast<std::size_t>(from); i < tokens.size(); ++i)
        if (pred(tokens[i])) return static_cast<int>(i);
    return -1;
}

// The search must start behind the opening token. In "[ a [ b ] ]" from 1, the inner pair raises
// depth to 1 and lowers it again, and the "]" at 5 is found at depth 0. From 0 the outer "[" would
// be counted as nested and the result would be -1. Only the one kind of pair is counted; others
// are passed over.
int FindClosing(TExprTokenView tokens, int from, ET open, ET close) {
    if (from < 0) from = 0;
    int depth = 0;
    for (std::size_t i = static_cast<std::size_t>(from); i < tokens.size(); ++i) {
        if (tokens[i] == open) {
            ++depth;
        } else if (tokens[i] == close) {
            if (depth == 0) return static_cast<int>(i);
            --depth;
        }
    }
    return -1;
}

} // namespace

std::string_view ExprTokenName(TExprToken t) {
    return Ord(t) < kNames.size() ? kNames[Ord(t)] : std::string_view("et?");
}

std::string_view ExprTokenText(TExprToken t) {
    return Ord(t) < kTexts.size() ? kTexts[Ord(t)] : std::string_view();
}

bool IsSymbolLikeToken(TExprToken t) {
    switch (t) {
    case ET::etSymbol:
    case ET::etConstSymbol:
    case ET::etKeyword:
    case ET::etMathFunc:
    case ET::etSubCall:
    case ET::etType:
    case ET::etVar:
        return true;
    default:
        return IsHandledFuncToken(t);
    }
}

int PrecedenceLevel(TExprToken t) {
    return Ord(t) < kLevels.size() ? kLevels[Ord(t)] : 0;
}

// Blanks around the number are allowed, but none between sign and digits. "5." and ".5" pass,
// because digits on both sides of the point are counted together; "." and "1e" fail. The value is
// written only on success, so a caller's variable keeps its content otherwise.
bool TryTextToFloat(std::string_view text, long double& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    std::string_view s = text.substr(b, e - b);
    bool negative = false;
    // from_chars does not accept a leading "+", so the sign is taken off here and applied to the
    // result. Only one is removed, and "--1" then fails at the second.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Check the form ourselves: from_chars also reads "inf", "nan" and hexadecimal forms.
    std::size_t i = 0, digits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    long double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The form is already checked, so what can still fail here is the range: an exponent too large
    // for long double makes the whole reading fail.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    value = negative ? -v : v;
    return true;
}

namespace {

// The reading of a text as far as it depends on the text alone: etSymbol for a word, which may still
// be a reserved word of the run's language level or an evaluator function of its name table.
TExprToken TextTokenClass(std::string_view text) {
    // The character alone does not tell which kind of parenthesis or chevron it is, so those four
    // get the etUnk tokens.
    if (text.size() == 1) {
        switch (text[0]) {
        case '(':
            return ET::etUnkLeftParen;
        case ')':
            return ET::etUnkRightParen;
        case '<':
            return ET::etUnkLeftChevron;
        case '>':
            return ET::etUnkRightChevron;
        case '.':
            return ET::etDot;
        case '[':
            return ET::etLeftBracket;
        case ']':
            return ET::etRightBracket;
        case '^':
            return ET::etCaret;
        case '+':
            return ET::etPlus;
        case '-':
            return ET::etMinus;
        case ',':
            return ET::etComma;
        default:
            break;
        }
    }
    // A text that starts with a digit but does not convert, such as "1.5", is not rejected here;
    // it falls through to the float reading below.
    if (!text.empty() && (text[0] == '$' || IsDigit(text[0]))) {
        std::int64_t v = 0;
        if (TryStrToInt64(text, v)) return text[0] == '$' ? ET::etConstHexInteger : ET::etConstInteger;
    }
    if (text.size() == 1) {
        switch (text[0]) {
        case '@':
            return ET::etAddressOf;
        case '=':
            return ET::etEqual;
        case '/':
            return ET::etDiv;
        case '*':
            return ET::etMultiply;
        default:
            break;
        }
    }
    // The length test spares longer texts the comparisons. It equals the length of "False", the
    // longest entry, so a longer word added to the table needs a higher limit. Upper and lower
    // case make no difference.
    if (text.size() <= 5) {
        static constexpr std::pair<std::string_view, ET> kWords[] = {
            {"and", ET::etAnd}, {"div", ET::etIntegerDiv},    {"in", ET::etIn},
            {"is", ET::etIs},   {"nil", ET::etNil},           {"not", ET::etNot},
            {"or", ET::etOr},   {"shl", ET::etShl},           {"shr", ET::etShr},
            {"xor", ET::etXor}, {"True", ET::etConstBoolean}, {"False", ET::etConstBoolean},
        };
        for (const auto& [word, token] : kWords)
            if (SameTextAscii(text, word)) return token;
    }
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    if (text.size() > 1 && text.front() == '\'' && text.back() == '\'') return ET::etConstString;
    // Only the form matters here; the value read into f is not used. Signed numbers arrive here
    // too: "-5" starts with neither "$" nor a digit, reads as a number and has no point, so it
    // becomes etConstInteger.
    long double f = 0;
    if (SameTextAscii(text, "E") || text == "." || !TryTextToFloat(text, f))
        return text == ";" ? ET::etSemicolon : ET::etSymbol;
    // The point decides, not the size: twenty nines do not fit into 64 bits and fail the integer
    // conversion above, yet are still classed as etConstInteger.
    return text.find('.') != std::string_view::npos ? ET::etConstFloat : ET::etConstInteger;
}

// The token of a word; EvaluatorName tells whether IsEvaluatorFunctionName holds for it.
TExprToken WordToken(std::string_view text, bool evaluatorName) {
    // The reserved words come first, so a word that is both reserved and an evaluator function
    // becomes etKeyword.
    if (KeywordQueries().IsReservedWord(text)) return ET::etKeyword;
    // Without a name table, or with a name that has no key in it, the word stays a plain symbol.
    if (evaluatorName && NameTable() != nullptr) {
        const std::int32_t key = KeyOfName(text);
        if (key >= 0 && IsEvaluatorFunctionKey(key)) return ET::etMathFunc;
    }
    return ET::etSymbol;
}

} // namespace

TExprToken TokenOfText(std::string_view text) {
    const ET token = TextTokenClass(text);
    return token == ET::etSymbol ? WordToken(text, IsEvaluatorFunctionName(text)) : token;
}

TExprToken expr_token_detail::TokenOfNewOrWordText(TTextKeySlot* slot, std::string_view text) {
    if (!slot) return TokenOfText(text);
    // Tag 0 means that the text has not been classified yet. The ordinal is therefore stored plus
    // one: etSymbol, at 6, is kept as 7, and even the token with ordinal 0 gives a non-zero tag.
    // The flag bit kEvaluatorNameTag must stay outside the range of these numbers, or the decoding
    // below would mix them up.
    if (slot->Tag == 0) {
        const ET token = TextTokenClass(text);
        slot->Tag = static_cast<std::uint8_t>(
            (Ord(token) + 1) |
            (token == ET::etSymbol && IsEvaluatorFunctionName(text) ? kEvaluatorNameTag : 0));
    }
    const auto token = static_cast<ET>((slot->Tag & ~kEvaluatorNameTag) - 1);
    // The final token of a word is worked out on each call and not kept, because reserved words
    // and name keys belong to the run while the slot describes only the text.
    return token == ET::etSymbol ? WordToken(text, (slot->Tag & kEvaluatorNameTag) != 0) : token;
}

int FindComparisonFrom(TExprTokenView tokens, int from) {
    return FindFrom(tokens, from, IsRelationalToken);
}
int FindLeftBracketFrom(TExprTokenView tokens, int from) {
    return FindFrom(tokens, from, [](ET t) { return t == ET::etLeftBracket; });
}
int FindGroupOpenFrom(TExprTokenView tokens, int from) {
    return FindFrom(tokens, from, [](ET t) { return t == ET::etLeftBracket || t == ET::etLeftParen; });
}
// Matches etLeftParen alone; the parentheses with tokens of their own, etLeftSubParen and
// etKnownFuncLParen, are not found.
int FindLeftParenFrom(TExprTokenView tokens, int from) {
    return FindFrom(tokens, from, [](ET t) { return t == ET::etLeftParen; });
}
int FindLeftSubParenFrom(TExprTokenView tokens, int from) {
    return FindFrom(tokens, from, [](ET t) { return t == ET::etLeftSubParen; });
}
int FindClosingBracket(TExprTokenView tokens, int from) {
    return FindClosing(tokens, from, ET::etLeftBracket, ET::etRightBracket);
}
int FindClosingParen(TExprTokenView tokens, int from) {
    return FindClosing(tokens, from, ET::etLeftParen, ET::etRightParen);
}
int FindClosingSubParen(TExprTokenView tokens, int from) {
    return FindClosing(tokens, from, ET::etLeftSubParen, ET::etRightSubParen);
}

// The position to is included. In "a , [ b , c ] , d" the commas stand at 1, 4 and 7; a search
// from 2 skips the one at 4, where brackets is 1, and returns 7. Only brackets and sub parentheses
// count as nesting. A closing token whose partner lies before from makes its count negative, and
// commas behind it are then passed over, so from should stand at the level wanted.
int NextTopLevelComma(TExprTokenView tokens, int from, int to) {
    if (from < 0) from = 0;
    // With an empty list this makes to -1, and the loop does not run.
    if (to >= static_cast<int>(tokens.size())) to = static_cast<int>(tokens.size()) - 1;
    int brackets = 0, subParens = 0;
    for (int i = from; i <= to; ++i) {
        switch (tokens[static_cast<std::size_t>(i)]) {
        case ET::etLeftBracket:
            ++brackets;
            break;
        case ET::etRightBracket:
            --brackets;
            break;
        case ET::etLeftSubParen:
            ++subParens;
            break;
        case ET::etRightSubParen:
            --subParens;
            break;
        case ET::etComma:
            if (brackets == 0 && subParens == 0) return i;
            break;
        default:
            break;
        }
    }
    return -1;
}

std::vector<int> TopLevelCommas(TExprTokenView tokens, int from, int to) {
    // Both counts are zero at a comma found, so the search goes on from there as if it had not stopped.
    std::vector<int> commas;
    for (int at = NextTopLevelComma(tokens, from, to); at >= 0; at = NextTopLevelComma(tokens, at + 1, to))
        commas.push_back(at);
    return commas;
}

// The other tokens keep their order but move down, so positions found before the call no longer
// hold.
void DropEmptyTokens(TExprTokenArray& tokens) {
    std::erase(tokens, ET::etNone);
}

} // namespace rux
