// Expression tokens: reading recorded texts, token texts and classes, searches over token arrays.
#include <gtest/gtest.h>

#include "engine/model/expressions/expr_token.h"
#include "engine/model/services/keyword_queries.h"
#include "foundation/text_key_cache.h"
#include "tests/support/expr_world.h"

namespace rux::test {

using ET = TExprToken;

// The table pins the edge cases of reading one text. An exponent alone doesn't make a float: 1E5
// reads as etConstInteger, while 0.5e-3 has a point and reads as etConstFloat. A lone quote or E
// is a symbol. Brackets that need context, such as ( and <, come back as their etUnk tokens, and
// as reads as etKeyword although etAs exists. Letter case doesn't matter for words such as AND and
// In.
TEST(ExprTokens, TokenOfTextReadsEveryKindOfText) {
    ExprWorld w;
    const std::pair<const char*, ET> cases[] = {
        {"$1F", ET::etConstHexInteger},
        {"12", ET::etConstInteger},
        {"1.5", ET::etConstFloat},
        {"1E5", ET::etConstInteger},
        {".", ET::etDot},
        {"E", ET::etSymbol},
        {"'x'", ET::etConstString},
        {"'", ET::etSymbol},
        {"TRUE", ET::etConstBoolean},
        {"false", ET::etConstBoolean},
        {"mod", ET::etKeyword},
        {"as", ET::etKeyword},
        {"(", ET::etUnkLeftParen},
        {")", ET::etUnkRightParen},
        {"<", ET::etUnkLeftChevron},
        {">", ET::etUnkRightChevron},
        {"[", ET::etLeftBracket},
        {"]", ET::etRightBracket},
        {"^", ET::etCaret},
        {"+", ET::etPlus},
        {"-", ET::etMinus},
        {",", ET::etComma},
        {"@", ET::etAddressOf},
        {"=", ET::etEqual},
        {"/", ET::etDiv},
        {"*", ET::etMultiply},
        {"AND", ET::etAnd},
        {"div", ET::etIntegerDiv},
        {"In", ET::etIn},
        {"is", ET::etIs},
        {"nil", ET::etNil},
        {"not", ET::etNot},
        {"or", ET::etOr},
        {"shl", ET::etShl},
        {"shr", ET::etShr},
        {"xor", ET::etXor},
        {";", ET::etSemicolon},
        {"begin", ET::etKeyword},
        {"Sqrt", ET::etMathFunc},
        {"pi", ET::etMathFunc},
        {"Count", ET::etSymbol},
        {"x1F", ET::etSymbol},
        {"e5", ET::etSymbol},
        {"nan", ET::etSymbol},
        {"0.5e-3", ET::etConstFloat},
    };
    // Names are compared instead of raw enum values, so a failure prints both tokens legibly next
    // to the text that was read.
    for (const auto& [text, token] : cases)
        EXPECT_EQ(ExprTokenName(TokenOfText(text)), ExprTokenName(token)) << text;
    // Read through a text-key cache, first into a fresh slot and then from the slot's tag, each text
    // reads alike; so does a text no slot holds.
    TTextKeySlot* slots = ThreadTextKeys();
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [text, token] : cases)
            EXPECT_EQ(ExprTokenName(TokenOfCachedText(CachedTextSlot(slots, text), text)),
                      ExprTokenName(token))
                << text << " pass " << pass;
    EXPECT_EQ(TokenOfCachedText(nullptr, "Sqrt"), ET::etMathFunc);
}

// OnlyFoo accepts foo and nothing else, so installing it must turn both answers around: foo goes
// from symbol to keyword and mod from keyword to symbol. A word list built into the reader would
// fail on one of the two.
TEST(ExprTokens, ReservedWordsComeFromTheInstalledKeywordTest) {
    struct OnlyFoo : TKeywordQueries {
        bool IsReservedWord(std::string_view w) const override { return w == "foo"; }
    } keywords;
    ExprWorld w;
    // A cache slot filled before the test was installed keeps no answer of the earlier language level.
    TTextKeySlot* slots = ThreadTextKeys();
    // These two lookups are needed to fill the slots under the earlier keyword test. Without them
    // the cached checks at the end would meet fresh slots and could not show that an old answer is
    // dropped.
    EXPECT_EQ(TokenOfCachedText(CachedTextSlot(slots, "foo"), "foo"), ET::etSymbol);
    EXPECT_EQ(TokenOfCachedText(CachedTextSlot(slots, "mod"), "mod"), ET::etKeyword);
    // Declared after keywords, hence destroyed before it, so the installed object outlives its
    // installation.
    TScopedService<TKeywordQueries> scoped(KeywordQueriesSlot(), keywords);
    EXPECT_EQ(TokenOfText("foo"), ET::etKeyword);
    EXPECT_EQ(TokenOfText("mod"), ET::etSymbol);
    EXPECT_EQ(TokenOfCachedText(CachedTextSlot(slots, "foo"), "foo"), ET::etKeyword);
    EXPECT_EQ(TokenOfCachedText(CachedTextSlot(slots, "mod"), "mod"), ET::etSymbol);
}

// An operator gives its source spelling, and a token with no fixed spelling gives its enumerator
// name. The undetermined parenthesis has neither: its text is empty and its name is et?.
TEST(ExprTokens, NamesAndSourceTexts) {
    EXPECT_EQ(ExprTokenText(ET::etLessOrEqual), "<=");
    EXPECT_EQ(ExprTokenText(ET::etKnownFuncLParen), "(");
    EXPECT_EQ(ExprTokenText(ET::etIntegerDiv), "div");
    EXPECT_EQ(ExprTokenText(ET::etUndetermined), "<Undetermined>");
    EXPECT_EQ(ExprTokenText(ET::etConstInteger), "etConstInteger");
    EXPECT_EQ(ExprTokenText(ET::etUnkLeftParen), "");
    EXPECT_EQ(ExprTokenName(ET::etUnkLeftParen), "et?");
    EXPECT_EQ(ExprTokenName(ET::et_SizeOf), "et_SizeOf");
    EXPECT_EQ(ExprTokenName(ET::etXor), "etXor");
}

TEST(ExprTokens, PrecedenceAndClasses) {
    // A lower level binds tighter: 1 for the unary operators, 2 for the multiplying ones, 3 for
    // the adding ones, 4 for comparisons, in and is. Level 0 marks tokens that are no operators
    // here, so it must not be taken for the tightest binding.
    const std::pair<ET, int> levels[] = {
        {ET::etComma, 0}, {ET::etDot, 0},     {ET::etNone, 0},     {ET::etNot, 1}, {ET::etAddressOf, 1},
        {ET::etAnd, 2},   {ET::etModulus, 2}, {ET::etShl, 2},      {ET::etOr, 3},  {ET::etMinus, 3},
        {ET::etIn, 4},    {ET::etIs, 4},      {ET::etNotEqual, 4},
    };
    for (const auto& [token, level] : levels)
        EXPECT_EQ(PrecedenceLevel(token), level) << ExprTokenName(token);
    EXPECT_TRUE(IsRelationalToken(ET::etLessOrEqual));
    // etIn shares level 4 with the comparisons yet is not relational, so the level cannot stand in
    // for this test.
    EXPECT_FALSE(IsRelationalToken(ET::etIn));
    // The empty token counts as a boolean operator, whereas a boolean constant does not.
    EXPECT_TRUE(IsBooleanOperatorToken(ET::etNone));
    EXPECT_FALSE(IsBooleanOperatorToken(ET::etConstBoolean));
    EXPECT_TRUE(IsSymbolLikeToken(ET::et_Low));
    EXPECT_FALSE(IsSymbolLikeToken(ET::etConstInteger));
    EXPECT_TRUE(NeedsBlankBetween(ET::etSymbol, ET::etSymbol));
    EXPECT_TRUE(NeedsBlankBetween(ET::etSymbol, ET::etLeftParen));
    EXPECT_TRUE(NeedsBlankBetween(ET::etConstInteger, ET::etAnd));
    // An opening parenthesis needs no blank after it, even before a word operator such as not.
    EXPECT_FALSE(NeedsBlankBetween(ET::etLeftParen, ET::etNot));
    EXPECT_FALSE(NeedsBlankBetween(ET::etVar, ET::etPlus));
    // Word operators keep their blanks, so that A div 24 and C in Path read back as they are written.
    for (const ET word :
         {ET::etIntegerDiv, ET::etModulus, ET::etShl, ET::etShr, ET::etIn, ET::etIs, ET::etAs}) {
        // Both sides matter: with a blank lost on either one, A div 24 would run together as Adiv
        // 24 or A div24.
        EXPECT_TRUE(NeedsBlankBetween(ET::etVar, word)) << ExprTokenName(word);
        EXPECT_TRUE(NeedsBlankBetween(word, ET::etConstInteger)) << ExprTokenName(word);
    }
}

TEST(ExprTokens, SearchesMatchGroupsOfTheirOwnKind) {
    // ( a ( b ) ) c
    const TExprTokenArray parens{ET::etLeftParen,  ET::etSymbol,     ET::etLeftParen, ET::etSymbol,
                                 ET::etRightParen, ET::etRightParen, ET::etSymbol};
    // The search starts just behind the opening parenthesis, with that one counted as open. From
    // 1, the parenthesis at 2 opens a second level, 4 closes it and 5 closes the first. From 3,
    // the first closer met is 4.
    EXPECT_EQ(FindClosingParen(parens, 1), 5);
    EXPECT_EQ(FindClosingParen(parens, 3), 4);
    EXPECT_EQ(FindClosingParen(TExprTokenArray{ET::etLeftParen, ET::etSymbol}, 1), -1);
    // A start beyond the end is allowed and finds nothing, just like a group that never closes.
    EXPECT_EQ(FindClosingParen(parens, 99), -1);
    EXPECT_EQ(FindLeftParenFrom(parens, 1), 2);
    EXPECT_EQ(FindLeftParenFrom(parens, 7), -1);
    // [ a ( ] ) ]: brackets ignore parentheses.
    EXPECT_EQ(FindClosingBracket(
                  TExprTokenArray{ET::etLeftBracket, ET::etSymbol, ET::etLeftParen, ET::etRightBracket}, 1),
              3);
    // in at position 1 is passed over, because only the comparison signs count here.
    EXPECT_EQ(FindComparisonFrom(TExprTokenArray{ET::etSymbol, ET::etIn, ET::etGreaterOrEqual}, 0), 2);
    EXPECT_EQ(FindGroupOpenFrom(TExprTokenArray{ET::etSymbol, ET::etLeftBracket}, 0), 1);

    // f ( a , [ b , c ] , g ( d , e ) ): the commas between the three arguments.
    const TExprTokenArray call{ET::etSubCall,      ET::etLeftSubParen, ET::etSymbol,  ET::etComma,
                               ET::etLeftBracket,  ET::etSymbol,       ET::etComma,   ET::etSymbol,
                               ET::etRightBracket, ET::etComma,        ET::etSubCall, ET::etLeftSubParen,
                               ET::etSymbol,       ET::etComma,        ET::etSymbol,  ET::etRightSubParen,
                               ET::etRightSubParen};
    EXPECT_EQ(FindClosingSubParen(call, 2), 16);
    // Both bounds are inclusive. The comma at 6 lies inside the brackets and the one at 13 inside
    // the call of g, which leaves 3 and 9.
    EXPECT_EQ(TopLevelCommas(call, 2, 15), (std::vector<int>{3, 9}));
    // A start behind the end is an empty stretch, as for a call without arguments.
    EXPECT_TRUE(TopLevelCommas(call, 5, 4).empty());
    EXPECT_EQ(NextTopLevelComma(call, 4, 15), 9);
    EXPECT_EQ(NextTopLevelComma(call, 10, 15), -1);
    // ] , [ , ] , : a comma counts only where the brackets before it in the stretch balance, whether the
    // search starts there or goes on from an earlier comma.
    const TExprTokenArray unbalanced{ET::etRightBracket, ET::etComma,        ET::etLeftBracket,
                                     ET::etComma,        ET::etRightBracket, ET::etComma};
    // Depth may fall below zero and is not reset. From 0, the first bracket takes it to -1, so the
    // comma at 1 is skipped; the bracket at 2 brings it back to 0 and the comma at 3 counts. From
    // 1, the depth starts at 0, so 1 and 5 count and 3 does not.
    EXPECT_EQ(TopLevelCommas(unbalanced, 0, 5), (std::vector<int>{3}));
    EXPECT_EQ(TopLevelCommas(unbalanced, 1, 5), (std::vector<int>{1, 5}));

    TExprTokenArray holes{ET::etNone, ET::etPlus, ET::etNone, ET::etSymbol, ET::etNone};
    // Empty tokens go from the front, middle and end in place, and the rest keep their order.
    DropEmptyTokens(holes);
    EXPECT_EQ(holes, (TExprTokenArray{ET::etPlus, ET::etSymbol}));
}

TEST(ExprTokens, FloatReadingIgnoresTheLocale) {
    // Each value is exactly representable in binary, which is why the check below can ask for
    // equality without a tolerance. Outer blanks, a leading plus and a missing digit on one side
    // of the point are accepted.
    const std::pair<const char*, long double> good[] = {{"1.5", 1.5L}, {" -2.25 ", -2.25L}, {"1e3", 1000.0L},
                                                        {".5", 0.5L},  {"3.", 3.0L},        {"+7", 7.0L}};
    for (const auto& [text, value] : good) {
        long double v = 0;
        ASSERT_TRUE(TryTextToFloat(text, v)) << text;
        EXPECT_EQ(v, value) << text;
    }
    // The whole text must be a decimal number. That rules out forms the C library's strtold takes,
    // such as inf, nan and 0x10, as well as trailing characters, an exponent without digits and a
    // blank after the sign.
    for (const char* bad : {"", "E", ".", "1e", "1,5", "inf", "nan", "0x10", "1.5x", "- 1"}) {
        long double v = 0;
        EXPECT_FALSE(TryTextToFloat(bad, v)) << bad;
    }
}

TEST(ExprTokens, TokenForElementByIdentityThenByClass) {
    ExprWorld w;
    auto* constant = w.Declare<TPascalConstant>("C", 1);
    auto* variable = w.Declare<TPascalVariable>("V", 1);
    auto* param = w.Declare<TPascalParameter>("P", 1);
    auto* proc = w.Declare<TPascalProcedure>("Proc", 1);
    auto* type = w.Type("TFoo", TPascalKindOfType::ktRecord);
    auto* label = w.Declare<TJumpLabel>("L1", 1);
    // Has the same name as the intrinsic but is a separate element, so it must fall through to the
    // class rule and read as an ordinary call.
    auto* userLength = w.Declare<TPascalFunction>("Length", 1);
    EXPECT_EQ(TokenForElement(w.Intrinsic["Length"]), ET::et_Length);
    EXPECT_EQ(TokenForElement(w.Intrinsic["SizeOf"]), ET::et_SizeOf);
    EXPECT_EQ(TokenForElement(userLength), ET::etSubCall); // by identity, never by name
    EXPECT_EQ(TokenForElement(constant), ET::etConstSymbol);
    EXPECT_EQ(TokenForElement(variable), ET::etVar);
    EXPECT_EQ(TokenForElement(param), ET::etVar);
    EXPECT_EQ(TokenForElement(proc), ET::etSubCall);
    EXPECT_EQ(TokenForElement(type), ET::etType);
    // A label has no token of its own and falls back to etSymbol, the same answer an unbound name
    // gets through the null element.
    EXPECT_EQ(TokenForElement(label), ET::etSymbol);
    EXPECT_EQ(TokenForElement(nullptr), ET::etSymbol);
}

} // namespace rux::test
