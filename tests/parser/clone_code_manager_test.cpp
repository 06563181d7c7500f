/*
 * Checks how the clone manager turns a stream of tokens into numeric codes and marks out the
 * ranges of modules, subprograms and statements in it. Collect tokenizes a text and passes the
 * tokens to AddToken, while the tests announce subprograms and statements themselves through
 * NewSub and SetNewStatement. Ranges are indexes into the one shared code array, with both ends
 * included. LastObject later replaces the code of an identifier by the address of the element it
 * stands for.
 */
#include "engine/parser/clone_code_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/parser/keywords.h"
#include "engine/parser/tokenizer.h"

namespace rux {
namespace {

using CK = TCodeKind;
using Tok = TToken;

// Stand-ins for code-model elements: the collector only compares and stores their addresses.
const TAbsSubprog* Sub(std::uintptr_t Id) {
    return reinterpret_cast<const TAbsSubprog*>(Id * 64);
}
const TAbsBaseElement* Element(std::uintptr_t Address) {
    return reinterpret_cast<const TAbsBaseElement*>(Address);
}

// Feeds every token of a text to the manager, as the base parser does, one line per text line.
void Collect(TCloneCodeManager& M, const char* Text, TModuleIndex Module = 0, const TAbsSubprog* S = Sub(1)) {
    // The tokenizer is new on each call but the manager is not: open statements and pending starts
    // carry over, so a test can act between two halves of a statement. Source lines begin again
    // with each text.
    TUTF8Tokenizer tokenizer(TCompilerVersion::D12Win32);
    tokenizer.Initialize(Text);
    for (;;) {
        TToken token;
        TCodeKind keyword;
        std::string_view s;
        tokenizer.NextToken(token, keyword, s);
        if (token == Tok::toEndOfFile) return;
        M.AddToken(Module, tokenizer.SourceLine(), S, token, keyword);
    }
}

TEST(CloneCodes, OfTokens) {
    EXPECT_EQ(CloneCodeOfToken(Tok::toSymbol, CK::sNone), 22);
    EXPECT_EQ(CloneCodeOfToken(Tok::toSymbol, CK::sIf), 23);
    EXPECT_EQ(CloneCodeOfToken(Tok::toSymbol, CK::sXor), 56);
    EXPECT_EQ(CloneCodeOfToken(Tok::toSymbol, CK::sString), 48);
    // Code 0 marks a token that is not collected. It takes no place in the array, although begin
    // and end are keywords like if.
    EXPECT_EQ(CloneCodeOfToken(Tok::toSymbol, CK::sBegin), 0);
    EXPECT_EQ(CloneCodeOfToken(Tok::toSymbol, CK::sEnd), 0);
    EXPECT_EQ(CloneCodeOfToken(Tok::toAssignment, CK::sNone), 4);
    EXPECT_EQ(CloneCodeOfToken(Tok::toFloat, CK::sNone), 35);
    EXPECT_EQ(CloneCodeOfToken(Tok::toUnicodeString, CK::sNone), 49);
    EXPECT_EQ(CloneCodeOfToken(Tok::toSemicolon, CK::sNone), 0);
    EXPECT_EQ(CloneCodeOfToken(Tok::toComment, CK::sNone), 0);
    EXPECT_EQ(CloneCodeOfToken(Tok::toEndOfFile, CK::sNone), 0);
    EXPECT_EQ(CloneCodeOfToken(Tok::toNone, CK::sNone), 0);
    // Every code lies in 0..56.
    for (int t = 0; t < kTTokenCount; ++t)
        for (int k = 0; k < kTCodeKindCount; ++k)
            EXPECT_LE(CloneCodeOfToken(static_cast<TToken>(t), static_cast<TCodeKind>(k)), 56);
}

TEST(CloneCodes, StatementAfterThenStartsAtItsFirstCode) {
    TCloneCodeManager m;
    m.NewSub();
    EXPECT_TRUE(m.NewSubPending());
    Collect(m, "if a then b := c;");
    EXPECT_FALSE(m.NewSubPending());
    // The codes stand for if, a, then, b, := and c; the semicolon adds none. The word then closes
    // the first statement at index 2, so the second runs from 3 to 5.
    EXPECT_EQ(m.Tokens(), (TCloneTokenArray{23, 22, 50, 22, 4, 22}));
    ASSERT_EQ(m.Modules().size(), 1u);
    ASSERT_EQ(m.Modules()[0]->Subs().size(), 1u);
    const auto& stats = m.Modules()[0]->Subs()[0]->Stats();
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0]->Start(), 0u);
    EXPECT_EQ(stats[0]->Stop(), 2u);
    EXPECT_EQ(stats[1]->Start(), 3u);
    EXPECT_EQ(stats[1]->Stop(), 5u);
    EXPECT_EQ(stats[1]->NumTokens(), 3u);
}

// The parser announces the statement after then once more; the start already taken is not split.
TEST(CloneCodes, RepeatedStatementStartIsTakenOnce) {
    TCloneCodeManager m;
    m.NewSub();
    Collect(m, "if a then b");
    m.SetNewStatement(true);
    Collect(m, ":= c");
    EXPECT_EQ(m.Modules()[0]->Subs()[0]->Stats().size(), 2u);
}

TEST(CloneCodes, UncollectedTokenCancelsAPendingStart) {
    TCloneCodeManager m;
    m.NewSub();
    // NewSub left a start pending, and begin, which has no code, uses it up. So x is stored at
    // index 0 outside any statement, and the statement announced next begins with y at index 1 and
    // ends at 3.
    Collect(m, "begin x");
    EXPECT_TRUE(m.Modules()[0]->Subs()[0]->Stats().empty());
    m.SetNewStatement(true);
    Collect(m, "y := 1");
    const auto& stats = m.Modules()[0]->Subs()[0]->Stats();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0]->Start(), 1u);
    EXPECT_EQ(stats[0]->Stop(), 3u);
}

TEST(CloneCodes, RangesPerModuleAndSubprogram) {
    TCloneCodeManager m;
    // The three calls fill the indexes 0 to 2, 3, and 4 to 6. A change of subprogram or module
    // closes the range before it, and a module is listed by its order of arrival, not by its
    // index.
    Collect(m, "a + b", 0, Sub(1));
    Collect(m, "c", 0, Sub(2));
    Collect(m, "d * e", 3, Sub(7));
    ASSERT_EQ(m.Modules().size(), 2u);
    const TCloneModule& first = *m.Modules()[0];
    EXPECT_EQ(first.ModIndex(), 0);
    EXPECT_EQ(first.Start(), 0u);
    EXPECT_EQ(first.Stop(), 3u);
    ASSERT_EQ(first.Subs().size(), 2u);
    EXPECT_EQ(first.Subs()[0]->Sub(), Sub(1));
    EXPECT_EQ(first.Subs()[0]->Stop(), 2u);
    EXPECT_EQ(first.Subs()[1]->Start(), 3u);
    EXPECT_EQ(first.Subs()[1]->Stop(), 3u);
    const TCloneModule& second = *m.Modules()[1];
    EXPECT_EQ(second.ModIndex(), 3);
    EXPECT_EQ(second.Start(), 4u);
    EXPECT_EQ(second.Stop(), 6u); // still open: the last code collected
    EXPECT_EQ(second.NumTokens(), 3u);
}

TEST(CloneCodes, LastObjectBindsTheIdentifier) {
    TCloneCodeManager m;
    m.LastObject(Element(0x1000)); // nothing collected yet
    EXPECT_TRUE(m.Tokens().empty());

    // Addresses keep all 64 bits.
    const std::uintptr_t wide = sizeof(std::uintptr_t) == 8 ? std::uintptr_t(0x7F12345678A0ull) : 0x12345678u;
    Collect(m, "x");
    m.LastObject(Element(wide));
    EXPECT_EQ(m.Tokens().back(), static_cast<TCloneToken>(wide));

    Collect(m, "y.");
    // The array now holds the bound x, y and the point. The last code is the point's 12, so the
    // binding steps back over it to y at index 1.
    m.LastObject(Element(0x2000)); // the code before the point
    EXPECT_EQ(m.Tokens()[1], 0x2000u);
    EXPECT_EQ(m.Tokens()[2], 12u);

    Collect(m, "z");
    m.LastObject(nullptr); // nothing known: stays an identifier
    EXPECT_EQ(m.Tokens().back(), kCloneIdentifier);

    Collect(m, "1 + 2");
    // The codes at the end are 35, 40 and 35 for 1, + and 2. With no identifier there, the call
    // must leave them unchanged.
    m.LastObject(Element(0x3000)); // no identifier at the end
    EXPECT_EQ(m.Tokens().back(), 35u);
    EXPECT_EQ(m.Tokens()[m.NumTokens() - 2], 40u);
}

} // namespace
} // namespace rux
