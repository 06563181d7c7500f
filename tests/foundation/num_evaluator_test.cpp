#include "foundation/num_evaluator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/float_text.h"
#include "foundation/string_table.h"

namespace rux {
namespace {

struct TFloatCase {
    const char* Text;
    double Value;
};

TEST(NumEvaluator, Values) {
    const TFloatCase cases[] = {
        {"7 div 2", 3},
        {"-7 div 2", -3},
        {"-7 mod 2", -1},
        {"7 mod -2", 1},
        {"2.5 div 1", 2},
        {"3.5 div 1", 4},
        {"2^3^2", 512},
        {"-2^2", -4},
        {"2^-1", 0.5},
        {".5 + 1", 1.5},
        {"1e3", 1000},
        {"1.5e-1", 0.15},
        {"1.e2", 100},
        {"5 and 3", 1},
        {"5 or 3", 7},
        {"5 xor 3", 6},
        {"5 AND 3 Or 8", 9},
        {"not(0)", -1},
        {"sqrt(16)", 4},
        {"pi", 3.141592653589793},
        {"4 shl 2 + (10 div 3)", 19},
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"10 - 4 - 3", 3},
        {"16 / 4 / 2", 2},
        {"2 * -3", -6},
        {"- - 2", 2},
        {"+3", 3},
        {"1e-13", 0},
        {"-1e-12", 0},
        {"1e-11", 1e-11},
        {"hi(4660)", 0x12},
        {"lo(4660)", 0x34},
        {"hi(-1)", 255},
        {"round(2.5)", 2},
        {"round(-2.5)", -2},
        {"round(3.5)", 4},
        {"trunc(-2.7)", -2},
        {"int(2.7)", 2},
        {"frac(2.75)", 0.75},
        {"sqr(3)", 9},
        {"abs(-3)", 3},
        {"exp(0)", 1},
        {"ln(1)", 0},
        {"cos(0)", 1},
        {"sin(0)", 0},
        {"arctan(1) * 4", 3.141592653589793},
        {"\t1\t+ 1", 2},
        {"1e-999999999", 0},
        {"0e999999999", 0},
        {"ROUND(1.5)", 2},
        {"3 mod -1", 0},
        {"-9223372036854775808 mod -1", 0},
    };
    for (const TFloatCase& c : cases) {
        TNumEvaluator e;
        e.SetExpression(c.Text);
        EXPECT_DOUBLE_EQ(e.AsFloat(), c.Value) << c.Text;
        EXPECT_EQ(e.LastError(), 0) << c.Text;
    }
}

TEST(NumEvaluator, Int64Results) {
    struct Case {
        const char* Text;
        int64_t Value;
    };
    const Case cases[] = {
        {"1 shl 62", 4611686018427387904},
        {"-1 shr 60", 15},
        {"1 shl 63", INT64_MIN},
        {"1 shl 0", 1},
        {"not(5)", -6},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"9007199254740992", 9007199254740992},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const Case& c : cases) {
        TNumEvaluator e;
        e.SetExpression(c.Text);
        EXPECT_EQ(e.AsInt64(), c.Value) << c.Text;
        EXPECT_EQ(e.LastError(), 0) << c.Text;
    }
}

TEST(NumEvaluator, ErrorCodes) {
    struct Case {
        std::string Text;
        int32_t Error;
    };
    const Case cases[] = {
        {"", 150},
        {"1e", 151},
        {"1e+", 151},
        {"1..2", 151},
        {"1e5.5", 151},
        {"1e999999999", 151}, // beyond the double range, and no endless stepping
        {"1e99999999999999999999", 151},
        {std::string(400, '9'), 151},
        {"1 ? 2", 152},
        {std::string("1\0+2", 4), 152}, // an embedded zero is no end of the text
        {"$10", 155},                   // 152, then the missing value
        {"*", 155},
        {"(1 + 2", 155},
        {"1 2", 155},
        {"pi()", 155},
        {"foo(3)", 155},
        {"abc", 155},
        {"1 +", 155},
        {"not 0", 155},
        {"sqrt 4", 155},
        {"sqrt(4, 5)", 155}, // 159, then the text left over
        {"sqrt(4", 159},
        {"1 div 0", 155}, // the failed operator pushes nothing; the missing value ends it
        {"(1 div 0) + 5", 155},
        {"5 mod 0", 155},
        {"sqrt(-1)", 155}, // a failed function pushes nothing: 154, then 155
        {"ln(0)", 155},
        {"ln(-1)", 155},
        {"1 / 0 + 1", 155},
        {"exp(1000)", 155},
        {"1e300 * 1e300", 155},
        {"(-8) ^ (1/3)", 155},
        {"0 ^ -1", 155},
        {"round(1e19)", 155},
        {"trunc(-1e19)", 155},
        {"not(1e30)", 155},
        {"hi(1e300)", 155},
        {"-9223372036854775808 div -1", 155}, // overflow ends in an error, not in a trap
        {"1 shl 64", 155},
        {"1 shl -1", 155},
        {"1 shr 1000", 155},
        {"1e30 and 1", 155},
        {"1 =", 155},
        {"=", 155}, // 153, then the missing value
    };
    for (const Case& c : cases) {
        TNumEvaluator e;
        e.SetExpression(c.Text);
        (void)e.AsFloat();
        EXPECT_EQ(e.LastError(), c.Error) << c.Text;
    }
    // Rounding a final value beyond Int64.
    TNumEvaluator e;
    e.SetExpression("1e19");
    EXPECT_EQ(e.AsInt64(), 0);
    EXPECT_EQ(e.LastError(), 154);
}

TEST(NumEvaluator, HostileNestingEndsWithAnError) {
    for (const std::string& text :
         {std::string(100000, '(') + "1" + std::string(100000, ')'), std::string(100000, '-') + "1",
          [] {
              std::string s = "2";
              for (int i = 0; i < 100000; ++i)
                  s += "^2";
              return s;
          }(),
          std::string(200000, ')'), std::string(100000, '(')}) {
        TNumEvaluator e;
        e.SetExpression(text);
        (void)e.AsFloat();
        EXPECT_NE(e.LastError(), 0) << text.substr(0, 20);
    }
    // Nesting within the limit still works.
    TNumEvaluator e;
    e.SetExpression(std::string(100, '(') + "1" + std::string(100, ')'));
    EXPECT_EQ(e.AsFloat(), 1);
    EXPECT_EQ(e.LastError(), 0);
}

TEST(NumEvaluator, PreparationReplacesOperatorWordsEvenInsideWords) {
    TNumEvaluator e;
    e.SetExpression("7 DIV 2 Shl 1 shr 1 and 3 XOR 1 or 2 mod 3");
    EXPECT_EQ(e.Expression(), "7 & 2 { 1 } 1 [ 3 @ 1 ] 2 # 3");
    e.SetExpression("random");
    EXPECT_EQ(e.Expression(), "r[om");
    e.SetExpression("xor");
    EXPECT_EQ(e.Expression(), "@"); // xor before or
    e.SetExpression("1 + 1");
    EXPECT_EQ(e.AsFloat(), 2);
    EXPECT_EQ(e.AsString(), "2"); // each read evaluates anew
    EXPECT_EQ(e.AsInt64(), 2);
}

TEST(NumEvaluator, EvaluateInt64AndFloat) {
    bool failed = true;
    EXPECT_EQ(EvaluateInt64("", failed), 0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(EvaluateInt64("2.5", failed), 2);
    EXPECT_FALSE(failed);
    EXPECT_EQ(EvaluateInt64("3.5", failed), 4);
    EXPECT_EQ(EvaluateInt64("1 shl 40", failed), int64_t{1} << 40);
    EXPECT_FALSE(failed);
    (void)EvaluateInt64("1 div 0", failed);
    EXPECT_TRUE(failed);
    (void)EvaluateInt64("1e20", failed);
    EXPECT_TRUE(failed);
    EXPECT_DOUBLE_EQ(EvaluateFloat("sqrt(2) * sqrt(2)", failed), 2);
    EXPECT_FALSE(failed);
    EXPECT_EQ(EvaluateFloat("", failed), 0);
    EXPECT_FALSE(failed);
    (void)EvaluateFloat("(", failed);
    EXPECT_TRUE(failed);
}

TEST(NumEvaluator, EvaluateToText) {
    struct Case {
        const char* Text;
        const char* Result;
        bool Failed;
    };
    const Case cases[] = {
        {"42", "42", false},
        {"-42", "-42", false},
        {" 7", " 7", false},     // the integer conversion skips leading blanks
        {"0x1F", "0x1F", false}, // accepted by the integer conversion, so unchanged
        {"$10", "0", true},      // evaluated, and "$" is no operator character
        {"not 5", "-6", false},
        {"not $FF", "-256", false},
        {"not 2.5", "-3", false}, // not(2.5): 2.5 rounds to 2
        {"1 + not 0 + 1", "1", false},
        {"not 1 + not 2", "-5", false},
        {"not   ", "0", true}, // only blanks after not: left as it is
        {"[1, 2]", "[1, 2]", true},
        {"a]", "a]", true},
        {"nil", "nil", true},
        {"STRING", "STRING", true},
        {"", "", false},
        {"1 / 4", "0.25", false},
        {"10 / 4 * 2", "5", false},
        {"2 / 3", "0.666666666666667", false},
        {"1e15", "1E15", false},
        {"123456789012345", "123456789012345", false},
        {"1e14 * 9.99999999999999", "999999999999999", false},
        {"0.0001", "0.0001", false},
        {"0.00001", "1E-5", false},
        {"-1.5e-7", "-1.5E-7", false},
        {"1e100 * 1.25", "1.25E100", false},
        {"1 div 0", "0", true},
        {"sqrt(-1)", "0", true},
    };
    for (const Case& c : cases) {
        bool failed = !c.Failed;
        EXPECT_EQ(EvaluateToText(c.Text, failed), c.Result) << c.Text;
        EXPECT_EQ(failed, c.Failed) << c.Text;
    }
}

TEST(NumEvaluator, TryStrToInt64) {
    struct Case {
        const char* Text;
        bool Ok;
        int64_t Value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"  +12", true, 12},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775807", true, INT64_MAX},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"$FF", true, 255},
        {"-$10", true, -16},
        {"0x7fffffffffffffff", true, INT64_MAX},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"$1FFFFFFFFFFFFFFFF", false, 0},
        {"x1f", true, 31},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"12 ", false, 0},
        {"1.0", false, 0},
        {"$G", false, 0},
    };
    for (const Case& c : cases) {
        int64_t v = 0;
        EXPECT_EQ(TryStrToInt64(c.Text, v), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(v, c.Value) << c.Text;
        }
    }
}

TEST(NumEvaluator, FunctionKeys) {
    ResetNameTable();
    const int32_t sqrtBefore = InternName("sqrt");
    EXPECT_FALSE(IsEvaluatorFunctionKey(-1)); // unregistered keys are -1, which is no key
    EXPECT_FALSE(IsEvaluatorFunctionKey(sqrtBefore));
    RegisterEvaluatorFunctionKeys();
    // The names are appended without lookup: the keys are the new entries.
    for (const char* name : {"abs", "arctan", "cos", "exp", "frac", "hi", "int", "ln", "lo", "not", "pi",
                             "round", "sin", "sqr", "sqrt", "trunc"}) {
        bool found = false;
        for (int32_t k = 0; k < NameTable()->Count(); ++k)
            if (NameOfKey(k) == name && IsEvaluatorFunctionKey(k)) found = true;
        EXPECT_TRUE(found) << name;
    }
    EXPECT_FALSE(IsEvaluatorFunctionKey(0));
    EXPECT_FALSE(IsEvaluatorFunctionKey(InternName("pointer")));
    FreeNameTable();
}

TEST(FloatText, GeneralFormatIsPinned) {
    struct Case {
        double Value;
        const char* Text;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456.789, "123456.789"},
        {1e15, "1E15"},
        {999999999999999, "999999999999999"},
        {1234567890123456, "1.23456789012346E15"},
        {1e-4, "0.0001"},
        {1.5e-4, "0.00015"},
        {9.9e-5, "9.9E-5"},
        {6.02214076e23, "6.02214076E23"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {5e-324, "4.94065645841247E-324"},
        {std::nan(""), "NAN"},
        {HUGE_VAL, "INF"},
        {-HUGE_VAL, "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToTextGeneral(c.Value), c.Text) << c.Value;
}

} // namespace
} // namespace rux
