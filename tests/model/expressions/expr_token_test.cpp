// Expression tokens: reading recorded texts, token texts and classes, searches over token arrays.
#include <gtest/gtest.h>

#include "engine/model/expressions/expr_token.h"
#include "engine/model/services/keyword_queries.h"
#include "foundation/text_key_cache.h"
#include "tests/support/expr_world.h"

namespace rux::test {

using T = TExprToken;

TEST(ExprTokens, TokenOfTextReadsEveryKindOfText) {
    ExprWorld w;
    const std::pair<const char*, T> cases[] = {
        {"$1F", T::etConstHexInteger},
        {"12", T::etConstInteger},
        {"1.5", T::etConstFloat},
        {"1E5", T::etConstInteger},
        {".", T::etDot},
        {"E", T::etSymbol},
        {"'x'", T::etConstString},
        {"'", T::etSymbol},
        {"TRUE", T::etConstBoolean},
        {"false", T::etConstBoolean},
        {"mod", T::etKeyword},
        {"as", T::etKeyword},
        {"(", T::etUnkLeftParen},
        {")", T::etUnkRightParen},
        {"<", T::etUnkLeftChevron},
        {">", T::etUnkRightChevron},
        {"[", T::etLeftBracket},
        {"]", T::etRightBracket},
        {"^", T::etCaret},
        {"+", T::etPlus},
        {"-", T::etMinus},
        {",", T::etComma},
        {"@", T::etAddressOf},
        {"=", T::etEqual},
        {"/", T::etDiv},
        {"*", T::etMultiply},
        {"AND", T::etAnd},
        {"div", T::etIntegerDiv},
        {"In", T::etIn},
        {"is", T::etIs},
        {"nil", T::etNil},
        {"not", T::etNot},
        {"or", T::etOr},
        {"shl", T::etShl},
        {"shr", T::etShr},
        {"xor", T::etXor},
        {";", T::etSemicolon},
        {"begin", T::etKeyword},
        {"Sqrt", T::etMathFunc},
        {"pi", T::etMathFunc},
        {"Count", T::etSymbol},
        {"x1F", T::etSymbol},
        {"e5", T::etSymbol},
        {"nan", T::etSymbol},
        {"0.5e-3", T::etConstFloat},
    };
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
    EXPECT_EQ(TokenOfCachedText(nullptr, "Sqrt"), T::etMathFunc);
}

TEST(ExprTokens, ReservedWordsComeFromTheInstalledKeywordTest) {
    struct OnlyFoo : TKeywordQueries {
        bool IsReservedWord(std::string_view w) const override { return w == "foo"; }
    } keywords;
    ExprWorld w;
    // A cache slot filled before the test was installed keeps no answer of the earlier language level.
    TTextKeySlot* slots = ThreadTextKeys();
    EXPECT_EQ(TokenOfCachedText(CachedTextSlot(slots, "foo"), "foo"), T::etSymbol);
    EXPECT_EQ(TokenOfCachedText(CachedTextSlot(slots, "mod"), "mod"), T::etKeyword);
    TScopedService<TKeywordQueries> scoped(KeywordQueriesSlot(), keywords);
    EXPECT_EQ(TokenOfText("foo"), T::etKeyword);
    EXPECT_EQ(TokenOfText("mod"), T::etSymbol);
    EXPECT_EQ(TokenOfCachedText(CachedTextSlot(slots, "foo"), "foo"), T::etKeyword);
    EXPECT_EQ(TokenOfCachedText(CachedTextSlot(slots, "mod"), "mod"), T::etSymbol);
}

TEST(ExprTokens, NamesAndSourceTexts) {
    EXPECT_EQ(ExprTokenText(T::etLessOrEqual), "<=");
    EXPECT_EQ(ExprTokenText(T::etKnownFuncLParen), "(");
    EXPECT_EQ(ExprTokenText(T::etIntegerDiv), "div");
    EXPECT_EQ(ExprTokenText(T::etUndetermined), "<Undetermined>");
    EXPECT_EQ(ExprTokenText(T::etConstInteger), "etConstInteger");
    EXPECT_EQ(ExprTokenText(T::etUnkLeftParen), "");
    EXPECT_EQ(ExprTokenName(T::etUnkLeftParen), "et?");
    EXPECT_EQ(ExprTokenName(T::et_SizeOf), "et_SizeOf");
    EXPECT_EQ(ExprTokenName(T::etXor), "etXor");
}

TEST(ExprTokens, PrecedenceAndClasses) {
    const std::pair<T, int> levels[] = {
        {T::etComma, 0}, {T::etDot, 0},     {T::etNone, 0},     {T::etNot, 1}, {T::etAddressOf, 1},
        {T::etAnd, 2},   {T::etModulus, 2}, {T::etShl, 2},      {T::etOr, 3},  {T::etMinus, 3},
        {T::etIn, 4},    {T::etIs, 4},      {T::etNotEqual, 4},
    };
    for (const auto& [token, level] : levels)
        EXPECT_EQ(PrecedenceLevel(token), level) << ExprTokenName(token);
    EXPECT_TRUE(IsRelationalToken(T::etLessOrEqual));
    EXPECT_FALSE(IsRelationalToken(T::etIn));
    EXPECT_TRUE(IsBooleanOperatorToken(T::etNone));
    EXPECT_FALSE(IsBooleanOperatorToken(T::etConstBoolean));
    EXPECT_TRUE(IsSymbolLikeToken(T::et_Low));
    EXPECT_FALSE(IsSymbolLikeToken(T::etConstInteger));
    EXPECT_TRUE(NeedsBlankBetween(T::etSymbol, T::etSymbol));
    EXPECT_TRUE(NeedsBlankBetween(T::etSymbol, T::etLeftParen));
    EXPECT_TRUE(NeedsBlankBetween(T::etConstInteger, T::etAnd));
    EXPECT_FALSE(NeedsBlankBetween(T::etLeftParen, T::etNot));
    EXPECT_FALSE(NeedsBlankBetween(T::etVar, T::etPlus));
    // Word operators keep their blanks, so that A div 24 and C in Path read back as they are written.
    for (const T word : {T::etIntegerDiv, T::etModulus, T::etShl, T::etShr, T::etIn, T::etIs, T::etAs}) {
        EXPECT_TRUE(NeedsBlankBetween(T::etVar, word)) << ExprTokenName(word);
        EXPECT_TRUE(NeedsBlankBetween(word, T::etConstInteger)) << ExprTokenName(word);
    }
}

TEST(ExprTokens, SearchesMatchGroupsOfTheirOwnKind) {
    // ( a ( b ) ) c
    const TExprTokenArray parens{T::etLeftParen,  T::etSymbol,     T::etLeftParen, T::etSymbol,
                                 T::etRightParen, T::etRightParen, T::etSymbol};
    EXPECT_EQ(FindClosingParen(parens, 1), 5);
    EXPECT_EQ(FindClosingParen(parens, 3), 4);
    EXPECT_EQ(FindClosingParen(TExprTokenArray{T::etLeftParen, T::etSymbol}, 1), -1);
    EXPECT_EQ(FindClosingParen(parens, 99), -1);
    EXPECT_EQ(FindLeftParenFrom(parens, 1), 2);
    EXPECT_EQ(FindLeftParenFrom(parens, 7), -1);
    // [ a ( ] ) ]: brackets ignore parentheses.
    EXPECT_EQ(FindClosingBracket(
                  TExprTokenArray{T::etLeftBracket, T::etSymbol, T::etLeftParen, T::etRightBracket}, 1),
              3);
    EXPECT_EQ(FindComparisonFrom(TExprTokenArray{T::etSymbol, T::etIn, T::etGreaterOrEqual}, 0), 2);
    EXPECT_EQ(FindGroupOpenFrom(TExprTokenArray{T::etSymbol, T::etLeftBracket}, 0), 1);

    // f ( a , [ b , c ] , g ( d , e ) ): the commas between the three arguments.
    const TExprTokenArray call{T::etSubCall,      T::etLeftSubParen, T::etSymbol,  T::etComma,
                               T::etLeftBracket,  T::etSymbol,       T::etComma,   T::etSymbol,
                               T::etRightBracket, T::etComma,        T::etSubCall, T::etLeftSubParen,
                               T::etSymbol,       T::etComma,        T::etSymbol,  T::etRightSubParen,
                               T::etRightSubParen};
    EXPECT_EQ(FindClosingSubParen(call, 2), 16);
    EXPECT_EQ(TopLevelCommas(call, 2, 15), (std::vector<int>{3, 9}));
    EXPECT_TRUE(TopLevelCommas(call, 5, 4).empty());
    EXPECT_EQ(NextTopLevelComma(call, 4, 15), 9);
    EXPECT_EQ(NextTopLevelComma(call, 10, 15), -1);
    // ] , [ , ] , : a comma counts only where the brackets before it in the stretch balance, whether the
    // search starts there or goes on from an earlier comma.
    const TExprTokenArray unbalanced{T::etRightBracket, T::etComma,        T::etLeftBracket,
                                     T::etComma,        T::etRightBracket, T::etComma};
    EXPECT_EQ(TopLevelCommas(unbalanced, 0, 5), (std::vector<int>{3}));
    EXPECT_EQ(TopLevelCommas(unbalanced, 1, 5), (std::vector<int>{1, 5}));

    TExprTokenArray holes{T::etNone, T::etPlus, T::etNone, T::etSymbol, T::etNone};
    DropEmptyTokens(holes);
    EXPECT_EQ(holes, (TExprTokenArray{T::etPlus, T::etSymbol}));
}

TEST(ExprTokens, FloatReadingIgnoresTheLocale) {
    const std::pair<const char*, long double> good[] = {{"1.5", 1.5L}, {" -2.25 ", -2.25L}, {"1e3", 1000.0L},
                                                        {".5", 0.5L},  {"3.", 3.0L},        {"+7", 7.0L}};
    for (const auto& [text, value] : good) {
        long double v = 0;
        ASSERT_TRUE(TryTextToFloat(text, v)) << text;
        EXPECT_EQ(v, value) << text;
    }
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
    auto* userLength = w.Declare<TPascalFunction>("Length", 1);
    EXPECT_EQ(TokenForElement(w.Intrinsic["Length"]), T::et_Length);
    EXPECT_EQ(TokenForElement(w.Intrinsic["SizeOf"]), T::et_SizeOf);
    EXPECT_EQ(TokenForElement(userLength), T::etSubCall); // by identity, never by name
    EXPECT_EQ(TokenForElement(constant), T::etConstSymbol);
    EXPECT_EQ(TokenForElement(variable), T::etVar);
    EXPECT_EQ(TokenForElement(param), T::etVar);
    EXPECT_EQ(TokenForElement(proc), T::etSubCall);
    EXPECT_EQ(TokenForElement(type), T::etType);
    EXPECT_EQ(TokenForElement(label), T::etSymbol);
    EXPECT_EQ(TokenForElement(nullptr), T::etSymbol);
}

} // namespace rux::test
