// Substitution: constants, enumeration values, variables with a value known from their last
// assignment, the six folded intrinsic functions, and late binding.
#include <gtest/gtest.h>

#include "tests/support/expr_world.h"

namespace rux::test {

using PKT = TPascalKindOfType;
using KT = TKindType;

namespace {

// Sets up elements that already carry values, so a test can fold an expression over them.
// Constants, array bounds and references store plain pointers to value nodes; Owned keeps those
// nodes alive until the test ends.
struct Resolve : ::testing::Test {
    ExprWorld W;
    TCommentsBag Bag;
    std::vector<std::unique_ptr<TBaseExpression>> Owned;

    Resolve() { Bag.InitializeMe(); }

    std::string Fold(std::string_view text, const std::map<std::string, TAbsElement*>& binds = {},
                     TLoc loc = L(10)) {
        auto e = W.Root(text, TExprType::exConstDeclaration, binds, loc);
        e->ProcessConst(0, Bag);
        return ValueString(*e);
    }
    // Creates a literal node from one or two tokens and keeps it in Owned. The returned pointer
    // stays valid when the vector grows, because growing moves the unique_ptr and not the node.
    TBaseExpression* Value(std::string_view s1, std::string_view s2 = {}) {
        Owned.push_back(TryCreateSimpleExpression(s1, s2, L(1), true, TExprType::exAssignment));
        return Owned.back().get();
    }
    // A null value leaves the constant without an expression, so a test can add one of its own
    // afterwards.
    TPascalConstant* Constant(std::string_view name, TBaseExpression* value) {
        auto* c = W.Declare<TPascalConstant>(name, 1);
        if (value) c->Expressions().push_back(value);
        return c;
    }
    // Members are named after the type with their ordinal, TColor_0 to TColor_2 for three members,
    // and are registered in ordinal order, so Item(2) has ordinal 2. Zero members give an empty
    // enumeration.
    TPascalType* Enum(std::string_view name, int members) {
        auto* t = W.Type(name, PKT::ktEnum);
        for (int i = 0; i < members; ++i) {
            auto* m = W.Declare<TPascalConstant>(std::string(name) + "_" + std::to_string(i), 1);
            m->SetIsEnumerated(true);
            m->SetEnumOrdinal(static_cast<std::uint32_t>(i));
            m->SetPasType(t);
            t->RegisterMember(m);
        }
        return t;
    }
    TPascalVariable* Var(std::string_view name, PKT kind) {
        auto* v = W.Declare<TPascalVariable>(name, 1, TElementFlags::efLocal_Scope);
        v->SetPasTypeKind(kind);
        return v;
    }
    // Appends one reference of the given kinds. The expression is the assigned value and stays
    // null for reads; the reference does not own it.
    static void AddRef(TAbsBaseElement* e, TLoc loc, std::initializer_list<KT> kinds,
                       TBaseExpression* expression = nullptr) {
        TRef r;
        r.Loc = loc;
        r.Kind = TKindSet(kinds);
        r.SetExpression1(expression);
        e->Refs().Add(r);
    }
};

} // namespace

TEST_F(Resolve, ConstantsAndEnumerationValues) {
    auto* five = Constant("Five", Value("5"));
    auto* pending = Constant("Pending", nullptr);
    // The name x is not bound, so this expression has no result and "Pending + 1" cannot fold. The
    // pointer stays local to the test and must outlive the calls to Fold, since the constant
    // refers to it.
    auto unfolded = W.Root("x + 1");
    pending->Expressions().push_back(unfolded.get());
    auto* typed = Constant("Typed", Value("3"));
    typed->SetTypedConstant(true);
    auto* e = Enum("TColor", 3);
    auto* blue = static_cast<TPascalConstant*>(e->Members().Item(2));
    EXPECT_EQ(Fold("Five + 1", {{"Five", five}}), "Int64:6");
    EXPECT_EQ(Fold("Five * Five", {{"Five", five}}), "Int64:25");
    EXPECT_EQ(Fold("TColor_2 + 1", {{"TColor_2", blue}}), "Int64:3");
    EXPECT_EQ(Fold("Pending + 1", {{"Pending", pending}}), "??");
    EXPECT_EQ(Fold("Typed + 1", {{"Typed", typed}}), "??");
}

TEST_F(Resolve, IntrinsicFunctions) {
    auto* color = Enum("TColor", 3);
    auto* empty = Enum("TNone", 0);
    auto* c = Var("c", PKT::ktEnum);
    auto* i = Var("i", PKT::ktInt32);
    auto* integerType = W.Type("Integer", PKT::ktInt32);
    W.XPools.Sizes[integerType] = 4;
    auto* arr = W.Type("TArr", PKT::ktArrayStat);
    // The bounds are value nodes, so Low gives 1 and High gives 10, and their sum is 11.
    arr->LowArray().push_back(Value("1"));
    arr->HighArray().push_back(Value("10"));
    auto* s = Var("s", PKT::ktUnicodeString);
    const std::map<std::string, TAbsElement*> binds{
        {"TColor", color},        {"TNone", empty}, {"c", c}, {"i", i},
        {"Integer", integerType}, {"TArr", arr},    {"s", s}};
    const std::pair<const char*, const char*> cases[] = {
        {"High ( TColor )", "Int64:2"},
        {"High ( TNone )", "Int64:0"},
        {"Low ( TColor )", "Int64:0"},
        {"Low ( c )", "Int64:0"},
        {"High ( c )", "??"}, // High reads types only
        {"Low ( TArr ) + High ( TArr )", "Int64:11"},
        {"SizeOf ( Integer ) * 2", "Int64:8"},
        {"SizeOf ( i )", "??"},
        {"Ord ( 'A' )", "Int64:65"},
        {"Ord ( 7 ) + 1", "Int64:8"},
        {"Ord ( 'AB' )", "??"},
        {"Ord ( High ( TColor ) )", "Int64:2"}, // the inner call is written first
        {"Length ( 'abc' )", "Int64:3"},
        {"Length ( '' )", "??"},
        {"Assigned ( nil )", "Boolean:False"},
        {"Assigned ( nil ) or True", "Boolean:True"},
        // Each call reads only its own argument list: s keeps the sum unfolded.
        {"Length ( s ) + Length ( 'ab' )", "??"},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Fold(text, binds), value) << text;
}

TEST_F(Resolve, VariablesTakeTheValueOfTheirLastAssignment) {
    auto* sub = W.Declare<TPascalProcedure>("Proc", 1);
    W.XFlow.Subs.push_back({L(1), L(30), sub});
    auto* x = Var("x", PKT::ktInt32);
    auto* y = Var("y", PKT::ktInt32);
    auto* z = Var("z", PKT::ktInt32);
    auto* p = Var("p", PKT::ktPointer);
    TBaseExpression* five = Value("5");
    AddRef(x, L(5), {KT::kfSet}, five);
    AddRef(x, L(10), {KT::kfRead});
    AddRef(y, L(5), {KT::kfSet, KT::kfInConditionalCode}, five);
    AddRef(y, L(10), {KT::kfRead});
    AddRef(z, L(5), {KT::kfSet, KT::kfForInit1}, five);
    AddRef(z, L(10), {KT::kfRead});
    AddRef(p, L(6), {KT::kfSet}, Value("nil"));
    AddRef(p, L(10), {KT::kfRead});
    const std::map<std::string, TAbsElement*> binds{{"x", x}, {"y", y}, {"z", z}, {"p", p}};
    EXPECT_EQ(Fold("x + 1", binds), "Int64:6");
    EXPECT_EQ(Fold("y + 1", binds), "??"); // set in conditional code
    EXPECT_EQ(Fold("z + 1", binds), "??"); // a for loop's start value
    EXPECT_EQ(Fold("p = nil", binds), "Boolean:True");
    // No reference at the expression's location: nothing to go by.
    EXPECT_EQ(Fold("x + 1", binds, L(12)), "??");
    // An assignment in another subprogram does not count.
    W.XFlow.Subs.push_back({L(8), L(30), W.Declare<TPascalProcedure>("Other", 8)});
    EXPECT_EQ(Fold("x + 1", binds), "??");
}

TEST_F(Resolve, LateBindingTakesTheLastUnboundPositionOfTheName) {
    auto* a = Var("a", PKT::ktInt32);
    auto e = W.Root("a + a");
    // Both positions 0 and 2 hold the name. The search runs from the end, so the first call binds
    // position 2 and the second call, finding that one taken, binds position 0.
    e->LateSetObject(a);
    EXPECT_EQ(e->RawObjectsToString(), "[nil,nil,a]");
    EXPECT_EQ(e->RawTokens()[2], TExprToken::etVar);
    // The raw and the processed tokens change together; otherwise folding, which works on the
    // processed ones, would still see a symbol.
    EXPECT_EQ(e->ProcessedTokens()[2], TExprToken::etVar);
    EXPECT_EQ(e->RawTokens()[0], TExprToken::etSymbol);
    e->LateSetObject(a);
    EXPECT_EQ(e->RawObjectsToString(), "[a,nil,a]");
    e->LateSetObject(Var("b", PKT::ktInt32)); // no position of that name
    EXPECT_EQ(e->RawObjectsToString(), "[a,nil,a]");
    EXPECT_FALSE(e->HasRawVariable()); // no flag changes
}

} // namespace rux::test
