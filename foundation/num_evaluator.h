// Torvane.NumEvaluator: the value of a numeric constant expression given as text, such as
// "4 shl 2 + (10 div 3)" or "sqrt(2) * pi". It computes in double precision on a value stack, knows the
// additive and multiplicative Pascal operators, a power operator "^" and the functions of its table, and
// reports every problem as an error code instead of raising. Hostile input (overflowing integer
// operations, shift counts outside 0..63, values beyond Int64, huge exponents, deep nesting) ends in an
// error code, never in undefined behaviour or a hang.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

// Error codes of LastError (156 and 157 are not used).
inline constexpr int32_t kEvalEmptyExpression = 150;
inline constexpr int32_t kEvalBadNumber = 151; // rejected number (also one beyond the double range)
inline constexpr int32_t kEvalBadCharacter = 152;
inline constexpr int32_t kEvalBadValueStart = 153;
inline constexpr int32_t kEvalComputeFault =
    154;                                    // operator or function failed (division by zero, overflow, ...)
inline constexpr int32_t kEvalSyntax = 155; // missing ")", missing operand, text left over, nesting too deep
inline constexpr int32_t kEvalMissingLeftParen = 158;
inline constexpr int32_t kEvalMissingRightParen = 159;
inline constexpr int32_t kEvalMissingComma = 160;

class TNumEvaluator {
public:
    // The evaluator's own token kinds; the first five are scanner states.
    enum class TToken : uint8_t {
        ssStart,
        ssInIdent,
        ssInNum,
        ssInSign,
        ssInExp,
        ssEol,
        ssNum,
        ssIdent,
        ssLPar,
        ssRPar,
        ssComma,
        ssPlus,
        ssMinus,
        ssTimes,
        ssDivide,
        ssDIV,
        ssSHL,
        ssSHR,
        ssAND,
        ssOR,
        ssMOD,
        ssXOR,
        ssEqual,
        ssPower,
    };
    static constexpr int kTokenCount = 24;

    // One registered function: no parameter or one. A function answers false when it cannot compute.
    struct TFuncRec {
        const char* Name;
        int32_t NumParams;
        bool (*Func0Addr)(double& result);
        bool (*Func1Addr)(double x, double& result);
    };

    // Nesting of parentheses, signs and powers beyond this ends in error 155 rather than in a
    // stack overflow.
    static constexpr int kMaxNesting = 256;

    TNumEvaluator();

    // Prepares and stores the expression: div, shl, shr, and, xor, or and mod, in any case and also inside
    // longer words, become & { } [ @ ] #, in this order.
    void SetExpression(std::string_view text);
    const std::string& Expression() const { return FExpression; }

    // Each read evaluates the stored expression anew.
    double AsFloat();
    // The value rounded half to even; a value beyond Int64 sets error 154 and gives 0.
    int64_t AsInt64();
    // The value in the general float format (float_text.h).
    std::string AsString();
    int32_t LastError() const { return FLastError; }

    // The function table, in registration order (abs last).
    static const std::vector<TFuncRec>& Functions();

private:
    double Evaluate();
    void NextChar();
    void NextToken();
    void SetError(int32_t code) { FLastError = code; }
    void Push(double v) { FStack.push_back(v); }
    double Pop();
    void ParseExpression();
    void ParseTerm();
    void ParsePower();
    void ParseFactor();
    void ParseFunctionCall();
    void ConvertNumber();
    bool Enter(); // false (and error 155) when nesting is too deep
    void Leave() { --FDepth; }

    char FCurrChar = '\0';
    std::string FExpression;
    int32_t FExprPos = 1;
    int32_t FLastError = 0;
    std::vector<double> FStack;
    TToken FToken = TToken::ssStart;
    std::string FTokenStr;
    int FDepth = 0;
};

// One-shot evaluation of a text with a temporary evaluator. Failed is false and the result 0 for the
// empty text; otherwise Failed tells whether the evaluation set an error. Nothing raises.
int64_t EvaluateInt64(std::string_view text, bool& failed);
double EvaluateFloat(std::string_view text, bool& failed);
// As the expression layer folds constants: texts with "[" or "]", and nil or string, come back as they
// are with Failed true; a text that is already a 64-bit integer (not written with "$") comes back
// unchanged; otherwise "not" operands are rewritten (not 5 becomes -6, not x becomes not(x)) and the
// value is returned in the general float format. The caller handles INF, -INF and NAN.
std::string EvaluateToText(std::string_view text, bool& failed);

// The sixteen function names (abs, arctan, cos, exp, frac, hi, int, ln, lo, not, pi, round, sin, sqr,
// sqrt, trunc) entered in the name table with InternNameNew; the run manager calls it right after each
// reset of the name table. Until then the keys are -1 and no key is an evaluator function's.
void RegisterEvaluatorFunctionKeys();
bool IsEvaluatorFunctionKey(int32_t key);
// The text is one of the sixteen names ignoring ASCII case: a text that is not has no evaluator
// function's key, so callers can skip the name-table lookup.
bool IsEvaluatorFunctionName(std::string_view text);

// The platform's 64-bit integer conversion: optional leading blanks, a sign, decimal digits or
// hexadecimal digits after "$", "x" or "0x"; nothing after the digits; in range.
bool TryStrToInt64(std::string_view text, int64_t& value);

} // namespace rux
