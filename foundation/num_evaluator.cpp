/*
 * Evaluates arithmetic expressions given as text and returns a double, an Int64 or formatted text.
 * SetExpression folds the operator words into single characters, NextToken scans the result, and a
 * recursive descent, from ParseExpression through ParseTerm and ParsePower to ParseFactor,
 * computes while it parses, keeping operands on FStack. A method that cannot go on records an
 * error code and lets the parse run out, so a returned value counts only when LastError is 0 after
 * the evaluation. The one-shot routines at the end wrap this in an evaluator per thread and turn
 * exceptions into a failed flag.
 */
#include "foundation/num_evaluator.h"

#include <array>
#include <atomic>
#include <cmath>
#include <limits>

#include "foundation/ascii_case.h"
#include "foundation/float_text.h"
#include "foundation/string_table.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

using TToken = TNumEvaluator::TToken;

// The operator characters in the order of the token kinds ssLPar .. ssPower.
constexpr std::string_view kOperatorChars = "(),+-*/&{}[]#@=^";
// The scanner computes a token kind as ssLPar plus the character's offset in the string, so a new
// operator needs its character and its token kind at the same place in both orders. This check
// compares only the counts, not the order.
static_assert(kOperatorChars.size() == TNumEvaluator::kTokenCount - static_cast<int>(TToken::ssLPar));

// Character to operator token (its offset from ssLPar), -1 for characters that are no operator.
constexpr std::array<int8_t, 256> kOperatorOfChar = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < kOperatorChars.size(); ++i)
        table[static_cast<unsigned char>(kOperatorChars[i])] = static_cast<int8_t>(i);
    return table;
}();

// A double holds 2^63 exactly but not the largest Int64, which is one less. Range checks therefore
// take -2^63 as included and 2^63 as excluded.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr long double kMaxDouble = std::numeric_limits<double>::max();
// Beyond this decimal exponent every non-zero mantissa has left the long double range, so counting
// further cannot change the value.
constexpr int kExponentSaturation = 100000;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Round half to even, within Int64; false for values beyond it.
bool RoundToInt64(double v, int64_t& out) {
    // NaN and the infinities leave here, since casting them to an integer is undefined.
    if (!std::isfinite(v)) return false;
    double r = std::floor(v);
    const double diff = v - r; // exact: v and its floor lie in the same binade or v is integral
    // A tie goes to the even neighbour: 2.5 has floor 2, which is even, and stays 2, while 3.5 has
    // floor 3 and becomes 4. For -2.5 the floor is -3, whose fmod is -1, so it becomes -2; hence
    // the test against 0 and not against 1.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
    // Tested after the rounding and before the cast, which would be undefined for a value outside
    // Int64.
    if (!(r >= -kTwoTo63 && r < kTwoTo63)) return false;
    out = static_cast<int64_t>(r);
    return true;
}

// Stores the value and reports whether it is a number in range. Domain errors surface this way
// without a test of their own: ln(0) gives minus infinity, sqrt(-1) gives NaN, and both become a
// compute fault in the caller.
bool Finite(double v, double& result) {
    result = v;
    return std::isfinite(v);
}

bool FnArcTan(double x, double& r) {
    return Finite(std::atan(x), r);
}
bool FnCos(double x, double& r) {
    return Finite(std::cos(x), r);
}
bool FnExp(double x, double& r) {
    return Finite(std::exp(x), r);
}
// The fraction keeps the sign of its argument: -1.25 gives -0.25.
bool FnFrac(double x, double& r) {
    return Finite(x - std::trunc(x), r);
}
// Bits 8 to 15 of the rounded argument: 4660 is 0x1234 and gives 0x12, that is 18. The cast to
// unsigned makes a negative number count by its two's complement pattern, so -1 gives 255.
bool FnHi(double x, double& r) {
    int64_t i = 0;
    if (!RoundToInt64(x, i)) return false;
    r = static_cast<double>((static_cast<uint64_t>(i) >> 8) & 0xFF);
    return true;
}
bool FnInt(double x, double& r) {
    return Finite(std::trunc(x), r);
}
// Cuts towards zero as FnInt does, but fails for a result outside Int64, where FnInt returns any
// finite value.
bool FnTrunc(double x, double& r) {
    const double t = std::trunc(x);
    if (!(t >= -kTwoTo63 && t < kTwoTo63)) return false;
    r = static_cast<double>(static_cast<int64_t>(t));
    return true;
}
bool FnLn(double x, double& r) {
    return Finite(std::log(x), r);
}
bool FnLo(double x, double& r) {
    int64_t i = 0;
    if (!RoundToInt64(x, i)) return false;
    r = static_cast<double>(static_cast<uint64_t>(i) & 0xFF);
    return true;
}
// The complement of the argument rounded to Int64: 5 gives -6. Like every integer result here it
// goes back to the stack as a double, which is exact only up to 2^53 in magnitude.
bool FnNot(double x, double& r) {
    int64_t i = 0;
    if (!RoundToInt64(x, i)) return false;
    r = static_cast<double>(~i);
    return true;
}
bool FnPi(double& r) {
    r = 3.141592653589793;
    return true;
}
bool FnRound(double x, double& r) {
    int64_t i = 0;
    if (!RoundToInt64(x, i)) return false;
    r = static_cast<double>(i);
    return true;
}
bool FnSin(double x, double& r) {
    return Finite(std::sin(x), r);
}
bool FnSqr(double x, double& r) {
    return Finite(x * x, r);
}
bool FnSqrt(double x, double& r) {
    return Finite(std::sqrt(x), r);
}
bool FnAbs(double x, double& r) {
    return Finite(std::fabs(x), r);
}

// Replaces every occurrence of Word (ASCII letters, any case, also inside longer words) by C, in place:
// most expressions hold no operator word, and then nothing is copied.
void ReplaceWordIgnoringCase(std::string& s, std::string_view word, char c) {
    auto matchesAt = [&](std::size_t i) {
        return i + word.size() <= s.size() && SameTextAscii(std::string_view(s).substr(i, word.size()), word);
    };
    std::size_t i = 0;
    while (i < s.size() && !matchesAt(i))
        ++i;
    if (i == s.size()) return;
    // Compacts the text with a read index i and a write index out. A match advances i by the whole
    // word and out by one, so out never passes i and matchesAt still sees unchanged characters.
    std::size_t out = i;
    while (i < s.size()) {
        if (matchesAt(i)) {
            s[out++] = c;
            i += word.size();
        } else {
            s[out++] = s[i++];
        }
    }
    s.resize(out);
}

// The binary operators on the value stack's two top values; false when the operator cannot compute.
bool Apply(TToken op, double a, double b, double& r) {
    // These five work on the doubles themselves and leave the failures to Finite: 1/0 becomes
    // infinite and is refused.
    switch (op) {
    case TToken::ssPlus:
        return Finite(a + b, r);
    case TToken::ssMinus:
        return Finite(a - b, r);
    case TToken::ssTimes:
        return Finite(a * b, r);
    case TToken::ssDivide:
        return Finite(a / b, r);
    case TToken::ssPower:
        return Finite(std::pow(a, b), r);
    default:
        break;
    }
    int64_t x = 0;
    int64_t y = 0;
    // The remaining operators work on integers, so both operands are rounded first, ties to even:
    // 2.5 div 1 computes 2 div 1.
    if (!RoundToInt64(a, x) || !RoundToInt64(b, y)) return false;
    int64_t v = 0;
    switch (op) {
    case TToken::ssDIV:
        // Besides a zero divisor, the smallest Int64 divided by -1 is refused, as its quotient
        // 2^63 does not fit. Other quotients are cut towards zero: -7 div 2 is -3.
        if (y == 0 || (x == std::numeric_limits<int64_t>::min() && y == -1)) return false;
        v = x / y;
        break;
    case TToken::ssMOD:
        if (y == 0) return false;
        // The remainder by -1 is 0 for every x. It is given directly because computing it for the
        // smallest Int64 overflows, just as the division does.
        v = y == -1 ? 0 : x % y;
        break;
    case TToken::ssSHL:
        // A shift by a negative count or by 64 and more is undefined in C++, so it counts as a
        // compute fault.
        if (y < 0 || y > 63) return false;
        v = static_cast<int64_t>(static_cast<uint64_t>(x) << y);
        break;
    case TToken::ssSHR:
        if (y < 0 || y > 63) return false;
        // The unsigned cast makes this a logical shift that fills with zeros: -1 shr 60 is 15, not
        // -1.
        v = static_cast<int64_t>(static_cast<uint64_t>(x) >> y);
        break;
    case TToken::ssAND:
        v = x & y;
        break;
    case TToken::ssOR:
        v = x | y;
        break;
    case TToken::ssXOR:
        v = x ^ y;
        break;
    default:
        return false;
    }
    r = static_cast<double>(v);
    return true;
}

} // namespace

// The names are in lower case because NextToken lowers identifiers and ParseFunctionCall compares
// them exactly. NumParams decides which of the two pointers is called, so the other may be null. A
// new function must also be added to kFunctionKeyNames, and its name must not contain an operator
// word, which SetExpression would replace inside it.
const std::vector<TNumEvaluator::TFuncRec>& TNumEvaluator::Functions() {
    static const std::vector<TFuncRec> table = {
        {"arctan", 1, nullptr, FnArcTan}, {"cos", 1, nullptr, FnCos}, {"exp", 1, nullptr, FnExp},
        {"frac", 1, nullptr, FnFrac},     {"hi", 1, nullptr, FnHi},   {"int", 1, nullptr, FnInt},
        {"trunc", 1, nullptr, FnTrunc},   {"ln", 1, nullptr, FnLn},   {"lo", 1, nullptr, FnLo},
        {"not", 1, nullptr, FnNot},       {"pi", 0, FnPi, nullptr},   {"round", 1, nullptr, FnRound},
        {"sin", 1, nullptr, FnSin},       {"sqr", 1, nullptr, FnSqr}, {"sqrt", 1, nullptr, FnSqrt},
        {"abs", 1, nullptr, FnAbs},
    };
    return table;
}

TNumEvaluator::TNumEvaluator() {
    FStack.reserve(16);
}

// Turns "7 div 2" into "7 & 2", so that the scanner needs to know only single characters. Blanks
// around the word are not required: "7div2" becomes "7&2". The order matters for "xor", which must
// be replaced before "or"; otherwise its last two letters would become "]" and leave a stray "x".
void TNumEvaluator::SetExpression(std::string_view text) {
    FExpression.assign(text);
    ReplaceWordIgnoringCase(FExpression, "div", '&');
    ReplaceWordIgnoringCase(FExpression, "shl", '{');
    ReplaceWordIgnoringCase(FExpression, "shr", '}');
    ReplaceWordIgnoringCase(FExpression, "and", '[');
    ReplaceWordIgnoringCase(FExpression, "xor", '@');
    ReplaceWordIgnoringCase(FExpression, "or", ']');
    ReplaceWordIgnoringCase(FExpression, "mod", '#');
}

// FExprPos is the 1-based position of FCurrChar, and 0 before the first call. Past the end
// FCurrChar is #0.
void TNumEvaluator::NextChar() {
    ++FExprPos;
    FCurrChar = static_cast<std::size_t>(FExprPos) <= FExpression.size() ? FExpression[FExprPos - 1] : '\0';
}

// FToken doubles as the state of the scanner: ssStart and the ssIn... kinds exist only inside the
// loop, and the caller sees a finished kind. Names and numbers end at the first character that
// does not belong to them, which stays in FCurrChar for the next call. Their text is in FTokenStr
// until that call clears it.
void TNumEvaluator::NextToken() {
    FTokenStr.clear();
    FToken = TToken::ssStart;
    // An embedded #0 is a character like any other; only the position tells the end of the text.
    auto atEnd = [this] { return static_cast<std::size_t>(FExprPos) > FExpression.size(); };
    for (;;) {
        const char c = FCurrChar;
        switch (FToken) {
        case TToken::ssStart:
            if (atEnd()) {
                FToken = TToken::ssEol;
                return;
            }
            if (c == ' ' || c == '\t') {
                NextChar();
            } else if (IsLetter(c) || c == '_') {
                FTokenStr.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
                FToken = TToken::ssInIdent;
                NextChar();
            } else if (IsDigit(c) || c == '.') {
                FTokenStr.push_back(c);
                FToken = TToken::ssInNum;
                NextChar();
            } else if (const int8_t op = kOperatorOfChar[static_cast<unsigned char>(c)]; op >= 0) {
                FToken = static_cast<TToken>(static_cast<int>(TToken::ssLPar) + op);
                NextChar();
                return;
            } else {
                // The position does not move, so later calls stop at the same character. As ssEol
                // looks like a regular end to the parser, only the recorded error tells that text
                // was left over: "2 ?" still yields the value 2.
                SetError(kEvalBadCharacter);
                FToken = TToken::ssEol;
                return;
            }
            break;
        case TToken::ssInIdent:
            if (!atEnd() && (IsLetter(c) || IsDigit(c) || c == '_')) {
                FTokenStr.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
                NextChar();
            } else {
                FToken = TToken::ssIdent;
                return;
            }
            break;
        case TToken::ssInNum:
            if (!atEnd() && (IsDigit(c) || c == '.')) {
                // Points are not counted here: "1.2.3" is scanned as one token and refused by
                // ConvertNumber.
                FTokenStr.push_back(c);
                NextChar();
            } else if (!atEnd() && (c == 'e' || c == 'E')) {
                FTokenStr.push_back('e');
                FToken = TToken::ssInSign;
                NextChar();
            } else {
                FToken = TToken::ssNum;
                return;
            }
            break;
        case TToken::ssInSign:
            // A sign belongs to the number only directly after the "e". In "1e5+2" the 5 already
            // leads to ssInExp, where the plus ends the number and becomes an operator.
            if (!atEnd() && (c == '+' || c == '-' || IsDigit(c) || c == '.')) {
                FTokenStr.push_back(c);
                FToken = TToken::ssInExp;
                NextChar();
            } else {
                // Also at the end of the text ("1e"): the number ends here, rejected.
                SetError(kEvalBadNumber);
                FToken = TToken::ssNum;
                return;
            }
            break;
        case TToken::ssInExp:
            if (!atEnd() && (IsDigit(c) || c == '.')) {
                FTokenStr.push_back(c);
                NextChar();
            } else {
                FToken = TToken::ssNum;
                return;
            }
            break;
        default:
            FToken = TToken::ssEol;
            return;
        }
    }
}

// An empty stack yields 0 together with a syntax error, so callers pop their operands without
// testing first.
double TNumEvaluator::Pop() {
    if (FStack.empty()) {
        SetError(kEvalSyntax);
        return 0;
    }
    const double v = FStack.back();
    FStack.pop_back();
    return v;
}

// Reads FTokenStr and pushes exactly one value, also on failure. For "2.5e1" the mantissa grows to
// 2, the digit 5 adds 5 * 0.1, and the exponent multiplies once by 10, giving 25.
void TNumEvaluator::ConvertNumber() {
    enum class S {
        Start,
        IntDigits,
        PointAfterDigits,
        PointFirst,
        FracDigits,
        ExpLetter,
        ExpSign,
        ExpDigits
    };
    const std::string_view t = FTokenStr;
    S state = S::Start;
    long double mantissa = 0;
    long double weight = 0.1L;
    int exponent = 0;
    bool negativeExponent = false;
    bool ok = true;
    // The scanner gives digits, points and one "e" with its sign; a leading "." counts as "0.".
    for (std::size_t i = 0; i < t.size() && ok; ++i) {
        const char c = t[i];
        switch (state) {
        case S::Start:
        case S::IntDigits:
            if (IsDigit(c)) {
                mantissa = mantissa * 10 + (c - '0');
                state = S::IntDigits;
            } else if (c == '.') {
                // The two point states keep "5." apart from a lone ".": the first may end here or
                // go on with an exponent, while the second still needs a digit.
                state = state == S::Start ? S::PointFirst : S::PointAfterDigits;
            } else if (c == 'e' && state == S::IntDigits) {
                state = S::ExpLetter;
            } else {
                ok = false;
            }
            break;
        case S::PointAfterDigits:
        case S::PointFirst:
        case S::FracDigits:
            if (IsDigit(c)) {
                mantissa += (c - '0') * weight;
                weight *= 0.1L;
                state = S::FracDigits;
            } else if (c == 'e' && state != S::PointFirst) {
                state = S::ExpLetter;
            } else {
                ok = false;
            }
            break;
        case S::ExpLetter:
            if (c == '+' || c == '-') {
                negativeExponent = c == '-';
                state = S::ExpSign;
            } else if (IsDigit(c)) {
                exponent = c - '0';
                state = S::ExpDigits;
            } else {
                ok = false;
            }
            break;
        case S::ExpSign:
        case S::ExpDigits:
            if (IsDigit(c)) {
                // The limit is applied at every digit, so the product stays near one million and
                // cannot overflow an int, however many digits follow.
                exponent = std::min(exponent * 10 + (c - '0'), kExponentSaturation);
                state = S::ExpDigits;
            } else {
                ok = false;
            }
            break;
        }
    }
    ok = ok && (state == S::IntDigits || state == S::PointAfterDigits || state == S::FracDigits ||
                state == S::ExpDigits);
    if (ok) {
        // One step per unit of the exponent, as the value would be scaled by hand; once it is zero or
        // infinite, further steps change nothing, so the loop stops there.
        const long double step = negativeExponent ? 0.1L : 10.0L;
        for (int n = 0; n < exponent && mantissa != 0 && std::isfinite(mantissa); ++n)
            mantissa *= step;
        // A value beyond the double range is rejected like a malformed number.
        if (!(std::fabs(mantissa) <= kMaxDouble)) ok = false;
    }
    if (!ok) {
        SetError(kEvalBadNumber);
        Push(0); // keeps the rejected number's own error code from being replaced by a missing operand
        return;
    }
    Push(static_cast<double>(mantissa));
}

// Bounds the recursion, so that deeply nested text ends in a syntax error and not in a stack
// overflow. A refused call has not counted, so its caller returns without Leave; after a granted
// one, Leave must be reached on every path. One pair of parentheses costs two levels, one in
// ParsePower and one in ParseFactor.
bool TNumEvaluator::Enter() {
    if (FDepth >= kMaxNesting) {
        SetError(kEvalSyntax);
        return false;
    }
    ++FDepth;
    return true;
}

// The loosest level: plus, minus, or, xor, all of equal rank and taken from the left, so 10-3-2 is
// 7-2, that is 5. Each ParseTerm leaves its value on the stack, and a failed operation pushes
// nothing.
void TNumEvaluator::ParseExpression() {
    ParseTerm();
    while (FToken == TToken::ssPlus || FToken == TToken::ssMinus || FToken == TToken::ssOR ||
           FToken == TToken::ssXOR) {
        const TToken op = FToken;
        NextToken();
        ParseTerm();
        // The right operand was pushed last and so comes off first; swapping the two pops would
        // turn a-b into b-a.
        const double b = Pop();
        const double a = Pop();
        double r = 0;
        if (Apply(op, a, b, r))
            Push(r);
        else
            SetError(kEvalComputeFault);
    }
}

// Binds tighter than ParseExpression: 1 + 2 shl 3 is 1 + 16 = 17, and 6 and 3 or 8 is 2 or 8 = 10.
// Operators of this level also group from the left.
void TNumEvaluator::ParseTerm() {
    ParsePower();
    while (FToken == TToken::ssTimes || FToken == TToken::ssDivide || FToken == TToken::ssDIV ||
           FToken == TToken::ssSHL || FToken == TToken::ssSHR || FToken == TToken::ssAND ||
           FToken == TToken::ssMOD) {
        const TToken op = FToken;
        NextToken();
        ParsePower();
        const double b = Pop();
        const double a = Pop();
        double r = 0;
        if (Apply(op, a, b, r))
            Push(r);
        else
            SetError(kEvalComputeFault);
    }
}

void TNumEvaluator::ParsePower() {
    if (!Enter()) return;
    ParseFactor();
    if (FToken == TToken::ssPower) {
        NextToken();
        // Recursion where the other levels loop makes the power group from the right: 2^3^2 is 2^9
        // = 512, not 8^2 = 64.
        ParsePower();
        const double b = Pop();
        const double a = Pop();
        double r = 0;
        if (Apply(TToken::ssPower, a, b, r))
            Push(r);
        else
            SetError(kEvalComputeFault);
    }
    Leave();
}

void TNumEvaluator::ParseFactor() {
    if (!Enter()) return;
    switch (FToken) {
    case TToken::ssNum:
        // The conversion must come before NextToken, which clears the number's text.
        ConvertNumber();
        NextToken();
        break;
    case TToken::ssIdent:
        ParseFunctionCall();
        break;
    case TToken::ssLPar:
        NextToken();
        ParseExpression();
        if (FToken == TToken::ssRPar)
            NextToken();
        else
            SetError(kEvalSyntax);
        break;
    case TToken::ssPlus:
    case TToken::ssMinus: {
        const bool negate = FToken == TToken::ssMinus;
        NextToken();
        // The sign applies to a whole power, so -2^2 is -4. As signs are read at this level, they
        // may also follow an operator: 2*-3 is -6 and 2^-1 is 0.5.
        ParsePower();
        if (negate) Push(-Pop());
        break;
    }
    default:
        // The unexpected token is not consumed; the callers decide whether they can go on with it.
        SetError(kEvalBadValueStart);
        break;
    }
    Leave();
}

void TNumEvaluator::ParseFunctionCall() {
    const TFuncRec* func = nullptr;
    for (const TFuncRec& f : Functions()) {
        if (FTokenStr == f.Name) {
            func = &f;
            break;
        }
    }
    // Comes after the look-up because it replaces FTokenStr, which holds the name.
    NextToken();
    // An unknown name pushes nothing; the evaluation then fails for the missing value.
    if (func == nullptr) return;
    double r = 0;
    // A function without parameters takes no parentheses either: after "pi()" the "(" is left
    // over, and Evaluate reports a syntax error.
    if (func->NumParams == 0) {
        if (func->Func0Addr(r))
            Push(r);
        else
            SetError(kEvalComputeFault);
        return;
    }
    if (FToken != TToken::ssLPar) {
        SetError(kEvalMissingLeftParen);
        return;
    }
    NextToken();
    for (int32_t i = 0; i < func->NumParams; ++i) {
        ParseExpression();
        if (i + 1 < func->NumParams) {
            if (FToken == TToken::ssComma)
                NextToken();
            else
                SetError(kEvalMissingComma);
        }
    }
    if (FToken == TToken::ssRPar)
        NextToken();
    else
        SetError(kEvalMissingRightParen);
    // One argument is popped, which matches the table, where no function has more than one. After
    // a missing right parenthesis the call is still computed: "sqr(3" pushes 9 with the error
    // recorded.
    const double x = Pop();
    if (func->Func1Addr(x, r))
        Push(r);
    else
        SetError(kEvalComputeFault);
}

// Starts from a clean state each time, so one expression can be evaluated repeatedly. NextChar
// must load the first character before NextToken looks at it.
double TNumEvaluator::Evaluate() {
    FLastError = 0;
    if (FExpression.empty()) {
        SetError(kEvalEmptyExpression);
        return 0;
    }
    FStack.clear();
    FDepth = 0;
    FExprPos = 0;
    NextChar();
    NextToken();
    ParseExpression();
    // A complete expression uses up its text and leaves one value. "2 3" fails the first test, as
    // the second number is still the current token.
    if (FToken != TToken::ssEol || FStack.size() != 1) SetError(kEvalSyntax);
    double v = Pop();
    // Hides rounding noise: sin(pi) comes out near 1.2e-16 and is returned as 0. Any genuine
    // result of that size becomes 0 as well.
    if (std::fabs(v) <= 1e-12) v = 0;
    return v;
}

double TNumEvaluator::AsFloat() {
    return Evaluate();
}

// Rounds the result with ties to even, so "5/2" gives 2. A value outside Int64 gives 0 and a
// compute fault.
int64_t TNumEvaluator::AsInt64() {
    const double v = Evaluate();
    int64_t i = 0;
    if (!RoundToInt64(v, i)) {
        SetError(kEvalComputeFault);
        return 0;
    }
    return i;
}

std::string TNumEvaluator::AsString() {
    return FloatToTextGeneral(Evaluate());
}

namespace {

// The same sixteen names as in Functions(), here for asking about a name without evaluating
// anything.
constexpr std::array<std::string_view, 16> kFunctionKeyNames = {
    "abs", "arctan", "cos", "exp",   "frac", "hi",  "int",  "ln",
    "lo",  "not",    "pi",  "round", "sin",  "sqr", "sqrt", "trunc"};
// Written once per analysis before any evaluation, read by the expression threads.
struct TFunctionKey {
    std::atomic<int32_t> Value{-1};
};
std::array<TFunctionKey, kFunctionKeyNames.size()> gFunctionKeys;

} // namespace

void RegisterEvaluatorFunctionKeys() {
    for (std::size_t i = 0; i < kFunctionKeyNames.size(); ++i)
        gFunctionKeys[i].Value.store(InternNameNew(kFunctionKeyNames[i]), std::memory_order_release);
}

bool IsEvaluatorFunctionName(std::string_view text) {
    // The shortest names have two letters and the longest, arctan, has six; a function name
    // outside these lengths needs wider limits here.
    if (text.size() < 2 || text.size() > 6) return false;
    for (const std::string_view name : kFunctionKeyNames)
        if (SameTextAscii(text, name)) return true;
    return false;
}

bool IsEvaluatorFunctionKey(int32_t key) {
    // Entries not yet registered hold -1, which is also the key of a name missing from the name
    // table. Without this test such a name would pass as a function.
    if (key < 0) return false;
    for (const auto& k : gFunctionKeys)
        if (k.Value.load(std::memory_order_acquire) == key) return true;
    return false;
}

// Accepts leading blanks, one sign, then decimal digits or hexadecimal ones after "$", "x" or
// "0x"; "-$10" is -16. Anything after the digits, even a blank, fails, and value is then left
// untouched.
bool TryStrToInt64(std::string_view s, int64_t& value) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= s.size()) return false;
    uint64_t u = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned d = 0;
        if (IsDigit(c))
            d = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        if (hex) {
            // One of the top four bits is already set, so the next digit would push it out.
            if (u > 0x0FFFFFFFFFFFFFFFull) return false;
            u = (u << 4) | d;
        } else {
            // A negative number may reach 2^63, one more than a positive one. For a last digit 8
            // after 922337203685477580, the bound (limit - d) / 10 is 922337203685477580 with a
            // minus sign, which passes, but 922337203685477579 without one, which fails. Testing
            // before the multiplication keeps u from wrapping.
            const uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
            if (u > (limit - d) / 10) return false;
            u = u * 10 + d;
        }
    }
    // Hexadecimal digits may fill all 64 bits; the pattern is then negative, as the platform reads it.
    value = negative ? static_cast<int64_t>(0 - u) : static_cast<int64_t>(u);
    return true;
}

namespace {

// One evaluator per thread for the one-shot routines: its buffers are reused, and no evaluation runs
// inside another on the same thread.
TNumEvaluator& ThreadEvaluator() {
    thread_local TNumEvaluator evaluator;
    return evaluator;
}

} // namespace

int64_t EvaluateInt64(std::string_view text, bool& failed) {
    failed = false;
    // Empty text counts as 0 without failure, whereas the evaluator itself reports an empty
    // expression as an error.
    if (text.empty()) return 0;
    try {
        TNumEvaluator& e = ThreadEvaluator();
        e.SetExpression(text);
        const int64_t v = e.AsInt64();
        // Read after the evaluation, which resets the error code at its start.
        failed = e.LastError() != 0;
        return v;
    } catch (...) {
        failed = true;
        return 0;
    }
}

double EvaluateFloat(std::string_view text, bool& failed) {
    failed = false;
    if (text.empty()) return 0;
    try {
        TNumEvaluator& e = ThreadEvaluator();
        e.SetExpression(text);
        const double v = e.AsFloat();
        failed = e.LastError() != 0;
        return v;
    } catch (...) {
        failed = true;
        return 0;
    }
}

namespace {

// "not x" as the evaluator can read it: not 5 becomes -6 (padded with blanks), not x becomes not(x).
std::string RewriteNot(std::string s) {
    // Positions in this loop are 1-based for the helper routines, with 0 for "not found", while
    // find and substr count from 0; hence the steps of one between them.
    std::size_t p = s.find("not ");
    while (p != std::string::npos) {
        const std::size_t start = p + 1; // 1-based position of "not"
        const std::size_t a = NextNonBlankPos(s, start + 3);
        if (a == 0) break; // only blanks follow
        const std::size_t b = NextCharPos(s, ' ', a);
        // The operand reaches to the next blank or the end of the text. The parentheses put around
        // a non-number are needed because the evaluator accepts a function's argument only in
        // them.
        const std::string operand = b > 0 ? s.substr(a - 1, b - a) : s.substr(a - 1);
        int64_t v = 0;
        const std::string repl = TryStrToInt64(operand, v) ? std::to_string(~v) : "not(" + operand + ")";
        const std::size_t to = b > 0 ? b : s.size();
        s = OverwriteRange(s, repl, start, to);
        if (b == 0) break;
        // Continues behind the replacement, whichever is longer, the new text or the range it
        // overwrote, so that the "not" of a fresh "not(x)" is not found again.
        const std::size_t after = start - 1 + std::max(repl.size(), to - start + 1);
        p = s.find("not", after);
    }
    return s;
}

} // namespace

std::string EvaluateToText(std::string_view text, bool& failed) {
    failed = false;
    try {
        // Brackets are refused before SetExpression, which uses these two characters for "and" and
        // "or"; a bracket in the text would otherwise be computed as an operator.
        if (text.find_first_of("[]") != std::string_view::npos || SameTextAscii(text, "nil") ||
            SameTextAscii(text, "string")) {
            failed = true;
            return std::string(text);
        }
        if (text.empty()) return {};
        int64_t v = 0;
        // A plain integer is returned as written, without passing through a double:
        // 9007199254740993 would lose its last digit there.
        if (text.front() != '$' && TryStrToInt64(text, v)) return std::string(text);
        TNumEvaluator& e = ThreadEvaluator();
        if (text.find("not") == std::string_view::npos)
            e.SetExpression(text);
        else
            e.SetExpression(RewriteNot(std::string(text)));
        std::string result = e.AsString();
        for (char& c : result)
            if (c == ',') c = '.';
        failed = e.LastError() != 0;
        return result;
    } catch (...) {
        failed = true;
        return {};
    }
}

} // namespace rux
