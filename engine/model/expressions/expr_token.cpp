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

using T = TExprToken;

constexpr std::size_t Ord(T t) {
    return static_cast<std::size_t>(t);
}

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

constexpr std::array<std::string_view, kTExprTokenCount> MakeTexts() {
    std::array<std::string_view, kTExprTokenCount> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = kNames[i];
    t[Ord(T::etUnkLeftParen)] = t[Ord(T::etUnkRightParen)] = "";
    t[Ord(T::etUnkLeftChevron)] = t[Ord(T::etUnkRightChevron)] = "";
    t[Ord(T::etUndetermined)] = "<Undetermined>";
    t[Ord(T::et_Assigned)] = "Assigned";
    t[Ord(T::et_High)] = "High";
    t[Ord(T::et_Length)] = "Length";
    t[Ord(T::et_Low)] = "Low";
    t[Ord(T::et_Ord)] = "Ord";
    t[Ord(T::et_SizeOf)] = "SizeOf";
    t[Ord(T::etAddressOf)] = "@";
    t[Ord(T::etAnd)] = "and";
    t[Ord(T::etAs)] = "as";
    t[Ord(T::etCaret)] = "^";
    t[Ord(T::etComma)] = ",";
    t[Ord(T::etDiv)] = "/";
    t[Ord(T::etDot)] = ".";
    t[Ord(T::etEmptySet)] = "[]";
    t[Ord(T::etEqual)] = "=";
    t[Ord(T::etLeftSubParen)] = "(";
    t[Ord(T::etRightSubParen)] = ")";
    t[Ord(T::etGreater)] = ">";
    t[Ord(T::etGreaterOrEqual)] = ">=";
    t[Ord(T::etIn)] = "in";
    t[Ord(T::etIntegerDiv)] = "div";
    t[Ord(T::etIs)] = "is";
    t[Ord(T::etKnownFuncLParen)] = "(";
    t[Ord(T::etKnownFuncRParen)] = ")";
    t[Ord(T::etLeftBracket)] = "[";
    t[Ord(T::etLeftParen)] = "(";
    t[Ord(T::etLess)] = "<";
    t[Ord(T::etLessOrEqual)] = "<=";
    t[Ord(T::etMinus)] = "-";
    t[Ord(T::etModulus)] = "mod";
    t[Ord(T::etMultiply)] = "*";
    t[Ord(T::etNil)] = "nil";
    t[Ord(T::etNot)] = "not";
    t[Ord(T::etNotEqual)] = "<>";
    t[Ord(T::etOr)] = "or";
    t[Ord(T::etPlus)] = "+";
    t[Ord(T::etRightBracket)] = "]";
    t[Ord(T::etRightParen)] = ")";
    t[Ord(T::etSemicolon)] = ";";
    t[Ord(T::etShl)] = "shl";
    t[Ord(T::etShr)] = "shr";
    t[Ord(T::etSubCall)] = "SubCall";
    t[Ord(T::etType)] = "Type";
    t[Ord(T::etXor)] = "xor";
    return t;
}
constexpr std::array<std::string_view, kTExprTokenCount> kTexts = MakeTexts();

constexpr std::array<std::uint8_t, kTExprTokenCount> MakeLevels() {
    std::array<std::uint8_t, kTExprTokenCount> l{};
    for (T t : {T::etAddressOf, T::etNot})
        l[Ord(t)] = 1;
    for (T t :
         {T::etAnd, T::etAs, T::etDiv, T::etIntegerDiv, T::etModulus, T::etMultiply, T::etShl, T::etShr})
        l[Ord(t)] = 2;
    for (T t : {T::etMinus, T::etOr, T::etPlus, T::etXor})
        l[Ord(t)] = 3;
    for (T t : {T::etEqual, T::etGreater, T::etGreaterOrEqual, T::etIn, T::etIs, T::etLess, T::etLessOrEqual,
                T::etNotEqual})
        l[Ord(t)] = 4;
    return l;
}
constexpr std::array<std::uint8_t, kTExprTokenCount> kLevels = MakeLevels();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

template <class Pred> int FindFrom(TExprTokenView tokens, int from, Pred pred) {
    if (from < 0) from = 0;
    for (std::size_t i = static_cast<std::size_t>(from); i < tokens.size(); ++i)
        if (pred(tokens[i])) return static_cast<int>(i);
    return -1;
}

int FindClosing(TExprTokenView tokens, int from, T open, T close) {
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
    case T::etSymbol:
    case T::etConstSymbol:
    case T::etKeyword:
    case T::etMathFunc:
    case T::etSubCall:
    case T::etType:
    case T::etVar:
        return true;
    default:
        return IsHandledFuncToken(t);
    }
}

int PrecedenceLevel(TExprToken t) {
    return Ord(t) < kLevels.size() ? kLevels[Ord(t)] : 0;
}

bool TryTextToFloat(std::string_view text, long double& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    std::string_view s = text.substr(b, e - b);
    bool negative = false;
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
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    value = negative ? -v : v;
    return true;
}

namespace {

// The reading of a text as far as it depends on the text alone: etSymbol for a word, which may still
// be a reserved word of the run's language level or an evaluator function of its name table.
TExprToken TextTokenClass(std::string_view text) {
    if (text.size() == 1) {
        switch (text[0]) {
        case '(':
            return T::etUnkLeftParen;
        case ')':
            return T::etUnkRightParen;
        case '<':
            return T::etUnkLeftChevron;
        case '>':
            return T::etUnkRightChevron;
        case '.':
            return T::etDot;
        case '[':
            return T::etLeftBracket;
        case ']':
            return T::etRightBracket;
        case '^':
            return T::etCaret;
        case '+':
            return T::etPlus;
        case '-':
            return T::etMinus;
        case ',':
            return T::etComma;
        default:
            break;
        }
    }
    if (!text.empty() && (text[0] == '$' || IsDigit(text[0]))) {
        std::int64_t v = 0;
        if (TryStrToInt64(text, v)) return text[0] == '$' ? T::etConstHexInteger : T::etConstInteger;
    }
    if (text.size() == 1) {
        switch (text[0]) {
        case '@':
            return T::etAddressOf;
        case '=':
            return T::etEqual;
        case '/':
            return T::etDiv;
        case '*':
            return T::etMultiply;
        default:
            break;
        }
    }
    if (text.size() <= 5) {
        static constexpr std::pair<std::string_view, T> kWords[] = {
            {"and", T::etAnd}, {"div", T::etIntegerDiv},    {"in", T::etIn},
            {"is", T::etIs},   {"nil", T::etNil},           {"not", T::etNot},
            {"or", T::etOr},   {"shl", T::etShl},           {"shr", T::etShr},
            {"xor", T::etXor}, {"True", T::etConstBoolean}, {"False", T::etConstBoolean},
        };
        for (const auto& [word, token] : kWords)
            if (SameTextAscii(text, word)) return token;
    }
    if (text.size() > 1 && text.front() == '\'' && text.back() == '\'') return T::etConstString;
    long double f = 0;
    if (SameTextAscii(text, "E") || text == "." || !TryTextToFloat(text, f))
        return text == ";" ? T::etSemicolon : T::etSymbol;
    return text.find('.') != std::string_view::npos ? T::etConstFloat : T::etConstInteger;
}

// The token of a word; EvaluatorName tells whether IsEvaluatorFunctionName holds for it.
TExprToken WordToken(std::string_view text, bool evaluatorName) {
    if (KeywordQueries().IsReservedWord(text)) return T::etKeyword;
    if (evaluatorName && NameTable() != nullptr) {
        const std::int32_t key = KeyOfName(text);
        if (key >= 0 && IsEvaluatorFunctionKey(key)) return T::etMathFunc;
    }
    return T::etSymbol;
}

} // namespace

TExprToken TokenOfText(std::string_view text) {
    const T token = TextTokenClass(text);
    return token == T::etSymbol ? WordToken(text, IsEvaluatorFunctionName(text)) : token;
}

TExprToken expr_token_detail::TokenOfNewOrWordText(TTextKeySlot* slot, std::string_view text) {
    if (!slot) return TokenOfText(text);
    if (slot->Tag == 0) {
        const T token = TextTokenClass(text);
        slot->Tag = static_cast<std::uint8_t>(
            (Ord(token) + 1) |
            (token == T::etSymbol && IsEvaluatorFunctionName(text) ? kEvaluatorNameTag : 0));
    }
    const auto token = static_cast<T>((slot->Tag & ~kEvaluatorNameTag) - 1);
    return token == T::etSymbol ? WordToken(text, (slot->Tag & kEvaluatorNameTag) != 0) : token;
}

int FindComparisonFrom(TExprTokenView tokens, int from) {
    return FindFrom(tokens, from, IsRelationalToken);
}
int FindLeftBracketFrom(TExprTokenView tokens, int from) {
    return FindFrom(tokens, from, [](T t) { return t == T::etLeftBracket; });
}
int FindGroupOpenFrom(TExprTokenView tokens, int from) {
    return FindFrom(tokens, from, [](T t) { return t == T::etLeftBracket || t == T::etLeftParen; });
}
int FindLeftParenFrom(TExprTokenView tokens, int from) {
    return FindFrom(tokens, from, [](T t) { return t == T::etLeftParen; });
}
int FindLeftSubParenFrom(TExprTokenView tokens, int from) {
    return FindFrom(tokens, from, [](T t) { return t == T::etLeftSubParen; });
}
int FindClosingBracket(TExprTokenView tokens, int from) {
    return FindClosing(tokens, from, T::etLeftBracket, T::etRightBracket);
}
int FindClosingParen(TExprTokenView tokens, int from) {
    return FindClosing(tokens, from, T::etLeftParen, T::etRightParen);
}
int FindClosingSubParen(TExprTokenView tokens, int from) {
    return FindClosing(tokens, from, T::etLeftSubParen, T::etRightSubParen);
}

int NextTopLevelComma(TExprTokenView tokens, int from, int to) {
    if (from < 0) from = 0;
    if (to >= static_cast<int>(tokens.size())) to = static_cast<int>(tokens.size()) - 1;
    int brackets = 0, subParens = 0;
    for (int i = from; i <= to; ++i) {
        switch (tokens[static_cast<std::size_t>(i)]) {
        case T::etLeftBracket:
            ++brackets;
            break;
        case T::etRightBracket:
            --brackets;
            break;
        case T::etLeftSubParen:
            ++subParens;
            break;
        case T::etRightSubParen:
            --subParens;
            break;
        case T::etComma:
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

void DropEmptyTokens(TExprTokenArray& tokens) {
    std::erase(tokens, T::etNone);
}

} // namespace rux
