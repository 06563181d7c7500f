// EvaluateIfExpression (unit PCondComp): the value of the expression of an $IF or $ELSEIF directive.
//
// This is deliberately not a parser. The upper-cased text is rewritten step by step into the words
// TRUE and FALSE (Defined, Declared, the pointer-size tests, CompilerVersion and RTLVersion
// comparisons, the user's IF-expressions, parentheses, NOT, OR, AND, XOR) and the answer is true only
// when exactly TRUE is left. Whatever no step recognises stays text and makes the expression false,
// which is the safe answer for code we cannot judge. The quirks follow from that: OR is reduced before
// AND, NOT binds only to a lone TRUE or FALSE, and three levels of operators around parentheses are
// reduced at most.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

struct TIfExpressionContext {
    // Whether a conditional symbol is defined (ignoring case), and an upper bound of their lengths.
    std::function<bool(std::string_view Symbol)> IsDefined;
    std::size_t MaxSymbolLength = 0;
    // The trimmed, distinct, non-empty pieces of the IF-expressions option: each counts as TRUE.
    const std::vector<std::string>* IfExpressions = nullptr;
    bool Is64Bit = false;
    // CompilerVersion and RTLVersion of the target (both the same number).
    double VersionNumber = 0.0;
    // Whether a name is declared as a type, constant, variable, procedure or function of the run;
    // empty means that nothing is declared.
    std::function<bool(std::string_view Name)> IsDeclared;
};

bool EvaluateIfExpression(std::string_view text, const TIfExpressionContext& context);

// Reads a decimal number with "." as separator ("20", "20.0", "18.5", "1e2"); false for anything
// else, including an empty text.
bool ReadDecimalNumber(std::string_view text, double& value);

} // namespace rux
