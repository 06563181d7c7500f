/*
 * Checks how the buffer cuts a text into statements, answers look-ahead questions inside one, and
 * skips to the word implementation. A helper owns the text, a tokenizer over it and the buffer
 * that pulls tokens from that tokenizer. A test either fills a whole statement and asks about
 * positions in it, or reads token by token, which fills again once the statement is used up. The
 * skip tests run two ways to the same place and compare the state both leave. Starting over takes
 * Initialize on the tokenizer as well as Clear on the buffer.
 */
#include "engine/parser/statement_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/string_table.h"

namespace rux {
namespace {

using Tok = TToken;

// A tokenizer and a buffer over one text.
struct TBuffered {
    explicit TBuffered(std::string Text, TCompilerVersion Compiler = TCompilerVersion::D12Win32)
        : Source(std::move(Text)), Tokenizer(CreateCompilerTokenizer(Compiler)), Buf(*Tokenizer) {
        // Passes the member Source, since Text has been moved from by now. The in-place tests
        // further down write into this same string and initialize again.
        Tokenizer->Initialize(Source);
    }
    // Takes one token and drops its kind, keyword and line. The text is copied into a string, so a
    // result stays valid however often the buffer is filled afterwards.
    std::string Next() {
        TToken token;
        TCodeKind keyword;
        int32_t line;
        return std::string(Buf.Next(token, keyword, line));
    }
    // The texts of the next statement, joined by blanks.
    std::string Statement() {
        // Fill loads the next statement whether or not the current one was read to its end, so
        // repeated calls step statement by statement. At the end of the text the statement holds a
        // lone end token with an empty text, and the result is "".
        Buf.Fill();
        std::string out;
        for (int i = 0; i < Buf.NumLoaded(); ++i) {
            if (i) out += ' ';
            out += Buf.TextAt(i);
        }
        return out;
    }
    // Members are built in the order they stand here, whatever the initializer list says. Buf is
    // given *Tokenizer, so Tokenizer has to be declared before it; destruction runs the other way
    // and takes Buf down first.
    std::string Source;
    std::unique_ptr<TAnsiTokenizer> Tokenizer;
    TStatementBuf Buf;
};

TEST(StatementBuffer, StatementsEndAtSemicolonsAndBlockWords) {
    TBuffered b("if a then b := 1; begin x := 1 end; while c do asm mov end else y;");
    // The semicolon or block word that closes a statement belongs to it: then, begin, do, asm, end
    // and else are each the last token of their entry. That is why "end ;" splits into "x := 1
    // end" and a statement made of ";" alone, and why "asm" stands by itself.
    const char* expected[] = {"if a then", "b := 1 ;", "begin", "x := 1 end", ";", "while c do",
                              "asm",       "mov end",  "else",  "y ;",        ""};
    for (const char* e : expected)
        EXPECT_EQ(b.Statement(), e);
    // Tells the last "" apart from an empty buffer: one token is loaded, the end of the text.
    EXPECT_EQ(b.Buf.NumLoaded(), 1);
    EXPECT_EQ(b.Buf.TokenAt(0), Tok::toEndOfFile);
}

TEST(StatementBuffer, TypeOfStatementAndTarget) {
    TBuffered b("if a then b := 1;");
    b.Buf.Fill();
    // "if a then" holds no :=, so it counts as a call and the assign index is -1. The next fill
    // brings "b := 1 ;" with := at index 1 and its target b at 0.
    EXPECT_EQ(b.Buf.TypeOfStatement(), TStatement::tsCall);
    EXPECT_EQ(b.Buf.AssignIndex(), -1);
    b.Buf.Fill();
    EXPECT_EQ(b.Buf.TypeOfStatement(), TStatement::tsAssignment);
    EXPECT_EQ(b.Buf.AssignIndex(), 1);
    EXPECT_EQ(b.Buf.AssignedSymbolIndex(), 0);
}

TEST(StatementBuffer, LongStatementContinuesInTheNextFill) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "a ";
    TBuffered b(text);
    b.Buf.Fill();
    // The text has no semicolon or block word, so the capacity is what ends the first fill. With
    // 905 tokens left of 5000 words plus the end token, it took 5001 - 905 = 4096, and the second
    // fill goes on at the very next word without losing one.
    EXPECT_EQ(b.Buf.NumLoaded(), TStatementBuf::kCapacity);
    b.Buf.Fill();
    EXPECT_EQ(b.Buf.NumLoaded(), 905); // 904 words and the end of the text
    EXPECT_EQ(b.Buf.TokenAt(903), Tok::toSymbol);
    EXPECT_EQ(b.Buf.TokenAt(904), Tok::toEndOfFile);
}

// Target is the token index of the name assigned to, or -1 if := has no name to belong to. Sources
// are the indexes of the names whose values are assigned, listed from right to left.
struct TAssignCase {
    const char* Text;
    int Target;
    std::vector<int> Sources;
};

TEST(StatementBuffer, AssignmentTargetAndSources) {
    // The target is the last name of the path before :=, with brackets and ^ passed over: index 2
    // for "a.b", but 0 for "a[i]" and "p^". In "f(). := 1" a point stands right before :=, so
    // there is none. On the right, names inside call arguments do not count: "x := a.f(b + c) * d"
    // gives d at 11 and f at 4, not b or c. In the for case the source is the end value n at 5, as
    // the start value 0 is a number.
    const TAssignCase cases[] = {
        {"a.b := 1;", 2, {}},
        {"a[i] := 1;", 0, {}},
        {"p^ := 1;", 0, {}},
        {"(a as T).b := c;", 6, {8}},
        {"f(). := 1;", -1, {}},
        // x0 :=1 a2 .3 b4 +5 f6 (7 y8 )9 ;10
        {"x := a.b + f(y);", 0, {6, 4}},
        // x0 :=1 f2 (3 a4 .5 b6 )7 +8 c9 ;10: a point inside the call does not hide f
        {"x := f(a.b) + c;", 0, {9, 2}},
        {"x := a.f(b + c) * d;", 0, {11, 4}},
        {"for i := 0 to n do", 1, {5}},
        {"x := not a;", 0, {3}},
    };
    for (const TAssignCase& c : cases) {
        TBuffered b(c.Text);
        b.Buf.Fill();
        EXPECT_EQ(b.Buf.AssignedSymbolIndex(), c.Target) << c.Text;
        EXPECT_EQ(b.Buf.AssignSourceIndexes(), c.Sources) << c.Text;
    }
}

// Names the buffer's look-ahead questions so that one table can hold cases for them all. The two
// GenericsUse entries differ in the flag passed to PossibleGenericsUse: whether the "<" is the
// current token or the one after it.
enum class TQuery {
    NumCallParams,
    NumGenericParams,
    GenericsUse,
    GenericsUseAtNext,
    DotAfterGenerics,
    Assigned,
    AssignSource
};

struct TLookAheadCase {
    const char* Text;
    int Index; // the current token
    TQuery Query;
    int Expected; // count; for the Boolean queries 1/0; GenericsUse: the count or -1 for False;
                  // DotAfterGenerics: Idx or -1
};

// Squeezes an answer into one int. Where the buffer returns a bool and fills n, false becomes -1,
// which no count or index can be; a plain bool turns into 1 or 0.
int Ask(const TStatementBuf& Buf, TQuery Query) {
    int n = 0;
    switch (Query) {
    case TQuery::NumCallParams:
        return Buf.GetNumCallParams();
    case TQuery::NumGenericParams:
        return Buf.PeekNumGenericParams();
    case TQuery::GenericsUse:
        return Buf.PossibleGenericsUse(n, false) ? n : -1;
    case TQuery::GenericsUseAtNext:
        return Buf.PossibleGenericsUse(n, true) ? n : -1;
    case TQuery::DotAfterGenerics:
        return Buf.HasDotAfterGenerics(n) ? n : -1;
    case TQuery::Assigned:
        return Buf.LastSymbolIsAssigned();
    case TQuery::AssignSource:
        return Buf.LastSymbolIsAssignSource();
    }
    // Reached only if Query holds no listed value. No case expects -2, so such a query would fail
    // its test.
    return -2;
}

class StatementLookAhead : public ::testing::TestWithParam<TLookAheadCase> {};

TEST_P(StatementLookAhead, Answers) {
    const TLookAheadCase& c = GetParam();
    TBuffered b(c.Text);
    // A fresh fill leaves the position before the first token, so MoveTo can reach index 0 as
    // well.
    b.Buf.Fill();
    b.Buf.MoveTo(c.Index);
    // MoveTo stops at the last token of the statement, so an index too large for its text would
    // ask the question at another token. The assertion ends the case before that happens.
    ASSERT_EQ(b.Buf.CurrIndex(), c.Index);
    EXPECT_EQ(Ask(b.Buf, c.Query), c.Expected) << c.Text << " at " << c.Index;
}

using Que = TQuery;
// Indexes count tokens from 0. Commas count at the call's own level: "f(a, g(b, c), [d, e])" has 3
// arguments. In "TFoo<T: class, constructor; U>" the comma belongs to the constraint of T, so
// there are 2 parameters. DotAfterGenerics yields the closing ">": in "TFoo<A<B>>.X" that is 6,
// the second of the two. Texts cut off before the closing sign still get an answer, as "f(" with
// 1. Unlike AssignedSymbolIndex, Assigned says 0 for "p^ := 1", because p itself keeps its value.
const TLookAheadCase kLookAheads[] = {
    {"f(a, g(b, c), [d, e]);", 0, Que::NumCallParams, 3},
    {"f();", 0, Que::NumCallParams, 0},
    {"a + b;", 0, Que::NumCallParams, 0},
    {"f(x)", 0, Que::NumCallParams, 1},
    {"x.f(a, b);", 0, Que::NumCallParams, 2},
    {"x.f(a, b);", 1, Que::NumCallParams, 0},
    {"f(a[1, 2], b);", 0, Que::NumCallParams, 2},
    {"f(TList<A, B>.Create, c);", 0, Que::NumCallParams, 2},
    // Comparisons inside arguments are no type arguments.
    {"f(a < b, c);", 0, Que::NumCallParams, 2},
    {"f(a < b, c > d, e);", 0, Que::NumCallParams, 3},
    {"f(a > b, c < d);", 0, Que::NumCallParams, 2},
    {"f(g<T>(x), y);", 0, Que::NumCallParams, 2},
    {"f(TDictionary<string, Integer>.Create, c);", 0, Que::NumCallParams, 2},
    {"if (a, b)", 0, Que::NumCallParams, 0},
    {"f, g;", 0, Que::NumCallParams, 0},
    {"f(", 0, Que::NumCallParams, 1},
    {"TFoo<A, B> = class", 0, Que::NumGenericParams, 2},
    {"TFoo<A, B> = class", 1, Que::NumGenericParams, 2},
    {"TFoo<T: class, constructor; U> = class", 0, Que::NumGenericParams, 2},
    {"TFoo<A<B, C>, D> = class", 0, Que::NumGenericParams, 2},
    {"TFoo = class", 0, Que::NumGenericParams, 0},
    {"TFoo<A, B", 0, Que::NumGenericParams, 2},
    {"x := TList<Integer>.Create;", 2, Que::GenericsUseAtNext, 1},
    {"x := TList<Integer>.Create;", 3, Que::GenericsUse, 1},
    {"x := TDictionary<string, TList<Integer>>.Create;", 2, Que::GenericsUseAtNext, 2},
    {"x := A.B<C.D>;", 4, Que::GenericsUseAtNext, 1},
    {"if a <> b then", 1, Que::GenericsUseAtNext, -1},
    {"if a < b then", 1, Que::GenericsUseAtNext, -1},
    {"x := a < b;", 2, Que::GenericsUseAtNext, -1},
    {"x := a < b", 2, Que::GenericsUseAtNext, -1},
    {"TFoo<T>.Bar", 1, Que::DotAfterGenerics, 3},
    {"TFoo<A<B>>.X", 1, Que::DotAfterGenerics, 6},
    {"TFoo<T> = class", 1, Que::DotAfterGenerics, -1},
    {"TFoo<T", 1, Que::DotAfterGenerics, -1},
    {"a := 1;", 0, Que::Assigned, 1},
    {"p^ := 1;", 0, Que::Assigned, 0},
    {"a.b := 1;", 0, Que::Assigned, 0},
    {"a.b := 1;", 1, Que::Assigned, 0},
    {"a.b := 1;", 2, Que::Assigned, 1},
    {"a.b", 2, Que::Assigned, 0},
    {"x := a.b + f(y);", 0, Que::AssignSource, 0},
    {"x := a.b + f(y);", 2, Que::AssignSource, 0},
    {"x := a.b + f(y);", 4, Que::AssignSource, 1},
    {"x := a.b + f(y);", 5, Que::AssignSource, 1},
    {"x := a.b + f(y);", 6, Que::AssignSource, 1},
    {"x := a.b + f(y);", 8, Que::AssignSource, 0},
    {"f(y);", 2, Que::AssignSource, 0},
};

// Each row becomes a test of its own, numbered by its place in the table, so inserting a row
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(StatementBuffer, StatementLookAhead, ::testing::ValuesIn(kLookAheads));

TEST(StatementBuffer, PeeksWithoutFilling) {
    TBuffered b("a b c; d");
    b.Next();
    TToken token;
    // The offset counts from the token after the current one: with a current, 0 is b and 2 is the
    // semicolon. An offset past the statement or below 0 gives an empty text, and d is not seen
    // although it follows in the text.
    EXPECT_EQ(b.Buf.PeekNextNoFill(token, 0), "b");
    EXPECT_EQ(token, Tok::toSymbol);
    EXPECT_EQ(b.Buf.PeekNextNoFill(token, 2), ";");
    EXPECT_EQ(b.Buf.PeekNextNoFill(token, 3), "");
    EXPECT_EQ(token, Tok::toNone);
    EXPECT_EQ(b.Buf.PeekNextNoFill(token, -1), "");
    // The semicolon is the last token of the statement. From here the peeks find nothing, and
    // NeedsFilling reports that the next read has to load.
    b.Buf.MoveTo(3);
    EXPECT_EQ(b.Buf.PeekNextNoFill(token, 0), "");
    EXPECT_EQ(token, Tok::toNone);
    EXPECT_EQ(b.Buf.PeekNextKeywordNoFill(), TCodeKind::sNone);
    EXPECT_TRUE(b.Buf.NeedsFilling());

    // The end of the text is never peeked at.
    TBuffered e("a");
    e.Next();
    EXPECT_EQ(e.Buf.PeekNextNoFill(token, 0), "");
    EXPECT_EQ(token, Tok::toNone);

    TBuffered k("a begin");
    k.Next();
    EXPECT_EQ(k.Buf.PeekNextKeywordNoFill(), TCodeKind::sBegin);
}

TEST(StatementBuffer, PeekNextStringKeyInternsTheLowerCaseText) {
    // The name table is shared state outside the buffer, so this test sets it up before the first
    // key is made and frees it at the end. The EXPECT checks in between carry on after a failure,
    // so the release is still reached.
    ResetNameTable();
    TBuffered b("FooBar; x");
    TToken token;
    // Nothing has been loaded yet, so this peek does the first fill. It leaves FooBar unread: the
    // two Next calls below take FooBar and the semicolon.
    const int32_t key = b.Buf.PeekNextStringKey(token);
    EXPECT_EQ(token, Tok::toSymbol);
    EXPECT_EQ(NameOfKey(key), "foobar");
    EXPECT_EQ(key, KeyOfName("FOOBAR"));
    b.Next();
    b.Next();
    EXPECT_EQ(NameOfKey(b.Buf.PeekNextStringKey(token)), "x"); // fills
    EXPECT_EQ(b.Next(), "x");
    FreeNameTable();
}

TEST(StatementBuffer, NextAndLines) {
    TBuffered b("a\nb;\n\nc");
    TToken token;
    TCodeKind keyword;
    int32_t line;
    // Lines count from 0, so -1 means that no token has been read. Columns count from 1: c, the
    // first character of its line, is at position 1.
    EXPECT_EQ(b.Buf.CurrLine(), -1);
    EXPECT_EQ(b.Buf.PeekNextSourceLine(), 0);
    EXPECT_EQ(b.Buf.Next(token, keyword, line), "a");
    EXPECT_EQ(line, 0);
    EXPECT_EQ(b.Buf.Next(token, keyword, line), "b");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(b.Buf.PrevLine(), 0);
    EXPECT_EQ(b.Buf.CurrLine(), 1);
    b.Next();
    EXPECT_EQ(b.Buf.PeekNextSourceLine(), 3);
    EXPECT_EQ(b.Buf.Next(token, keyword, line), "c");
    EXPECT_EQ(b.Buf.LinePosAt(0), 1);
    b.Next();
    EXPECT_EQ(b.Buf.Next(token, keyword, line), "");
    EXPECT_EQ(token, Tok::toEndOfFile);
}

// The buffer reads names with a scan of its own: names of every length up to past three steps of
// eight bytes, ending at the end of the text or before a stop, a name or a byte beyond ASCII, come out
// of it as the tokenizer reads them one by one, with the same kinds, texts and columns.
TEST(StatementBuffer, NamesOfEveryLengthReadAsTheTokenizerReadsThem) {
    // Letters, digits, the underscore and & are mixed, so the scan meets different kinds of bytes
    // at different places of its eight-byte steps.
    const std::string nameChars = "a_Z&9bQ0";
    for (const TCompilerVersion compiler : {TCompilerVersion::D7, TCompilerVersion::D12Win32}) {
        for (std::size_t n = 1; n <= 26; ++n) {
            // The name starts with x, as a digit could not open one. The step of 3 has no common
            // factor with 8, so eight characters in a row use all of nameChars, and adding n
            // shifts the sequence from length to length: n = 3 gives "xQ_".
            std::string name = "x";
            for (std::size_t i = 1; i < n; ++i)
                name += nameChars[(i * 3 + n) % nameChars.size()];
            for (const std::string tail : {"", ";", " y", "\xC3\xA4;", "(y)", "\n  end."}) {
                // begin closes a statement, so the name under test is the first token of a fresh
                // fill.
                const std::string text = "begin " + name + tail;
                SCOPED_TRACE(testing::Message() << "compiler " << static_cast<int>(compiler) << ": " << text);
                auto single = CreateCompilerTokenizer(compiler);
                single->Initialize(text);
                TBuffered b(text, compiler);
                // Both readers advance by one token per round. The assertions leave the test at
                // the first difference, since two readers out of step would go on comparing
                // unrelated tokens. The end token is compared too before the loop stops.
                for (;;) {
                    TToken expected, token;
                    TCodeKind expectedKeyword, keyword;
                    std::string_view expectedText;
                    single->NextToken(expected, expectedKeyword, expectedText);
                    int32_t line;
                    const std::string_view got = b.Buf.Next(token, keyword, line);
                    ASSERT_EQ(token, expected);
                    ASSERT_EQ(keyword, expectedKeyword);
                    ASSERT_EQ(got, expectedText);
                    ASSERT_EQ(line, single->SourceLine());
                    ASSERT_EQ(b.Buf.LinePosAt(b.Buf.CurrIndex()), single->LinePos());
                    if (token == Tok::toEndOfFile) break;
                }
            }
        }
    }
}

// A look-ahead that fills keeps the current token and its text readable.
TEST(StatementBuffer, CurrentTokenSurvivesAFill) {
    TBuffered b("x := 'a''b'; y := #65; z");
    TToken token;
    TCodeKind keyword;
    int32_t line;
    b.Next();
    b.Next();
    // Kept as a view on purpose, unlike the copy that TBuffered::Next makes: the doubled quote is
    // decoded to one, so the text differs from what stands in the source and has to outlast the
    // fill below.
    const std::string_view decoded = b.Buf.Next(token, keyword, line);
    EXPECT_EQ(decoded, "a'b");
    const std::string_view semicolon = b.Buf.Next(token, keyword, line);
    EXPECT_EQ(b.Buf.PeekNext(token), "y"); // fills
    // After the fill no token of the new statement has been taken, hence -1. Current therefore has
    // to answer from what was kept of the statement before.
    EXPECT_EQ(b.Buf.CurrIndex(), -1);
    EXPECT_EQ(b.Buf.Current(token, keyword, line), ";");
    EXPECT_EQ(token, Tok::toSemicolon);
    EXPECT_EQ(decoded, "a'b");
    EXPECT_EQ(semicolon, ";");
    b.Next();
    b.Next();
    EXPECT_EQ(b.Next(), "A");
    b.Next();
    b.Buf.Fill();
    b.Buf.Fill(); // two fills in a row: Current still answers with the last token handed out
    EXPECT_EQ(b.Buf.Current(token, keyword, line), ";");
}

TEST(StatementBuffer, CurrentBeforeAnyToken) {
    TBuffered b("a");
    TToken token;
    TCodeKind keyword;
    int32_t line;
    // With nothing handed out yet there is no token to keep: the text is empty, the kind toNone
    // and the line -1.
    EXPECT_EQ(b.Buf.Current(token, keyword, line), "");
    EXPECT_EQ(token, Tok::toNone);
    EXPECT_EQ(line, -1);
}

TEST(StatementBuffer, MoveToStaysInsideTheStatement) {
    TBuffered b("a b c; d");
    b.Buf.Fill();
    // "a b c ;" ends at index 3, so 100 stops there. Moving back to 1 has no effect: the position
    // only goes forward, and the next read fills and returns d.
    b.Buf.MoveTo(100);
    EXPECT_EQ(b.Buf.CurrIndex(), 3);
    b.Buf.MoveTo(1);
    EXPECT_EQ(b.Buf.CurrIndex(), 3);
    EXPECT_EQ(b.Next(), "d");
}

TEST(StatementBuffer, GotoImplementation) {
    TBuffered b("unit x; interface uses a; procedure p; begin end; implementation uses b;");
    // On success implementation is the current token, not the next one, so a second call finds it
    // at once and Next goes on with uses. Without the word the answer is false, and stays false
    // when asked again.
    EXPECT_TRUE(b.Buf.GotoImplementation());
    TToken token;
    TCodeKind keyword;
    int32_t line;
    EXPECT_EQ(b.Buf.Current(token, keyword, line), "implementation");
    EXPECT_TRUE(b.Buf.GotoImplementation()); // already there
    EXPECT_EQ(b.Next(), "uses");

    TBuffered none("unit x; interface end.");
    EXPECT_FALSE(none.Buf.GotoImplementation());
    EXPECT_FALSE(none.Buf.GotoImplementation());
}

// The state a walk or a skip leaves in a buffer, compared with another's.
void ExpectSameBuffer(const TStatementBuf& Fast, const TStatementBuf& Walk) {
    EXPECT_EQ(Fast.CurrIndex(), Walk.CurrIndex());
    EXPECT_EQ(Fast.NumLoaded(), Walk.NumLoaded());
    EXPECT_EQ(Fast.NumRemaining(), Walk.NumRemaining());
    EXPECT_EQ(Fast.CurrLine(), Walk.CurrLine());
    EXPECT_EQ(Fast.PrevLine(), Walk.PrevLine());
    EXPECT_EQ(Fast.TypeOfStatement(), Walk.TypeOfStatement());
    EXPECT_EQ(Fast.AssignIndex(), Walk.AssignIndex());
    // Bounded by both counts: a difference in NumLoaded has been reported above, and the loop must
    // not read past the shorter statement.
    for (int i = 0; i < Walk.NumLoaded() && i < Fast.NumLoaded(); ++i) {
        EXPECT_EQ(Fast.TokenAt(i), Walk.TokenAt(i));
        EXPECT_EQ(Fast.TextAt(i), Walk.TextAt(i));
        EXPECT_EQ(Fast.SourceLineAt(i), Walk.SourceLineAt(i));
        EXPECT_EQ(Fast.LinePosAt(i), Walk.LinePosAt(i));
    }
}

// Walks token by token to the reserved word implementation; whether it was found.
bool WalkToImplementation(TStatementBuf& Buf) {
    // The start values match neither end condition, so at least one token is read. A walk that
    // starts with implementation as the current token would therefore look for another one.
    TToken token = Tok::toNone;
    TCodeKind keyword = TCodeKind::sNone;
    int32_t line;
    while (!(token == Tok::toSymbol && keyword == TCodeKind::sImplementation) && token != Tok::toEndOfFile)
        Buf.Next(token, keyword, line);
    return token != Tok::toEndOfFile;
}

// GotoImplementation reads the statements before the one that holds implementation without buffering
// them; the buffer must end up as a walk token by token leaves it.
TEST(StatementBuffer, GotoImplementationLeavesTheBufferAsAWalkDoes) {
    // One a and kCapacity + 10 commas do not fit one fill, so the statement that holds
    // implementation begins in the middle of the run of commas.
    const std::string longStatement =
        "a" + std::string(TStatementBuf::kCapacity + 10, ',') + "\nimplementation";
    // A line of kMaxLineLength characters is what the last test here uses to make the tokenizer
    // throw, so this case compares the error path as well.
    const std::string tooLong =
        "unit x;\ninterface\n" + std::string(TAnsiTokenizer::kMaxLineLength, ' ') + "\nimplementation";
    const std::string cases[] = {
        "unit x;\ninterface\nuses a;\nprocedure p;\nimplementation\nuses b;",
        "unit x; interface\n{ note\n over lines } implementation x := 1;",
        "unit x; interface implementation",
        "implementation end.",
        "unit x;\ninterface\nconst c = 'a''b'; // last\n\nimplementation uses b; begin end.",
        "unit x; interface type t = class end;\n  implementation",
        "unit x; interface end.",
        longStatement,
        tooLong,
    };
    for (const std::string& text : cases) {
        // Cut to 60 characters, because two of the texts are very long.
        SCOPED_TRACE(text.substr(0, 60));
        TBuffered fast(text), walk(text);
        bool fastFound = false, walkFound = false;
        std::string fastError, walkError;
        try {
            fastFound = fast.Buf.GotoImplementation();
        } catch (const EOwnHandledError& e) {
            fastError = e.what();
        }
        try {
            walkFound = WalkToImplementation(walk.Buf);
        } catch (const EOwnHandledError& e) {
            walkError = e.what();
        }
        EXPECT_EQ(fastFound, walkFound);
        EXPECT_EQ(fastError, walkError);
        ExpectSameBuffer(fast.Buf, walk.Buf);
        // After an error there is no agreed place to read on from, so the next token is compared
        // only if both ways got through.
        if (fastError.empty() && walkError.empty()) {
            EXPECT_EQ(fast.Next(), walk.Next());
        }
    }
}

// The second skip over the same text from the same place reuses the first one's outcome; a text changed
// in place (same address, same size) must be read anew.
TEST(StatementBuffer, GotoImplementationAgainOverTheSameOrAChangedText) {
    TBuffered fast("unit x;\ninterface\n{implementation} uses a;\nprocedure p;\nimplementation uses b;");
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 2) { // the comment's braces become blanks: the first implementation is a word now
            fast.Source[fast.Source.find('{')] = ' ';
            fast.Source[fast.Source.find('}')] = ' ';
        }
        const char* const before = fast.Source.data();
        fast.Tokenizer->Initialize(fast.Source);
        // Initialize sends the tokenizer back to the start, and Clear drops the statement loaded
        // in the pass before, which would otherwise be served first.
        fast.Buf.Clear();
        ASSERT_TRUE(fast.Buf.GotoImplementation());
        // Makes sure the text did not move. At another address the pass would no longer cover
        // reuse over the same memory.
        ASSERT_EQ(fast.Source.data(), before);
        TBuffered walk(fast.Source);
        ASSERT_TRUE(WalkToImplementation(walk.Buf));
        ExpectSameBuffer(fast.Buf, walk.Buf);
        EXPECT_EQ(fast.Next(), walk.Next());
    }
}

// A walk to implementation notes where the statement that holds it begins, for the skip of a later pass
// over the text from the end of its first statement (the interface pass, then the implementation's):
// that skip must leave the buffer as it leaves a fresh one, also when the text changed in place.
TEST(StatementBuffer, SkipAfterAWalkOverTheSameText) {
    struct TSkipped {
        bool Found = false;
        std::string Error;
    };
    auto skip = [](TBuffered& B) {
        TSkipped r;
        try {
            // Loads the first statement, so the skip sets out from the end of that statement. In
            // "begin\nimplementation end." it is just "begin", and the word follows directly.
            B.Next();
            r.Found = B.Buf.GotoImplementation();
        } catch (const EOwnHandledError& e) {
            r.Error = e.what();
        }
        return r;
    };
    const std::string cases[] = {
        "unit x;\ninterface\nuses a;\nprocedure p;\nimplementation\nuses b;",
        "unit x; interface implementation",
        "unit x; implementation",
        "begin\nimplementation end.",
        "unit x;\ninterface\nconst c = 'a''b';\n\n  implementation uses b; begin end.",
        "unit x; interface end.",
        "unit x;\n" + std::string(TStatementBuf::kCapacity + 10, ',') + "\nimplementation",
        "unit x;\ninterface\n{implementation} uses a;\nprocedure p;\nimplementation uses b;",
    };
    for (const std::string& text : cases)
        for (bool changed : {false, true}) {
            SCOPED_TRACE(text.substr(0, 60));
            SCOPED_TRACE(changed);
            TBuffered noted(text);
            try {
                // The outcome is not looked at: this walk is here for what it leaves behind in
                // noted. An error in it is dropped, as both skips below report their own and those
                // are compared.
                WalkToImplementation(noted.Buf);
            } catch (const EOwnHandledError&) {
            }
            // The comment's braces become blanks: the first implementation is a word now.
            if (changed && noted.Source.find('{') != std::string::npos) {
                noted.Source[noted.Source.find('{')] = ' ';
                noted.Source[noted.Source.find('}')] = ' ';
            }
            noted.Tokenizer->Initialize(noted.Source);
            noted.Buf.Clear();
            // Built from the text after the change, so both buffers read the same characters and
            // differ only in that noted has been over them before.
            TBuffered fresh(noted.Source);
            const TSkipped a = skip(noted), b = skip(fresh);
            EXPECT_EQ(a.Found, b.Found);
            EXPECT_EQ(a.Error, b.Error);
            ExpectSameBuffer(noted.Buf, fresh.Buf);
            if (a.Error.empty() && b.Error.empty()) {
                EXPECT_EQ(noted.Next(), fresh.Next());
            }
        }
}

TEST(StatementBuffer, ClearForgetsTheStatement) {
    TBuffered b("a b; c");
    b.Next();
    // The buffer still holds b and the semicolon. A new text in the tokenizer does not remove
    // them; Clear does, and the next read then starts with z.
    b.Tokenizer->Initialize("z;");
    b.Buf.Clear();
    EXPECT_TRUE(b.Buf.NeedsFilling());
    EXPECT_EQ(b.Next(), "z");
}

TEST(StatementBuffer, TokenizerErrorsLeaveTheBufferEmpty) {
    TBuffered b("a\n" + std::string(TAnsiTokenizer::kMaxLineLength, 'x'));
    TToken token;
    TCodeKind keyword;
    int32_t line;
    // a is read before the long line fails, and both belong to the same fill. The buffer must not
    // keep that half statement: nothing is loaded, and the next read has to fill again.
    EXPECT_THROW(b.Buf.Next(token, keyword, line), EOwnHandledError);
    EXPECT_TRUE(b.Buf.NeedsFilling());
    EXPECT_EQ(b.Buf.NumLoaded(), 0);
}

} // namespace
} // namespace rux
