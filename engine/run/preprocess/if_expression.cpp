#include "engine/run/preprocess/if_expression.h"

#include <array>
#include <cctype>
#include <utility>

namespace rux {
namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCopy(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = UpperAscii(c);
    return r;
}

// Replaces every occurrence of `from` (left to right, not overlapping) by `to`; true when anything
// changed. The text is upper case by now and so are the patterns: an exact search is a search that
// ignores case.
bool ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return false;
    std::size_t at = text.find(from);
    if (at == std::string::npos) return false;
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    while (at != std::string::npos) {
        out.append(text, copied, at - copied);
        out.append(to);
        copied = at + from.size();
        at = text.find(from, copied);
    }
    out.append(text, copied, std::string::npos);
    text.swap(out);
    return true;
}

void ReplaceAllRepeated(std::string& text, std::string_view from, std::string_view to) {
    while (ReplaceAll(text, from, to)) {
    }
}

// "(TRUE)" becomes TRUE and "(FALSE)" FALSE until none is left. One pass suffices: a collapse leaves
// TRUE or FALSE at the end of what is written so far, and only the next ")" can complete a new pair.
void ReduceParentheses(std::string& text) {
    if (text.find(')') == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c != ')') continue;
        if (out.ends_with("(TRUE)"))
            out.replace(out.size() - 6, 6, "TRUE");
        else if (out.ends_with("(FALSE)"))
            out.replace(out.size() - 7, 7, "FALSE");
    }
    text.swap(out);
}

void ReduceOperators(std::string& text) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kRules{{
        {"TRUE OR TRUE", "TRUE"},
        {"FALSE OR FALSE", "FALSE"},
        {"TRUE OR FALSE", "TRUE"},
        {"FALSE OR TRUE", "TRUE"},
        {"TRUE AND TRUE", "TRUE"},
        {"FALSE AND FALSE", "FALSE"},
        {"TRUE AND FALSE", "FALSE"},
        {"FALSE AND TRUE", "FALSE"},
        {"TRUE XOR TRUE", "FALSE"},
        {"FALSE XOR FALSE", "FALSE"},
        {"TRUE XOR FALSE", "TRUE"},
        {"FALSE XOR TRUE", "TRUE"},
    }};
    for (const auto& [from, to] : kRules)
        ReplaceAllRepeated(text, from, to);
}

const char* Word(bool value) {
    return value ? "TRUE" : "FALSE";
}

void ReplacePointerSizeTests(std::string& text, bool is64) {
    if (text.find("SIZEOF(") == std::string::npos) return;
    if (is64) {
        ReplaceAll(text, "SIZEOF(POINTER) = 8", "TRUE");
        ReplaceAll(text, "SIZEOF(POINTER) = 4", "FALSE");
        ReplaceAll(text, "SIZEOF(LONGINT) < SIZEOF(NATIVEINT)", "TRUE");
        ReplaceAll(text, "SIZEOF(INTEGER) = SIZEOF(POINTER)", "FALSE");
        ReplaceAll(text, "SIZEOF(LONGINT) = SIZEOF(POINTER)", "FALSE");
        ReplaceAll(text, "SIZEOF(INT64) = SIZEOF(POINTER)", "TRUE");
    } else {
        ReplaceAll(text, "SIZEOF(POINTER) = 8", "FALSE");
        ReplaceAll(text, "SIZEOF(POINTER) = 4", "TRUE");
        ReplaceAll(text, "SIZEOF(LONGINT) = SIZEOF(NATIVEINT)", "TRUE");
        ReplaceAll(text, "SIZEOF(INTEGER) = SIZEOF(POINTER)", "TRUE");
        ReplaceAll(text, "SIZEOF(LONGINT) = SIZEOF(POINTER)", "TRUE");
        ReplaceAll(text, "SIZEOF(INT64) = SIZEOF(POINTER)", "FALSE");
    }
}

// "NOT DEFINED(S)" becomes FALSE and "DEFINED(S)" TRUE for every defined symbol S, in one pass from
// left to right. Where several defined symbols would fit one place (S and S + ")..." ), the shortest,
// which sorts first, is taken.
void ReplaceDefinedSymbols(std::string& text, const TIfExpressionContext& context) {
    static constexpr std::string_view kDefined = "DEFINED(";
    if (!context.IsDefined) return;
    std::size_t at = text.find(kDefined);
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    while (at != std::string::npos) {
        const std::size_t nameStart = at + kDefined.size();
        std::size_t close = text.find(')', nameStart);
        bool found = false;
        while (close != std::string::npos && close - nameStart <= context.MaxSymbolLength) {
            if (close > nameStart &&
                context.IsDefined(std::string_view(text).substr(nameStart, close - nameStart))) {
                found = true;
                break;
            }
            close = text.find(')', close + 1);
        }
        if (!found) {
            at = text.find(kDefined, at + 1);
            continue;
        }
        const bool negated = at >= copied + 4 && text.compare(at - 4, 4, "NOT ") == 0;
        const std::size_t start = negated ? at - 4 : at;
        out.append(text, copied, start - copied);
        out += negated ? "FALSE" : "TRUE";
        copied = close + 1;
        at = text.find(kDefined, copied);
    }
    out.append(text, copied, std::string::npos);
    text.swap(out);
}

void ReplaceIfExpressions(std::string& text, const std::vector<std::string>* pieces) {
    if (pieces == nullptr) return;
    for (const std::string& piece : *pieces)
        ReplaceAll(text, UpperCopy(piece), "TRUE");
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

bool Compare(std::string_view op, double v, double n) {
    if (op == "<=") return v <= n;
    if (op == "<") return v < n;
    if (op == "=") return v == n;
    if (op == ">=") return v >= n;
    if (op == ">") return v > n;
    return v != n; // "<>"
}

void ReplaceVersionComparisons(std::string& text, double version) {
    struct Prefix {
        std::string_view name;
        std::array<std::string_view, 12> operators;
    };
    // The order of the patterns is part of the behaviour: "<=" before "<", and the two spellings of
    // "<>" in a different order for the two prefixes.
    static constexpr std::array<Prefix, 2> kPrefixes{{
        {"COMPILERVERSION", {" <=", "<=", " <", "<", " =", "=", " >=", ">=", " >", ">", "<>", " <>"}},
        {"RTLVERSION", {" <=", "<=", " <", "<", " =", "=", " >=", ">=", " >", ">", " <>", "<>"}},
    }};
    for (const Prefix& prefix : kPrefixes) {
        if (text.find(prefix.name) == std::string::npos) continue;
        for (std::string_view op : prefix.operators) {
            std::string pattern(prefix.name);
            pattern += op;
            std::size_t at = text.find(pattern);
            if (at == std::string::npos) continue;
            // Occurrences are replaced from left to right until one is not followed by a number; a
            // replacement (TRUE or FALSE) never forms a new occurrence.
            std::string out;
            out.reserve(text.size());
            std::size_t copied = 0;
            while (at != std::string::npos) {
                const std::size_t afterPattern = at + pattern.size();
                std::string_view rest = TrimBlanks(std::string_view(text).substr(afterPattern));
                std::string word(rest.substr(0, rest.find(' ')));
                std::erase(word, ')');
                double number = 0;
                if (!ReadDecimalNumber(word, number)) break;
                // The number goes with the pattern, the blank behind it stays: eating it would glue
                // the result to the next word ("TRUEAND") and make every comparison followed by an
                // operator false.
                std::size_t runEnd = afterPattern;
                while (runEnd < text.size() && text[runEnd] == ' ')
                    ++runEnd;
                while (runEnd < text.size() &&
                       (text[runEnd] == '.' || (text[runEnd] >= '0' && text[runEnd] <= '9')))
                    ++runEnd;
                out.append(text, copied, at - copied);
                out += Word(Compare(TrimBlanks(op), version, number));
                copied = runEnd;
                at = text.find(pattern, copied);
            }
            out.append(text, copied, std::string::npos);
            text.swap(out);
        }
    }
}

// "NOT DECLARED(name)" and "DECLARED(name)" become TRUE or FALSE, from left to right. False when a
// "DECLARED(" has no closing parenthesis: such an expression cannot be judged.
bool ReplaceDeclared(std::string& text, const TIfExpressionContext& context) {
    static constexpr std::string_view kDeclared = "DECLARED(";
    std::size_t at = text.find(kDeclared);
    if (at == std::string::npos) return true;
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    while (at != std::string::npos) {
        const std::size_t nameStart = at + kDeclared.size();
        const std::size_t close = text.find(')', nameStart);
        if (close == std::string::npos) return false;
        const std::string_view name = TrimBlanks(std::string_view(text).substr(nameStart, close - nameStart));
        const bool declared = !name.empty() && context.IsDeclared && context.IsDeclared(name);
        const bool negated = at >= copied + 4 && text.compare(at - 4, 4, "NOT ") == 0;
        out.append(text, copied, (negated ? at - 4 : at) - copied);
        out += Word(negated ? !declared : declared);
        copied = close + 1;
        at = text.find(kDeclared, copied);
    }
    out.append(text, copied, std::string::npos);
    text.swap(out);
    return true;
}

// Replaces each occurrence of `opening` and the text up to the next ")" (or to the end) by `word`.
void ReplaceUpToParenthesis(std::string& text, std::string_view opening, std::string_view word) {
    std::size_t at = text.find(opening);
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    while (at != std::string::npos) {
        const std::size_t close = text.find(')', at + opening.size());
        out.append(text, copied, at - copied);
        out += word;
        copied = close == std::string::npos ? text.size() : close + 1;
        at = text.find(opening, copied);
    }
    out.append(text, copied, std::string::npos);
    text.swap(out);
}

} // namespace

bool ReadDecimalNumber(std::string_view s, double& value) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    double mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        mantissa = mantissa * 10 + (s[i++] - '0');
        ++digits;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            if (fractionDigits < 30) {
                mantissa = mantissa * 10 + (s[i] - '0');
                ++fractionDigits;
            }
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return false;
    int exponent = 0;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        int expDigits = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) return false;
        if (negative) exponent = -exponent;
    }
    if (i != n) return false;
    // Exact for the short version numbers that matter ("18.5", "20.0"): a power of ten is exact and
    // one division rounds once.
    double scale = 1;
    int shift = exponent - fractionDigits;
    const bool divide = shift < 0;
    for (int k = divide ? -shift : shift; k > 0 && scale < 1e308; --k)
        scale *= 10;
    value = divide ? mantissa / scale : mantissa * scale;
    if (s[0] == '-') value = -value;
    return true;
}

bool EvaluateIfExpression(std::string_view source, const TIfExpressionContext& context) {
    std::string text = UpperCopy(source);
    bool changed = true;
    while (changed) {
        changed = ReplaceAll(text, "  ", " ");
        changed = ReplaceAll(text, "( ", "(") || changed;
        changed = ReplaceAll(text, " )", ")") || changed;
    }
    ReplacePointerSizeTests(text, context.Is64Bit);
    ReplaceDefinedSymbols(text, context);
    ReplaceIfExpressions(text, context.IfExpressions);
    ReplaceVersionComparisons(text, context.VersionNumber);
    if (!ReplaceDeclared(text, context)) return false;
    ReplaceUpToParenthesis(text, "NOT DEFINED(", "TRUE");
    ReplaceUpToParenthesis(text, "DEFINED(", "FALSE");
    ReduceParentheses(text);
    ReplaceAll(text, "NOT FALSE", "TRUE");
    ReplaceAll(text, "NOT TRUE", "FALSE");
    ReduceOperators(text);
    ReduceParentheses(text);
    ReduceOperators(text);
    ReduceParentheses(text);
    ReduceOperators(text);
    return text == "TRUE";
}

} // namespace rux
