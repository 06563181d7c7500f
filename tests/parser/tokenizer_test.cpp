#include "engine/parser/tokenizer.h"

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "parser/token_dump.h"

namespace rux {
namespace {

using test::DumpTokens;
using CV = TCompilerVersion;

constexpr CV kAnsi = CV::D7;        // TAnsiTokenizer
constexpr CV kUtf8 = CV::D104Win32; // TUTF8Tokenizer, before Delphi 11
constexpr CV kD11 = CV::D11Win32;   // with binary literals and digit separators
constexpr CV kD12 = CV::D12Win32;   // with multi-line strings

struct TTokenCase {
    CV Compiler;
    std::string_view Text;
    const char* Expected; // Kind'text'@line after each token
};

class TokenSequence : public ::testing::TestWithParam<TTokenCase> {};

TEST_P(TokenSequence, Matches) {
    const TTokenCase& c = GetParam();
    EXPECT_EQ(DumpTokens(c.Compiler, c.Text), c.Expected) << "input: " << c.Text;
}

const TTokenCase kCases[] = {
    // A sign belongs to the number for the older compilers only.
    {kAnsi, "x:=-1", "Sym'x'@0 Asg':='@0 Int'-1'@0 EOF@0"},
    {kUtf8, "x:=-1", "Sym'x'@0 Asg':='@0 Minus'-'@0 Int'1'@0 EOF@0"},
    {kAnsi, "a-1 a-.5 a-b", "Sym'a'@0 Int'-1'@0 Sym'a'@0 Float'-.5'@0 Sym'a'@0 Minus'-'@0 Sym'b'@0 EOF@0"},
    // A minus that no digit follows stays an operator (a--b is a - (-b)).
    {kAnsi, "a--b -+1", "Sym'a'@0 Minus'-'@0 Minus'-'@0 Sym'b'@0 Minus'-'@0 Plus'+'@0 Int'1'@0 EOF@0"},
    // Ranges, floats, exponents.
    {kAnsi, "1..10", "Int'1'@0 DDot'..'@0 Int'10'@0 EOF@0"},
    {kUtf8, "1..10", "Int'1'@0 DDot'..'@0 Int'10'@0 EOF@0"},
    {kUtf8, "1.5 2e3 1E-5 3.0e+2", "Float'1.5'@0 Float'2e3'@0 Float'1E-5'@0 Float'3.0e+2'@0 EOF@0"},
    {kAnsi, "1.5 2e3 1.5e-3", "Float'1.5'@0 Int'2e3'@0 Float'1.5e-3'@0 EOF@0"},
    // A sign after a number is an operator unless it follows the exponent letter.
    {kAnsi, "1.5+2 1+2", "Float'1.5'@0 Plus'+'@0 Int'2'@0 Int'1'@0 Plus'+'@0 Int'2'@0 EOF@0"},
    {kAnsi, "1.5..2", "Float'1.5'@0 DDot'..'@0 Int'2'@0 EOF@0"},
    {kUtf8, "1.5-2", "Float'1.5'@0 Minus'-'@0 Int'2'@0 EOF@0"},
    // A number directly before the bracket .) ends before it.
    {kAnsi, "a[1.)", "Sym'a'@0 LBrk'['@0 Int'1'@0 RBrk']'@0 EOF@0"},
    {kUtf8, "a(.1.)", "Sym'a'@0 LBrk'['@0 Int'1'@0 RBrk']'@0 EOF@0"},
    // A letter right after a number ends it and starts the next token; the number is kept. Delphi has
    // no suffixes: "n - 1do" is 1 do, "n > 2then" is 2 then, and an e that no digit follows is a word.
    {kAnsi, "12abc -1do", "Int'12'@0 Sym'abc'@0 Int'-1'@0 Sym'do'@0 EOF@0"},
    {kUtf8, "12abc 1_000", "Int'12'@0 Sym'abc'@0 Int'1'@0 Sym'_000'@0 EOF@0"},
    {kUtf8, "n-1do 2then 12d 1.5d",
     "Sym'n'@0 Minus'-'@0 Int'1'@0 Sym'do'@0 Int'2'@0 Sym'then'@0 Int'12'@0 "
     "Sym'd'@0 Float'1.5'@0 Sym'd'@0 EOF@0"},
    {kUtf8, "1else 2e5 3E+2end 4e-x 5.0e",
     "Int'1'@0 Sym'else'@0 Float'2e5'@0 Float'3E+2'@0 Sym'end'@0 "
     "Int'4'@0 Sym'e'@0 Minus'-'@0 Sym'x'@0 Float'5.0'@0 Sym'e'@0 EOF@0"},
    {kAnsi, "1else 2e5end 1.5e-3", "Int'1'@0 Sym'else'@0 Int'2e5'@0 Sym'end'@0 Float'1.5e-3'@0 EOF@0"},
    {kUtf8, "1\xC3\xA4 $FFdo", "Int'1'@0 Sym'\\xC3\\xA4'@0 Int'$FFd'@0 Sym'o'@0 EOF@0"},
    // Hexadecimal; binary literals and digit separators from Delphi 11 on.
    {kUtf8, "$FF $1f $ $FFG", "Int'$FF'@0 Int'$1f'@0 Int'$'@0 Int'$FF'@0 Sym'G'@0 EOF@0"},
    {kUtf8, "%1010", "None'%'@0 Int'1010'@0 EOF@0"},
    {kD11, "%1010 %1_0 %2", "Int'%1010'@0 Int'%10'@0 None'%'@0 Int'2'@0 EOF@0"},
    {kD11, "1_000 1_000.5_5 $FF_FF 1__0", "Int'1000'@0 Float'1000.55'@0 Int'$FFFF'@0 Int'10'@0 EOF@0"},
    {kD11, "1_ 1_a $_F $_", "Int'1'@0 Sym'_'@0 Int'1'@0 Sym'_a'@0 Int'$F'@0 Int'$'@0 Sym'_'@0 EOF@0"},
    // Separators right after the prefix of a binary literal; none when no binary digit follows them.
    {kD11, "%_01011 %__1_0 %_ %_2", "Int'%01011'@0 Int'%10'@0 None'%'@0 Sym'_'@0 None'%'@0 Sym'_2'@0 EOF@0"},
    {kAnsi, "%1010 $FF_FF", "None'%'@0 Int'1010'@0 Int'$FF'@0 Sym'_FF'@0 EOF@0"},
    // Strings and control characters.
    {kUtf8, "'It''s' #65#66 ''", "AStr'It\\'s'@0 AStr'AB'@0 AStr''@0 EOF@0"},
    {kAnsi, "'It''s' #65#66 ''", "AStr'It\\'s'@0 AStr'AB'@0 AStr''@0 EOF@0"},
    {kUtf8, "'a'#13#10'b';", "AStr'a\\r\\nb'@0 Semi';'@0 EOF@0"},
    {kUtf8, "#$0D #$41#$62 #$ #", "AStr'\\r'@0 AStr'Ab'@0 AStr'\\x00'@0 AStr'\\x00'@0 EOF@0"},
    {kAnsi, "#$0D", "AStr'\\r'@0 EOF@0"},
    // Character codes keep their full value, written as UTF-8.
    {kUtf8, "#1040#1041", "UStr'\\xD0\\x90\\xD0\\x91'@0 EOF@0"},
    {kUtf8, "#233", "AStr'\\xC3\\xA9'@0 EOF@0"},
    {kAnsi, "#1040", "AStr'\\xD0\\x90'@0 EOF@0"},
    {kUtf8, "#55357#56832", "UStr'\\xF0\\x9F\\x98\\x80'@0 EOF@0"},
    {kUtf8, "#$D83D'x' #$DE00 #9999999999",
     "UStr'\\xEF\\xBF\\xBDx'@0 UStr'\\xEF\\xBF\\xBD'@0 UStr'\\xEF\\xBF\\xBD'@0 EOF@0"},
    {kUtf8, "'\xC3\xA4'", "UStr'\\xC3\\xA4'@0 EOF@0"},
    {kAnsi, "'\xC3\xA4'", "AStr'\\xC3\\xA4'@0 EOF@0"},
    // A line break ends a quoted part for the newer compilers; the older ones read over it.
    {kUtf8, "'abc\nx", "AStr'abc'@1 Sym'x'@1 EOF@1"},
    {kUtf8, "'ab\r\n'cd'", "AStr'ab'@0 AStr'cd'@1 EOF@1"},
    {kAnsi, "'ab\r\ncd' x", "AStr'abcd'@1 Sym'x'@1 EOF@1"},
    {kUtf8, "'abc", "AStr'abc'@0 EOF@0"},
    // Punctuation.
    {kUtf8, "(. .) ( ) [ ] ^ ; , \\ . / * + < > @ = : :=",
     "LBrk'['@0 RBrk']'@0 LPar'('@0 RPar')'@0 LBrk'['@0 RBrk']'@0 Caret'^'@0 Semi';'@0 Comma','@0 "
     "BSl'\\\\'@0 "
     "Dot'.'@0 Div'/'@0 Mul'*'@0 Plus'+'@0 LChev'<'@0 RChev'>'@0 At'@'@0 Eq'='@0 Colon':'@0 Asg':='@0 EOF@0"},
    {kUtf8, "a<>b a<=b",
     "Sym'a'@0 LChev'<'@0 RChev'>'@0 Sym'b'@0 Sym'a'@0 LChev'<'@0 Eq'='@0 Sym'b'@0 EOF@0"},
    {kUtf8, "a.b..c", "Sym'a'@0 Dot'.'@0 Sym'b'@0 DDot'..'@0 Sym'c'@0 EOF@0"},
    // Bytes that start no token come back alone, of no kind.
    {kUtf8, "!\"?`|}~\x7F",
     "None'!'@0 None'\"'@0 None'?'@0 None'`'@0 None'|'@0 None'}'@0 None'~'@0 None'\\x7F'@0 EOF@0"},
    // Identifiers: UTF-8 letters belong to them for the newer compilers only.
    {kUtf8,
     "Gr\xC3\xB6\xC3\x9F"
     "e x",
     "Sym'Gr\\xC3\\xB6\\xC3\\x9Fe'@0 Sym'x'@0 EOF@0"},
    {kAnsi,
     "Gr\xC3\xB6"
     "e",
     "Sym'Gr'@0 None'\\xC3'@0 None'\\xB6'@0 Sym'e'@0 EOF@0"},
    {kUtf8, "&begin a&b _x1 &&", "Sym'&begin'@0 Sym'a&b'@0 Sym'_x1'@0 Sym'&&'@0 EOF@0"},
    // Long names, read sixteen bytes at a time while that many remain: every kind of identifier
    // character, and the bytes just outside the letter and digit ranges as the first one after a name.
    {kUtf8, "azAZ_&09abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ x                ",
     "Sym'azAZ_&09abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ'@0 Sym'x'@0 EOF@0"},
    {kUtf8,
     "abcdefghijklmnop@abcdefghijklmnopq[abcdefghijklmnopqr`abcdefghijklmnopqrs/abcdefghijklmn:a/"
     "abcdefghijklmnopqrstuvw^aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     "Sym'abcdefghijklmnop'@0 At'@'@0 Sym'abcdefghijklmnopq'@0 LBrk'['@0 Sym'abcdefghijklmnopqr'@0 "
     "None'`'@0 Sym'abcdefghijklmnopqrs'@0 Div'/'@0 Sym'abcdefghijklmn'@0 Colon':'@0 Sym'a'@0 Div'/'@0 "
     "Sym'abcdefghijklmnopqrstuvw'@0 Caret'^'@0 Sym'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'@0 EOF@0"},
    {kUtf8, "abcdefghijklmnopq\xC3\xA4rstuvwxyz\nx                ",
     "Sym'abcdefghijklmnopq\\xC3\\xA4rstuvwxyz'@0 Sym'x'@1 EOF@1"},
    {kAnsi, "abcdefghijklmnopq\xC3\xA4rstuvwxyz\nx                ",
     "Sym'abcdefghijklmnopq'@0 None'\\xC3'@0 None'\\xA4'@0 Sym'rstuvwxyz'@0 Sym'x'@1 EOF@1"},
    // Comments.
    {kUtf8, "{a\nb}x (*c*)y (*)*)", "Cmt'a\\nb'@1 Sym'x'@1 Cmt'c'@1 Sym'y'@1 Cmt')'@1 EOF@1"},
    {kUtf8, "{$IFDEF X} {open", "Cmt'$IFDEF X'@0 Cmt'open'@0 EOF@0"},
    {kUtf8, "(* a * b ) *)", "Cmt' a * b ) '@0 EOF@0"},
    {kUtf8, "// hi\r\nx", "SCmt' hi\\r'@1 Sym'x'@1 EOF@1"},
    {kUtf8, "//a\n\r\nx", "SCmt'a'@2 Sym'x'@2 EOF@2"},
    {kUtf8, "//end", "SCmt'end'@0 EOF@0"},
    // Lines: line feeds count, carriage returns are blanks.
    {kUtf8, "a\nb\r\nc\rd\n\n", "Sym'a'@0 Sym'b'@1 Sym'c'@2 Sym'd'@2 EOF@4"},
    // A zero byte is white space, also before a line break and at the end of the text.
    {kUtf8, std::string_view("a\0b", 3), "Sym'a'@0 Sym'b'@0 EOF@0"},
    {kAnsi, std::string_view("x\0:=\0\n1\0", 8), "Sym'x'@0 Asg':='@0 Int'1'@1 EOF@1"},
    // A UTF-8 byte-order mark is skipped.
    {kUtf8, "\xEF\xBB\xBFunit", "Sym'unit'@0 EOF@0"},
    {kAnsi, "\xEF\xBB\xBFunit", "Sym'unit'@0 EOF@0"},
    // Multi-line strings from Delphi 12 on; the closing quotes' indentation is taken off every line.
    {kD12, "s := '''\nabc\n''';", "Sym's'@0 Asg':='@0 AStr'abc'@2 Semi';'@2 EOF@2"},
    {kD12, "'''\r\n  Hello\r\n    World\r\n  '''", "AStr'Hello\\n  World'@3 EOF@3"},
    {kD12, "'''''\nab'''cd\n'''''", "AStr'ab\\'\\'\\'cd'@2 EOF@2"},
    {kD12, "'''\n\xC3\xA4\n'''", "UStr'\\xC3\\xA4'@2 EOF@2"},
    {kD12, "'''\n\n'''", "AStr''@2 EOF@2"},
    {kD12, "'''\nopen\nend", "AStr'open\\nend'@2 EOF@2"},
    // Closing quotes after the last line's text: that text is the value's last line.
    {kD12, "'''\n  abc\n  text''';", "AStr'abc\\ntext'@2 Semi';'@2 EOF@2"},
    {kD12, "'''\nab''cd\nef''' + 'g'", "AStr'ab\\'\\'cd\\nef'@2 Plus'+'@2 AStr'g'@2 EOF@2"},
    {kD12, "'''x'''", "AStr'\\'x\\''@0 EOF@0"},
    {kD12, "''''\n", "AStr'\\''@0 EOF@1"},
    {kD11, "'''\nabc\n'''", "AStr'\\''@1 Sym'abc'@1 AStr'\\''@2 EOF@2"},
    // Empty text.
    {kUtf8, "", "EOF@0"},
    {kAnsi, "   \n  ", "EOF@1"},
};

INSTANTIATE_TEST_SUITE_P(Tokenizer, TokenSequence, ::testing::ValuesIn(kCases));

// A form file writes a date as a number with the suffix d; only there is it one token, kept as written.
TEST(Tokenizer, FormTextKeepsDates) {
    for (CV compiler : {kAnsi, kUtf8}) {
        auto tokenizer = CreateCompilerTokenizer(compiler);
        tokenizer->SetFormText(true);
        EXPECT_EQ(DumpTokens(*tokenizer, "12d 1.5d 2do"),
                  "AStr'12d'@0 AStr'1.5d'@0 AStr'2d'@0 Sym'o'@0 EOF@0")
            << static_cast<int>(compiler);
        tokenizer->SetFormText(false);
        EXPECT_EQ(DumpTokens(*tokenizer, "12d"), "Int'12'@0 Sym'd'@0 EOF@0") << static_cast<int>(compiler);
    }
}

TEST(Tokenizer, KeywordKinds) {
    TUTF8Tokenizer tokenizer(CV::D12Win32);
    tokenizer.Initialize("begin BEGIN &begin Begin1 read \xC5\x81s as");
    const TCodeKind expected[] = {TCodeKind::sBegin, TCodeKind::sBegin, TCodeKind::sNone, TCodeKind::sNone,
                                  TCodeKind::sNone,  TCodeKind::sNone,  TCodeKind::sAs};
    for (TCodeKind k : expected) {
        TToken token;
        TCodeKind keyword;
        std::string_view s;
        tokenizer.NextToken(token, keyword, s);
        EXPECT_EQ(token, TToken::toSymbol) << s;
        EXPECT_EQ(keyword, k) << s;
    }
}

TEST(Tokenizer, KeywordsFollowTheCompiler) {
    auto kindOf = [](CV compiler, std::string_view text) {
        auto tokenizer = CreateCompilerTokenizer(compiler);
        tokenizer->Initialize(text);
        TToken token;
        TCodeKind keyword;
        std::string_view s;
        tokenizer->NextToken(token, keyword, s);
        return keyword;
    };
    EXPECT_EQ(kindOf(CV::BP7, "try"), TCodeKind::sNone);
    EXPECT_EQ(kindOf(CV::D1, "try"), TCodeKind::sTry);
    EXPECT_EQ(kindOf(CV::D2, "interrupt"), TCodeKind::sInterrupt);
    EXPECT_EQ(kindOf(CV::D3, "interrupt"), TCodeKind::sNone);
}

TEST(Tokenizer, FactoryPicksByCompiler) {
    EXPECT_EQ(dynamic_cast<TUTF8Tokenizer*>(CreateCompilerTokenizer(CV::D8NET).get()), nullptr);
    EXPECT_NE(dynamic_cast<TUTF8Tokenizer*>(CreateCompilerTokenizer(CV::D2005Win).get()), nullptr);
    EXPECT_EQ(CreateCompilerTokenizer(CV::BP7)->Compiler(), CV::BP7);
}

TEST(Tokenizer, EndOfFileRepeats) {
    auto tokenizer = CreateCompilerTokenizer(kUtf8);
    tokenizer->Initialize("");
    for (int i = 0; i < 3; ++i) {
        TToken token = TToken::toNone;
        TCodeKind keyword;
        std::string_view s = "x";
        tokenizer->NextToken(token, keyword, s);
        EXPECT_EQ(token, TToken::toEndOfFile);
        EXPECT_TRUE(s.empty());
    }
}

TEST(Tokenizer, LinePosIsTheColumnAfterTheToken) {
    auto tokenizer = CreateCompilerTokenizer(kUtf8);
    tokenizer->Initialize("ab cde\n  fg");
    TToken token;
    TCodeKind keyword;
    std::string_view s;
    const int expected[][2] = {{0, 2}, {0, 6}, {1, 4}};
    for (const auto& e : expected) {
        tokenizer->NextToken(token, keyword, s);
        EXPECT_EQ(tokenizer->SourceLine(), e[0]) << s;
        EXPECT_EQ(tokenizer->LinePos(), e[1]) << s;
    }
}

TEST(Tokenizer, DecodedTextsAreTransient) {
    auto tokenizer = CreateCompilerTokenizer(kD11);
    const std::string text = "abc 'x''y' 1_0 10";
    tokenizer->Initialize(text);
    TToken token;
    TCodeKind keyword;
    std::string_view s;
    const bool expected[] = {false, true, true, false};
    for (bool transient : expected) {
        tokenizer->NextToken(token, keyword, s);
        EXPECT_EQ(tokenizer->TextIsTransient(), transient) << s;
        if (!transient) {
            EXPECT_TRUE(s.data() >= text.data() && s.data() + s.size() <= text.data() + text.size());
        }
    }
}

// Both tokenizers read plain ASCII code alike (signs and exponents aside, which the older compilers read
// differently).
TEST(Tokenizer, BothAgreeOnAsciiCode) {
    const char* text =
        "unit U;\ninterface\nuses SysUtils, Classes;\ntype\n  TFoo = class(TObject)\n"
        "  private\n    FItems: array[0..9] of Integer;\n    function Get(I: Integer): string;\n"
        "  end;\nimplementation\n{ TFoo }\nfunction TFoo.Get(I: Integer): string;\n"
        "begin\n  Result := 'Item ' + IntToStr(FItems[I]) + #13#10; // item\n"
        "  if (I >= 0) and (I <> 10) then Exit(#$41'b''c');\n  (* done *)\n  P^.X := @Q;\n"
        "  x := $FF * 2.5 / 3;\nend;\n\nend.\n";
    EXPECT_EQ(DumpTokens(CV::D7, text), DumpTokens(CV::D12Win64, text));
    EXPECT_EQ(DumpTokens(CV::BP7, text), DumpTokens(CV::D2007Win, text));
}

TEST(Tokenizer, LineTooLong) {
    auto tokenizer = CreateCompilerTokenizer(kUtf8);
    tokenizer->SetModuleName("Big");
    const std::string text = "x\n" + std::string(TAnsiTokenizer::kMaxLineLength, 'a') + "\ny";
    tokenizer->Initialize(text);
    TToken token;
    TCodeKind keyword;
    std::string_view s;
    tokenizer->NextToken(token, keyword, s);
    EXPECT_EQ(s, "x");
    try {
        tokenizer->NextToken(token, keyword, s);
        FAIL() << "no error";
    } catch (const EOwnHandledError& e) {
        EXPECT_STREQ(e.what(), "Line too long in Big on line 2");
    }
}

TEST(Tokenizer, LongestLineIsAccepted) {
    auto tokenizer = CreateCompilerTokenizer(kAnsi);
    const std::string text = std::string(TAnsiTokenizer::kMaxLineLength - 1, 'a') + "\ny";
    EXPECT_EQ(DumpTokens(*tokenizer, text),
              "Sym'" + std::string(TAnsiTokenizer::kMaxLineLength - 1, 'a') + "'@0 Sym'y'@1 EOF@1");
    // A line of the limit's length raises, also as the last line and inside a comment.
    for (const std::string& bad : {std::string(TAnsiTokenizer::kMaxLineLength, 'a'),
                                   "{" + std::string(TAnsiTokenizer::kMaxLineLength, ' ') + "}"}) {
        tokenizer->Initialize(bad);
        TToken token;
        TCodeKind keyword;
        std::string_view s;
        EXPECT_THROW(tokenizer->NextToken(token, keyword, s), EOwnHandledError);
    }
    const std::string secondLine = "{\n" + std::string(TAnsiTokenizer::kMaxLineLength, ' ') + "}";
    tokenizer->Initialize(secondLine);
    TToken token;
    TCodeKind keyword;
    std::string_view s;
    try {
        tokenizer->NextToken(token, keyword, s);
        FAIL() << "no error";
    } catch (const EOwnHandledError& e) {
        EXPECT_STREQ(e.what(), "Line too long on line 2");
    }
}

// The limit holds wherever the line stands: after short lines that fill several times the limit, and
// whatever the short lines' lengths, only a line of the limit's length or more raises, on its own line.
TEST(Tokenizer, LongLineAfterManyShortLines) {
    constexpr std::size_t kMax = TAnsiTokenizer::kMaxLineLength;
    struct TCase {
        std::size_t ShortLength; // of each short line, line feed not counted
        std::size_t LastLength;  // of the line after them
        bool Raises;
    };
    for (const TCase& c :
         {TCase{0, kMax, true}, TCase{9, kMax - 1, false}, TCase{9, kMax, true}, TCase{1000, kMax + 7, true},
          TCase{kMax - 1, kMax - 1, false}, TCase{kMax - 1, kMax, true}, TCase{kMax / 2, kMax, true}}) {
        const std::size_t shortLines = 3 * kMax / (c.ShortLength + 1) + 5;
        std::string text;
        for (std::size_t i = 0; i < shortLines; ++i)
            text += std::string(c.ShortLength, ' ') + "\n";
        text += "x" + std::string(c.LastLength - 1, ' ') + "\ny";
        auto tokenizer = CreateCompilerTokenizer(kAnsi);
        tokenizer->Initialize(text);
        TToken token;
        TCodeKind keyword;
        std::string_view s;
        const std::string what = std::to_string(c.ShortLength) + "/" + std::to_string(c.LastLength);
        try {
            tokenizer->NextToken(token, keyword, s);
            EXPECT_FALSE(c.Raises) << what;
            EXPECT_EQ(s, "x") << what;
            EXPECT_EQ(tokenizer->SourceLine(), static_cast<int32_t>(shortLines)) << what;
        } catch (const EOwnHandledError& e) {
            EXPECT_TRUE(c.Raises) << what;
            EXPECT_EQ(std::string(e.what()), "Line too long on line " + std::to_string(shortLines + 1))
                << what;
        }
    }
}

// A multi-line string is one token however long: the text is never cut into buffers.
TEST(Tokenizer, LongMultiLineStringIsWhole) {
    std::string body;
    for (int i = 0; i < 20000; ++i)
        body += "line " + std::to_string(i) + "\n";
    const std::string text = "'''\n" + body + "''';";
    auto tokenizer = CreateCompilerTokenizer(kD12);
    tokenizer->Initialize(text);
    TToken token;
    TCodeKind keyword;
    std::string_view s;
    tokenizer->NextToken(token, keyword, s);
    EXPECT_EQ(token, TToken::toAnsiString);
    EXPECT_EQ(std::string(s), body.substr(0, body.size() - 1));
    EXPECT_EQ(tokenizer->SourceLine(), 20001);
    tokenizer->NextToken(token, keyword, s);
    EXPECT_EQ(token, TToken::toSemicolon);
}

TEST(Tokenizer, UnicodeFlag) {
    auto tokenizer = CreateCompilerTokenizer(kUtf8);
    // Short names, then long ones whose byte of 0x80 or more lies beyond their first sixteen bytes or
    // right after their end, within the same sixteen bytes.
    tokenizer->Initialize(
        "\xC3\xA4x ax abcdefghijklmnopqrst\xC3\xA4 abcdefgh;\xC3\xA4 abcdefghijklmnopqrstuvwxyz "
        "abcdefghijklmnopqrstuvwxyz");
    TToken token;
    TCodeKind keyword;
    std::string_view s;
    for (bool unicode : {true, false, true, false, false, true, false, false}) {
        tokenizer->NextToken(token, keyword, s);
        EXPECT_EQ(tokenizer->IsUnicode(), unicode) << s;
    }
}

} // namespace
} // namespace rux
