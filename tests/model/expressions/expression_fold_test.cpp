// Recorded expression texts → classified tokens → folded value or none; the literal value nodes; the
// Boolean folder and the comparison rules.
#include <gtest/gtest.h>

#include "engine/model/expressions/expr_text.h"
#include "engine/model/well_known_names.h"
#include "foundation/exceptions.h"
#include "tests/support/expr_world.h"

namespace rux::test {

namespace {

// One row follows a text through two stages: the tokens right after classification, and the value
// after ProcessConst. A wrong value beside correct tokens therefore points to the folding and not
// to the classification.
struct FoldCase {
    const char* Text;
    const char* Tokens; // raw tokens after classification
    const char* Value;  // "??" for no value
};

std::string Fold(ExprWorld& w, std::string_view text, const std::map<std::string, TAbsElement*>& binds = {}) {
    auto e = w.Root(text, TExprType::exConstDeclaration, binds);
    TCommentsBag bag;
    bag.InitializeMe();
    e->ProcessConst(0, bag);
    EXPECT_TRUE(e->IsFinished());
    return ValueString(*e);
}

} // namespace

TEST(ExpressionFold, RecordedTextToTokensToValue) {
    ExprWorld w;
    const FoldCase cases[] = {
        {"1 + 2", "etConstInteger etPlus etConstInteger", "Int64:3"},
        {"( 1 + 2 ) * 3",
         "etLeftParen etConstInteger etPlus etConstInteger etRightParen etMultiply etConstInteger",
         "Int64:9"},
        // The group is no child (the argument list splits the tree), so the folded text keeps it.
        {"( 1 + 2 ) * Length ( 'ab' )",
         "etLeftParen etConstInteger etPlus etConstInteger etRightParen etMultiply et_Length etLeftSubParen "
         "etConstString etRightSubParen",
         "Int64:6"},
        {"- 1 < 0", "etMinus etConstInteger etLess etConstInteger", "Boolean:True"},
        {"1 < 2", "etConstInteger etLess etConstInteger", "Boolean:True"},
        {"2 < > 2", "etConstInteger etNotEqual etConstInteger", "Boolean:False"},
        {"3 > = 3", "etConstInteger etGreaterOrEqual etConstInteger", "Boolean:True"},
        {"1.5 = 1.50", "etConstFloat etEqual etConstFloat", "Boolean:True"},
        {"'a' = 'A'", "etConstString etEqual etConstString", "Boolean:True"},
        {"'a' < > 'b'", "etConstString etNotEqual etConstString", "Boolean:True"},
        {"[ 1 , 2 ]", "etLeftBracket etConstInteger etComma etConstInteger etRightBracket", "??"},
        {"1 / 0", "etConstInteger etDiv etConstInteger", "??"},
        {"$10 + 1", "etConstInteger etPlus etConstInteger", "Int64:17"},
        {"10 div 3", "etConstInteger etIntegerDiv etConstInteger", "Int64:3"},
        {"5 mod 3", "etConstInteger etKeyword etConstInteger", "Int64:2"},
        {"2 shl 3", "etConstInteger etShl etConstInteger", "Int64:16"},
        {"1.5 * 2", "etConstFloat etMultiply etConstInteger", "Float:3"},
        {"True and not False", "etConstBoolean etAnd etNot etConstBoolean", "Boolean:True"},
        {"not ( True and False )", "etNot etLeftParen etConstBoolean etAnd etConstBoolean etRightParen",
         "Boolean:True"},
        {"( nil )", "etLeftParen etNil etRightParen", "Nil:nil"},
        {"sqrt ( 16 ) + 1", "etMathFunc etLeftParen etConstInteger etRightParen etPlus etConstInteger",
         "Int64:5"},
        {"1 + 'a'", "etConstInteger etPlus etConstString", "??"},
        {"x + 1", "etSymbol etPlus etConstInteger", "??"},
        {"Ord ( 'A' )", "et_Ord etLeftSubParen etConstString etRightSubParen", "Int64:65"},
        {"Length ( 'abc' )", "et_Length etLeftSubParen etConstString etRightSubParen", "Int64:3"},
        {"Assigned ( nil )", "et_Assigned etLeftSubParen etNil etRightSubParen", "Boolean:False"},
        {"[ ] = [ ]", "etEmptySet etEqual etEmptySet", "Boolean:True"},
        // Without a float literal the value is an integer that keeps the evaluator's text.
        {"10 / 4", "etConstInteger etDiv etConstInteger", "Int64:2.5"},
        {"sqrt ( 2 ) + 1", "etMathFunc etLeftParen etConstInteger etRightParen etPlus etConstInteger",
         "Int64:2.41421356237309"},
    };
    for (const FoldCase& c : cases) {
        // This root is used for the tokens alone. Fold builds a second one from the same text, so
        // the tokens are compared before any folding has touched the expression.
        auto e = w.Root(c.Text, TExprType::exConstDeclaration);
        EXPECT_EQ(e->RawTokensToString(), c.Tokens) << c.Text;
        EXPECT_EQ(Fold(w, c.Text), c.Value) << c.Text;
    }
}

// The value type stays vtInt64 although the evaluator's text can hold a fraction: "10 / 4" keeps
// the text 2.5, and reading it as an integer gives 2. The cut goes toward zero, so "- 10 / 4"
// gives -2 where rounding down would give -3.
TEST(ExpressionFold, IntegerValueOfAFractionIsTruncated) {
    ExprWorld w;
    const std::pair<const char*, std::int64_t> cases[] = {
        {"10 / 4", 2}, {"- 10 / 4", -2}, {"sqrt ( 2 ) + 1", 2}, {"7 div 2", 3}, {"2 * 3", 6}, {"- 5", -5},
    };
    for (const auto& [text, expected] : cases) {
        auto e = w.Root(text, TExprType::exConstDeclaration);
        TCommentsBag bag;
        bag.InitializeMe();
        e->ProcessConst(0, bag);
        EXPECT_EQ(e->ValueType(), TExprValueType::vtInt64) << text;
        EXPECT_EQ(e->ValueAsInt64(), expected) << text;
    }
}

TEST(ExpressionFold, ClassificationJoinsChevronsDropsEmptyLiteralsAndMarksEmptySets) {
    ExprWorld w;
    auto joined = w.Root("a < = b");
    // The text has four recorded tokens, "a", "<", "=" and "b". Classification joins the two
    // chevron parts into one, so three remain and the second operand moves to position 2.
    ASSERT_EQ(joined->Count(), 3);
    EXPECT_EQ(joined->RawStringsKey()[1], PreparedTextKey(TPreparedText::ptLessEqual));
    EXPECT_TRUE(joined->HasRawComparison());

    auto notEqual = w.Root("a < > b");
    EXPECT_EQ(notEqual->RawStringsKey()[1], PreparedTextKey(TPreparedText::ptNotEqual));

    // "=" alone is a comparison token but does not mark the expression as a comparison.
    EXPECT_FALSE(w.Root("a = b")->HasRawComparison());

    // The empty literal is dropped together with its position, so "+" becomes the first token.
    // Code that indexes the raw arrays must not count on the recorded positions.
    auto empty = w.Root("'' + a");
    EXPECT_EQ(empty->RawTokensToString(), "etPlus etSymbol");

    // The two brackets become a single etEmptySet token whose text is "[]", without the blank that
    // stood between them.
    auto set = w.Root("x in [ ]");
    EXPECT_EQ(set->RawTokensToString(), "etSymbol etIn etEmptySet");
    EXPECT_EQ(TextOfKey(set->RawStringsKey()[2]), "[]");

    // One text sets many flags at once: the list after Length gives the sub-parentheses and the
    // handled function, its content gives the dot, the comma and the brackets, and "( d )" gives
    // the plain parentheses. No names are bound here, so the symbols do not count as variables.
    auto flags = w.Root("Length ( a . b , [ c ] ) + ( d )");
    EXPECT_TRUE(flags->HasRawSubParens());
    EXPECT_TRUE(flags->HasRawHandledFunc());
    EXPECT_TRUE(flags->HasRawAnySubCall());
    EXPECT_TRUE(flags->HasRawComma());
    EXPECT_TRUE(flags->HasRawDot());
    EXPECT_TRUE(flags->HasRawBrackets());
    EXPECT_TRUE(flags->HasRawParens());
    EXPECT_FALSE(flags->HasRawVariable());

    // A stray closing parenthesis groups; the parenthesis after a type or an evaluator function groups.
    EXPECT_EQ(w.Root(") a")->RawTokensToString(), "etRightParen etSymbol");
}

TEST(ExpressionFold, LiteralValueNodes) {
    ExprWorld w;
    struct Case {
        const char* S1;
        const char* S2;
        const char* Value; // nullptr: no node
        bool Finished;
    };
    // S2 is the second token of a two-token literal, such as the 5 in "-" and "5", and is empty
    // for a single token. Boolean literals have a result but are not finished, unlike the other
    // literals in this table.
    const Case cases[] = {
        {"-", "5", "Int64:-5", true},
        {"'abc'", "", "String:abc", true},
        {"[", "]", "EmptySet:[]", true},
        {"True", "", "Boolean:True", false},
        {"FALSE", "", "Boolean:False", false},
        {"1.5", "", "Float:1.5", true},
        {"$1F", "", "Int64:31", true},
        {"nil", "", "Nil:nil", true},
        {"[]", "", "EmptySet:[]", true},
        {"1E5", "", "Float:100000", true},
        {"-", "2.5", "Float:-2.5", true},
        {"''", "", "String:", true},
        {"x", "", nullptr, false},
        {"-", "x", nullptr, false},
        {"+", "5", nullptr, false},
        {"x1F", "", nullptr, false},
        {"a", "b", nullptr, false},
    };
    for (const Case& c : cases) {
        // A null result means that the tokens do not form a literal. "-" with "x" fails because
        // the sign needs a number behind it, and "+" with "5" fails because a leading plus is not
        // taken as a sign.
        auto node = TryCreateSimpleExpression(c.S1, c.S2, L(3), true, TExprType::exAssignment);
        if (!c.Value) {
            EXPECT_EQ(node, nullptr) << c.S1 << c.S2;
            continue;
        }
        // This has to be an ASSERT: the checks below dereference the node, and an EXPECT would go
        // on with a null pointer.
        ASSERT_NE(node, nullptr) << c.S1 << c.S2;
        EXPECT_EQ(ValueString(*node), c.Value);
        EXPECT_TRUE(node->HasResult());
        EXPECT_EQ(node->IsFinished(), c.Finished) << c.S1;
        EXPECT_EQ(node->Loc(), L(3));
    }
    // Arguments stay unfinished, so the parallel pass checks them.
    EXPECT_FALSE(TryCreateSimpleExpression("5", "", L(3), true, TExprType::exParam)->IsFinished());
    const auto b = TryCreateSimpleExpression("True", "", L(3), true, TExprType::exIfCondition);
    // A Boolean node does not convert to 0 or 1. Callers must look at the value type before they
    // ask for an integer.
    EXPECT_THROW(b->ValueAsInt64(), ERuxError);
    EXPECT_EQ(TryCreateSimpleExpression("-", "5", L(3), true, TExprType::exNone)->ValueAsInt64(), -5);
}

TEST(ExpressionFold, FoldBooleanText) {
    // "True or False and False" gives 1 because "and" binds tighter than "or"; evaluated from left
    // to right it would give 0. Empty text, a missing operand, two operands in a row and an
    // unmatched parenthesis all fail instead of yielding false.
    const std::pair<const char*, int> cases[] = {
        // 1 true, 0 false, -1 fails
        {"True and False", 0},
        {"False and False", 0},
        {"not not True", 1},
        {"True xor True", 0},
        {"True xor False", 1},
        {"True or", -1},
        {"", -1},
        {"not", -1},
        {"and True", -1},
        {"True or False and False", 1},
        {"  true   AND  TRUE ", 1},
        {"5", -1},
        {"True True", -1},
        {"( True or False ) and False", 0},
        {"not ( True and False )", 1},
        {"((True))", 1},
        {"( True", -1},
        {"True )", -1},
    };
    for (const auto& [text, expected] : cases) {
        bool value = false;
        const bool ok = FoldBooleanText(text, value);
        // The return value and the folded value are merged into one number, so a failure cannot be
        // mistaken for a folded False. The value is read after a successful fold only.
        EXPECT_EQ(ok ? (value ? 1 : 0) : -1, expected) << text;
    }
}

// The unmatched parentheses go, but the blanks beside them stay, so "( 1 + 2" becomes " 1 + 2"
// with its leading blank. In ")(" both go, since the closing one comes before any opening one. A
// doubled quote does not end a literal: in "'it''s (' + ( 1" the first parenthesis is still text
// and the second one is removed.
TEST(ExpressionFold, RemoveUnmatchedParens) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"1 + 2", "1 + 2"},
        {"( 1 + 2 ) * ( 3 )", "( 1 + 2 ) * ( 3 )"},
        {"((1))", "((1))"},
        {"( 1 + 2", " 1 + 2"},
        {"1 + 2 )", "1 + 2 "},
        {") 1 (", " 1 "},
        {"(( 1 )", "( 1 )"},
        {"( 1 ))", "( 1 )"},
        {")(", ""},
        // Parentheses inside a string literal are text.
        {"'(' + 'a'", "'(' + 'a'"},
        {"( ')' + 'a'", " ')' + 'a'"},
        {"'(' )", "'(' "},
        {"'it''s (' + ( 1", "'it''s (' +  1"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(RemoveUnmatchedParens(text), expected) << text;
}

TEST(ExpressionFold, ComparisonRules) {
    ExprWorld w;
    using ET = TExprToken;
    // The operator is given both as a token and within the text, and the two must agree in each
    // row. Numbers compare by value, so 1E20 works although it is beyond the Int64 range, and 0.1
    // + 0.2 equals 0.3, which an exact comparison of doubles would deny. Other texts compare
    // without regard to case, and "x < y" gives false.
    const std::tuple<ET, const char*, bool> cases[] = {
        {ET::etLess, "-1 < 0", true},
        {ET::etLess, "- 1 < 0", true},
        {ET::etGreater, "1E20 > 5", true},
        {ET::etEqual, "1.5 = 1.50", true},
        {ET::etEqual, "abc = ABC", true},
        {ET::etNotEqual, "x <> y", true},
        {ET::etNotEqual, "x <> X", false},
        {ET::etLess, "x < y", false},
        {ET::etLessOrEqual, "2 <= 2", true},
        {ET::etGreaterOrEqual, "1 >= 2", false},
        {ET::etEqual, "0.1 + 0.2 = 0.3", true},
        {ET::etLess, "( 2 < 3 )", true},
        {ET::etEqual, "2 * ( 1 + 1 ) = 4", true},
    };
    for (const auto& [token, text, expected] : cases)
        EXPECT_EQ(EvaluateComparison(token, text), expected) << text;
}

TEST(ExpressionFold, DebugTexts) {
    ExprWorld w;
    auto e = w.Root("1 + 2", TExprType::exIfCondition);
    EXPECT_EQ(e->ShortDebugDisplayAsString(), "IfCond #2(11) \"1+2\" => ??");
    TCommentsBag bag;
    bag.InitializeMe();
    e->ProcessConst(0, bag);
    EXPECT_EQ(e->ShortDebugDisplayAsString(), "IfCond #2(11) \"1+2\" => 3");
    EXPECT_EQ(e->DebugDisplayAsString(),
              "XXX Typ=IfCond Val=3 VTyp=Int64 PStrs=1 + 2 RStrs=\"1+2\"\nRToks=[etConstInteger etPlus "
              "etConstInteger] RObjs={[nil,nil,nil]}  PToks={etConstInteger etPlus etConstInteger} #2(11)");
    // A value node has its own, shorter layout, without strings, tokens or objects. This one was
    // made directly and not as a child of an argument list, so its type is Param while its
    // parameter index is still -1.
    EXPECT_EQ(TryCreateSimpleExpression("True", "", L(4), true, TExprType::exParam)->DebugDisplayAsString(),
              "TBX Typ=Param Val=True PI=-1 HiP=0");
    EXPECT_EQ(
        TryCreateSimpleExpression("'x'", "", L(4), true, TExprType::exNone)->ShortDebugDisplayAsString(),
        "None #2(5) 'x'");
    // String literals print with their quotes.
    EXPECT_EQ(w.Root("a + 'b'")->RawStringsToString(), "a+'b'");
    // Word operators keep their blanks, since "aandb" would read as one name, while sign operators
    // are printed without any.
    EXPECT_EQ(w.Root("a and b")->RawStringsToString(), "a and b");
    // The blank after a word operator at either end goes; a blank inside a literal stays.
    EXPECT_EQ(w.Root("not a")->RawStringsToString(), "not a");
    EXPECT_EQ(w.Root("a and")->RawStringsToString(), "a and");
    EXPECT_EQ(w.Root("not")->RawStringsToString(), "not");
    EXPECT_EQ(w.Root("' b '")->RawStringsToString(), "' b '");
    // The blank here is the whole content of the literal, so trimming the ends of the text must
    // not reach inside the quotes.
    EXPECT_EQ(w.Root("x + ' '")->RawStringsToString(), "x+' '");
}

} // namespace rux::test
