/*
 * Runs whole condition texts through EvaluateIfExpression and single numbers through
 * ReadDecimalNumber. The fixture holds the defined symbols, the declared names and the expressions
 * taken as true; Eval builds a new context from them on every call. A test therefore sets up its
 * environment by changing a list before it calls Eval. Bitness and version number come in as
 * arguments, with a 32-bit target and 36.0 as defaults.
 */
#include "engine/run/preprocess/if_expression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <string>
#include <vector>

namespace rux {
namespace {

struct IfCase {
    const char* text;
    bool expected;
};

class IfExpressionTest : public ::testing::Test {
protected:
    // VersionNumber answers for both CompilerVersion and RTLVersion, so one argument moves the two
    // together.
    bool Eval(std::string_view text, bool is64 = false, double version = 36.0) {
        TIfExpressionContext c;
        c.IsDefined = [this](std::string_view symbol) {
            // The lengths must match first, because std::equal reads as many characters from
            // symbol as d has. The casts to unsigned char keep std::toupper defined for bytes with
            // the high bit set.
            for (const std::string& d : defined)
                if (d.size() == symbol.size() &&
                    std::equal(d.begin(), d.end(), symbol.begin(), [](char a, char b) {
                        return std::toupper(static_cast<unsigned char>(a)) ==
                               std::toupper(static_cast<unsigned char>(b));
                    }))
                    return true;
            return false;
        };
        // Derived from the list so that the limit can't fall below a symbol the test defines:
        // MSWINDOWS makes it at least 9.
        for (const std::string& d : defined)
            c.MaxSymbolLength = std::max(c.MaxSymbolLength, d.size());
        // Passed by address, so the list must outlive the evaluation; as a fixture member it does.
        c.IfExpressions = &pieces;
        c.Is64Bit = is64;
        c.VersionNumber = version;
        c.IsDeclared = [this](std::string_view name) {
            // Compared exactly, unlike the defined symbols. Declared(TBytes) finds the entry
            // TBYTES only if the evaluator passes the name in upper case.
            for (const std::string& d : declared)
                if (d == name) return true;
            return false;
        };
        return EvaluateIfExpression(text, c);
    }
    std::vector<std::string> defined{"DEBUG", "MSWINDOWS", "UNICODE"};
    std::vector<std::string> pieces;
    std::vector<std::string> declared{"TBYTES"};
};

TEST_F(IfExpressionTest, Table) {
    // Malformed and unknown conditions give false instead of an error, but the two lookups differ
    // under NOT: "not Defined(" is true while "not Declared(" is false. Blanks matter for SizeOf,
    // where "SizeOf(Pointer)=4" fails although the size is 4, but not for version comparisons such
    // as "CompilerVersion>=36".
    const IfCase cases[] = {
        {"Defined(DEBUG)", true},
        {"defined( debug )", true},
        {"Defined(RELEASE)", false},
        {"not Defined(RELEASE)", true},
        {"not Defined(DEBUG)", false},
        {"NOT   DEFINED(DEBUG)", false},
        {"Defined(DEBUG) and Defined(RELEASE)", false},
        {"Defined(DEBUG) and Defined(UNICODE)", true},
        {"Defined(DEBUG) or Defined(RELEASE)", true},
        {"Defined(DEBUG) xor Defined(UNICODE)", false},
        {"Defined(DEBUG) xor Defined(RELEASE)", true},
        {"(Defined(DEBUG))", true},
        {"(Defined(DEBUG) and Defined(UNICODE)) or Defined(X)", true},
        // OR is reduced before AND: TRUE OR FALSE AND FALSE -> TRUE AND FALSE -> FALSE.
        {"Defined(DEBUG) or Defined(X) and Defined(Y)", false},
        // NOT binds only to a lone word.
        {"not (Defined(DEBUG) and Defined(X))", false},
        {"not (Defined(X))", true},
        {"Declared(TBytes)", true},
        {"not Declared(TBytes)", false},
        {"Declared(TUnknown)", false},
        {"not Declared(TUnknown)", true},
        {"Declared( TBytes )", true},
        {"Declared()", false},
        {"Declared(TBytes", false},
        {"Declared(", false},
        {"not Declared(", false},
        {"Defined(", false},
        {"not Defined(", true},
        {"", false},
        {"TRUE", true},
        {"True", true},
        {"MyConstant > 3", false},
        {"SizeOf(Pointer) = 4", true},
        {"SizeOf(Pointer) = 8", false},
        {"SizeOf(Pointer)=4", false},
        {"SizeOf(Integer) = SizeOf(Pointer)", true},
        {"SizeOf(LongInt) = SizeOf(NativeInt)", true},
        {"SizeOf(LongInt) < SizeOf(NativeInt)", false},
        {"CompilerVersion >= 36.0", true},
        {"CompilerVersion>=36", true},
        {"CompilerVersion >= 36.5", false},
        {"CompilerVersion > 35", true},
        {"CompilerVersion < 36", false},
        {"CompilerVersion <= 36", true},
        {"CompilerVersion = 36", true},
        {"CompilerVersion <> 36", false},
        {"CompilerVersion<>35", true},
        {"RTLVersion >= 20.0", true},
        {"(CompilerVersion >= 20.0) and (RTLVersion < 40)", true},
        {"CompilerVersion >= X", false},
        {"CompilerVersion >= -1", false}, // a sign is not part of the replaced run
        {"CompilerVersion >= 20.0 and Defined(DEBUG)", true},
    };
    for (const IfCase& c : cases)
        EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST_F(IfExpressionTest, PointerSizeFollowsTheTargetsBitness) {
    // Only Pointer and NativeInt grow with the target; Integer and LongInt stay at 4.
    // "SizeOf(LongInt) < SizeOf(NativeInt)" thus compares 4 < 8 here and 4 < 4 in the 32-bit
    // table.
    const IfCase cases64[] = {
        {"SizeOf(Pointer) = 8", true},
        {"SizeOf(Pointer) = 4", false},
        {"SizeOf(LongInt) < SizeOf(NativeInt)", true},
        {"SizeOf(LongInt) = SizeOf(NativeInt)", false},
        {"SizeOf(Integer) = SizeOf(Pointer)", false},
        {"SizeOf(Longint) = SizeOf(Pointer)", false},
        {"SizeOf(Int64) = SizeOf(Pointer)", true},
    };
    for (const IfCase& c : cases64)
        EXPECT_EQ(Eval(c.text, true), c.expected) << c.text;
}

TEST_F(IfExpressionTest, VersionNumbersCompareExactly) {
    EXPECT_TRUE(Eval("RTLVersion = 18.5", false, 18.5));
    // Dropping the fraction would turn this into 18 = 18 and wrongly give true.
    EXPECT_FALSE(Eval("RTLVersion = 18.5", false, 18.0));
    EXPECT_TRUE(Eval("CompilerVersion >= 20.0", false, 20.0));
    EXPECT_FALSE(Eval("CompilerVersion >= 20.0", false, 19.0));
    EXPECT_TRUE(Eval("CompilerVersion>=20", false, 36.0));
}

TEST_F(IfExpressionTest, IfExpressionPiecesCountAsTrue) {
    // A listed text counts as true as a whole, in any case and also as an operand or inside
    // parentheses. Changing 3 to 4 makes it an unlisted, unknown condition, which is false.
    pieces = {"MyConstant > 3", "Foo(1)"};
    EXPECT_TRUE(Eval("MyConstant > 3"));
    EXPECT_TRUE(Eval("myconstant > 3 and Defined(DEBUG)"));
    EXPECT_TRUE(Eval("(Foo(1))"));
    EXPECT_FALSE(Eval("MyConstant > 4"));
}

TEST_F(IfExpressionTest, HostileTextsEnd) {
    std::string deep;
    for (int i = 0; i < 2000; ++i)
        deep += "(";
    deep += "Defined(DEBUG)";
    for (int i = 0; i < 2000; ++i)
        deep += ")";
    // The result must survive 2000 levels of parentheses, so neither the depth nor the length may
    // make the evaluator give up.
    EXPECT_TRUE(Eval(deep));
    std::string many;
    for (int i = 0; i < 3000; ++i)
        many += "Declared(X) or ";
    EXPECT_FALSE(Eval(many));
    EXPECT_FALSE(Eval(std::string(5000, '(')));
    EXPECT_FALSE(Eval("Declared(Declared(Declared("));
    // The first number exceeds the range of a double and the second has no digits.
    EXPECT_FALSE(Eval("CompilerVersion >= 1e999999 and CompilerVersion <= ...."));
}

TEST(ReadDecimalNumber, AcceptsOnlyNumbers) {
    double v = 0;
    EXPECT_TRUE(ReadDecimalNumber("20", v));
    EXPECT_EQ(v, 20.0);
    EXPECT_TRUE(ReadDecimalNumber("18.5", v));
    EXPECT_EQ(v, 18.5);
    EXPECT_TRUE(ReadDecimalNumber("1e2", v));
    EXPECT_EQ(v, 100.0);
    // C's strtod would take "inf", "nan" and "0x10", and would read "20x" up to the x, so a plain
    // call to it is not enough to pass these.
    for (const char* bad : {"", ".", "x", "20x", "1e", "--1", "0x10", "inf", "nan"})
        EXPECT_FALSE(ReadDecimalNumber(bad, v)) << bad;
}

} // namespace
} // namespace rux
