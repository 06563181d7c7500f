// The tree that BuildChildren makes (argument lists, else groups, else the comparison), how children
// hand their values up into the parent, and positions beyond 16 bits.
#include <gtest/gtest.h>

#include "tests/support/expr_world.h"

namespace rux::test {

namespace {

// text:Type[index][^ for the last argument]{children | ...}
std::string Shape(const TBaseExpression& e) {
    // A value node prints as '#' plus its value, because the raw strings are read through
    // TExpression and the cast holds for trees alone. The literal in "a < 1" therefore gives
    // "#Int64:1:Ass": the mark, the type and value from ValueString, then the expression type.
    std::string s;
    if (e.IsTree())
        s = static_cast<const TExpression&>(e).RawStringsToString();
    else
        s.append("#").append(ValueString(e));
    s += ':';
    s += ExprTypeText(e.Typ());
    if (e.Typ() == TExprType::exParam) s += std::to_string(e.ParamIndex());
    if (e.HighestParam()) s += '^';
    if (e.IsTree() && static_cast<const TExpression&>(e).HasChildren()) {
        s += '{';
        bool first = true;
        for (const auto& c : static_cast<const TExpression&>(e).Children()) {
            if (!first) s += " | ";
            first = false;
            s += Shape(*c);
        }
        s += '}';
    }
    return s;
}

} // namespace

TEST(ExpressionChildren, TreeShapes) {
    ExprWorld w;
    auto* f = w.Declare<TPascalProcedure>("f", 1);
    auto* g = w.Declare<TPascalFunction>("g", 1);
    std::map<std::string, TAbsElement*> binds{{"f", f}, {"g", g}};
    // The loop registers one variable under each operand name, so the case texts can use a to e
    // freely. A name missing from the map would reach Root without an element.
    for (const char* v : {"a", "b", "c", "d", "e"})
        binds[v] = w.Declare<TPascalVariable>(v, 1);
    const std::pair<const char*, const char*> cases[] = {
        {"f ( a , [ b , c ] , g ( d , e ) )",
         "f(a,[b,c],g(d,e)):Ass{a:Param0 | [b,c]:Param1{b,c:Idx} | g(d,e):Param2^{d:Param0 | e:Param1^}}"},
        {"( a + b ) * [ c ]", "(a+b)*[c]:Ass{a+b:Ass | c:Idx}"},
        {"( ( a + b ) * c )", "((a+b)*c):Ass{(a+b)*c:Ass{a+b:Ass}}"},
        {"a < b", "a<b:Ass{a:Ass | b:Ass}"},
        {"a < 1", "a<1:Ass{a:Ass | #Int64:1:Ass}"},
        {"a + b", "a+b:Ass"},
        {"g ( 'x' , 2 ) + g ( )", "g('x',2)+g():Ass{#String:x:Param0 | #Int64:2:Param1^}"},
        // Argument lists win over groups: the group is no child.
        {"( a + 1 ) * g ( b )", "(a+1)*g(b):Ass{b:Param0^}"},
    };
    for (const auto& [text, shape] : cases) {
        // BuildChildren is called directly, without ProcessConst, so the shapes show the split
        // before any folding. "g ( )" adds no child since its argument list is empty, and "a + b"
        // has no list, group or comparison to split on, so it stays a single node.
        auto e = w.Root(text, TExprType::exAssignment, binds);
        EXPECT_TRUE(e->BuildChildren()) << text;
        EXPECT_EQ(Shape(*e), shape) << text;
    }
}

TEST(ExpressionChildren, ChildrenCopyTheirStretchAndWriteTheirValueUp) {
    ExprWorld w;
    auto* a = w.Declare<TPascalVariable>("a", 1);
    auto e = w.Root("( 1 + 2 ) * a", TExprType::exAssignment, {{"a", a}});
    ASSERT_TRUE(e->BuildChildren());
    ASSERT_EQ(e->Children().size(), 1u);
    auto& child = static_cast<TExpression&>(*e->Children()[0]);
    // Positions count tokens from zero: "(" is 0, "1" is 1, "+" is 2, "2" is 3 and ")" is 4. The
    // child covers the stretch inside the parentheses, 1 to 3, both ends included.
    EXPECT_EQ(child.FirstParentIndex(), 1);
    EXPECT_EQ(child.LastParentIndex(), 3);
    EXPECT_EQ(child.Parent(), e.get());
    EXPECT_EQ(child.Loc(), e->Loc());
    EXPECT_TRUE(child.ProduceResult());
    // The result 3 goes to position 1, and positions 2 and 3 are emptied instead of removed. The
    // array keeps its seven entries, so the indexes that other nodes hold into the parent still
    // fit. Each entry prints with a blank after it, which gives the run of three blanks behind the
    // 3.
    EXPECT_EQ(e->ProcessedStringsToString(), "( 3   ) * a ");
    EXPECT_EQ(e->ProcessedTokensToString(),
              "{etLeftParen etConstInteger etNone etNone etRightParen etMultiply etVar}");
    // The raw arrays keep the source.
    EXPECT_EQ(e->RawStringsToString(), "(1+2)*a");
    EXPECT_FALSE(e->ProduceResult()); // a variable keeps the root unfolded
    EXPECT_EQ(ValueString(*e), "??");
    EXPECT_EQ(e->ValueAsStringKey(), PreparedTextKey(TPreparedText::ptUnknown));
}

TEST(ExpressionChildren, TopParentIndexMapsToRootPositions) {
    ExprWorld w;
    auto e = w.Root("a + ( b * ( c + d ) )");
    ASSERT_TRUE(e->BuildChildren());
    const auto& child = static_cast<const TExpression&>(*e->Children()[0]);
    const auto& grandchild = static_cast<const TExpression&>(*child.Children()[0]);
    // In the root, "a" is 0, "+" is 1, "(" is 2 and "b" is 3, so the child starts at root position
    // 3. Within the child, "c" is again at 3, behind "b", "*" and "(". Adding both offsets gives 6
    // for the grandchild, which the text lookup below confirms.
    EXPECT_EQ(child.GetTopParentIndex(child.FirstParentIndex()), 3);
    EXPECT_EQ(grandchild.GetTopParentIndex(grandchild.FirstParentIndex()), 6);
    EXPECT_EQ(TextOfKey(e->RawStringsKey()[6]), "c");
}

TEST(ExpressionChildren, PositionsBeyondSixteenBitsFoldRight) {
    ExprWorld w;
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "0 + ";
    text += "( 1 + 2 ) * ( 3 + 4 )";
    auto e = w.Root(text, TExprType::exConstDeclaration);
    // Each round adds two tokens, "0" and "+", so 20000 rounds give 40000. The tail "( 1 + 2 ) * (
    // 3 + 4 )" adds 11 more.
    ASSERT_EQ(e->Count(), 40000 + 11);
    TCommentsBag bag;
    bag.InitializeMe();
    e->ProcessConst(0, bag);
    ASSERT_EQ(e->Children().size(), 2u);
    // The second group's "(" is the seventh token of the tail, at 40006, so its content starts at
    // 40007. That is above 32767, the largest signed 16-bit value; a narrower index would write
    // the child's result to the wrong place. With both results in place the sum ends in 3 * 7 =
    // 21.
    EXPECT_EQ(e->Children()[1]->FirstParentIndex(), 40007);
    EXPECT_EQ(ValueString(*e), "Int64:21");
}

TEST(ExpressionChildren, DeepNestingStaysBounded) {
    ExprWorld w;
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "( ";
    text += "1";
    for (int i = 0; i < 2000; ++i)
        text += " )";
    auto e = w.Root(text, TExprType::exConstDeclaration);
    TCommentsBag bag;
    bag.InitializeMe();
    e->ProcessConst(0, bag); // no stack exhaustion; the value is whatever the bounded tree gives
    // What is checked is that processing comes to an end and marks the root as finished. The value
    // is left open on purpose, so a changed depth limit does not break this test.
    EXPECT_TRUE(e->IsFinished());
}

} // namespace rux::test
