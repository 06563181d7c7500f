#include "engine/parser/keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace rux {
namespace {

using K = TCodeKind;
using V = TCompilerVersion;

V Version(int Ordinal) {
    return static_cast<V>(Ordinal);
}

struct TWordCase {
    const char* Word;
    V Compiler;
    TCodeKind Expected;
};

// Each directive group on both sides of the compiler where it appears.
const TWordCase kDirectiveCases[] = {
    {"virtual", V::BP7, K::sVirtual},
    {"absolute", V::BP7, K::sAbsolute},
    {"name", V::BP7, K::sName},
    {"private", V::BP7, K::sPrivate},
    {"override", V::BP7, K::sNone},
    {"override", V::D1, K::sOverride},
    {"nodefault", V::BP7, K::sNone},
    {"nodefault", V::D1, K::sNoDefault},
    {"dispid", V::D1, K::sNone},
    {"dispid", V::D2, K::sDispId},
    {"stdcall", V::D1, K::sNone},
    {"stdcall", V::D2, K::sStdcall},
    {"writeonly", V::D2, K::sNone},
    {"writeonly", V::D3, K::sWriteOnly},
    {"out", V::D2, K::sNone},
    {"out", V::D3, K::sOut},
    {"overload", V::D3, K::sNone},
    {"overload", V::D4, K::sOverload},
    {"readonly", V::D3, K::sNone},
    {"readonly", V::D4, K::sReadOnly},
    {"platform", V::D5, K::sNone},
    {"platform", V::D6, K::sPlatform},
    {"varargs", V::D5, K::sNone},
    {"varargs", V::D6, K::sVarArgs},
    {"library", V::D5, K::sNone},
    {"library", V::D6, K::sLibrary},
    {"strict", V::D7, K::sNone},
    {"strict", V::D8NET, K::sStrict},
    {"sealed", V::D7, K::sNone},
    {"sealed", V::D2005Win, K::sSealed},
    {"operator", V::D7, K::sNone},
    {"operator", V::D8NET, K::sOperator},
    {"operator", V::D2005Win, K::sNone},
    {"operator", V::D2005NET, K::sOperator},
    {"operator", V::D2006Win, K::sOperator},
    {"operator", V::D12OSXARM64, K::sOperator},
    {"delayed", V::D2009Win, K::sNone},
    {"delayed", V::D2010Win, K::sDelayed},
    {"winapi", V::D2009Win, K::sNone},
    {"winapi", V::D2010Win, K::sWinApi},
    {"dependency", V::DXE4Win32, K::sNone},
    {"dependency", V::DXE4OSX, K::sNone},
    {"dependency", V::DXE4iOSDev, K::sDependency},
    {"dependency", V::DXE4iOSSim, K::sDependency},
    {"dependency", V::DXE5Android, K::sNone},
    {"dependency", V::DXE7iOSSim, K::sDependency},
    {"dependency", V::DXE7Android, K::sNone},
    {"dependency", V::DXE8iOSDev, K::sNone},
    {"dependency", V::D12Win32, K::sNone},
    // Case does not matter; non-ASCII letters are never folded.
    {"Virtual", V::D7, K::sVirtual},
    {"VIRTUAL", V::D7, K::sVirtual},
    {"virtua", V::D7, K::sNone},
    {"virtuals", V::D7, K::sNone},
    {"begin", V::D7, K::sNone},
    {"\xC5\x81ocal", V::D7, K::sNone},
};

TEST(Keywords, DirectiveKindAtEveryBoundary) {
    for (const TWordCase& c : kDirectiveCases) {
        const TKeywordTable table(c.Compiler);
        EXPECT_EQ(table.DirectiveKindOf(c.Word), c.Expected)
            << c.Word << " for compiler " << static_cast<int>(c.Compiler);
        EXPECT_EQ(table.KnownDirectiveName(c.Word), c.Expected != K::sNone) << c.Word;
    }
}

// How many of the 55 directive words each generation keeps.
TEST(Keywords, DirectiveCountPerCompiler) {
    const std::pair<V, int> expected[] = {
        {V::BP7, 13},      {V::D1, 25},         {V::D2, 29},         {V::D3, 34},
        {V::D4, 40},       {V::D5, 40},         {V::D6, 45},         {V::D7, 45},
        {V::D8NET, 52},    {V::D2005Win, 51},   {V::D2005NET, 52},   {V::D2009Win, 52},
        {V::D2010Win, 54}, {V::DXE4iOSDev, 55}, {V::DXE8iOSDev, 54}, {V::D12OSXARM64, 54},
    };
    for (const auto& [compiler, count] : expected) {
        const TKeywordTable table(compiler);
        int n = 0;
        for (int i = 0; i < kDirectiveWordCount; ++i) {
            const std::string_view word = DirectiveWord(i);
            const TCodeKind kind = table.DirectiveKindOf(word);
            if (kind == K::sNone) continue;
            ++n;
            EXPECT_EQ(DirectiveKeptFor(kind, compiler), true) << word;
        }
        EXPECT_EQ(n, count) << "compiler " << static_cast<int>(compiler);
    }
    EXPECT_EQ(DirectiveWord(0), "absolute");
    EXPECT_EQ(DirectiveWord(54), "writeonly");
    EXPECT_EQ(DirectiveWord(55), "");
}

const TWordCase kReservedCases[] = {
    {"interrupt", V::BP7, K::sInterrupt},
    {"interrupt", V::D2, K::sInterrupt},
    {"interrupt", V::D3, K::sNone},
    {"interrupt", V::D12Win32, K::sNone},
    {"on", V::BP7, K::sNone},
    {"on", V::D1, K::sOn},
    {"is", V::BP7, K::sNone},
    {"as", V::BP7, K::sNone},
    {"try", V::BP7, K::sNone},
    {"try", V::D1, K::sTry},
    {"initialization", V::BP7, K::sNone},
    {"initialization", V::D1, K::sInitialization},
    {"finalization", V::D1, K::sNone},
    {"finalization", V::D2, K::sFinalization},
    {"threadvar", V::D1, K::sNone},
    {"threadvar", V::D2, K::sThreadVar},
    {"resourcestring", V::D2, K::sNone},
    {"resourcestring", V::D3, K::sResourceString},
    {"dispinterface", V::D2, K::sNone},
    {"dispinterface", V::D3, K::sDispInterface},
    {"implementation", V::BP7, K::sImplementation},
    {"Begin", V::D7, K::sBegin},
    {"BEGIN", V::BP7, K::sBegin},
    {"downto", V::D7, K::sDownTo},
    {"library", V::D7, K::sLibrary},
    // Words that are only ever directives.
    {"out", V::D12Win32, K::sNone},
    {"operator", V::D12Win32, K::sNone},
    {"strict", V::D12Win32, K::sNone},
    {"read", V::D12Win32, K::sNone},
    {"index", V::D12Win32, K::sNone},
    {"name", V::D12Win32, K::sNone},
    // Length limits, escapes and non-ASCII letters.
    {"a", V::D7, K::sNone},
    {"implementationx", V::D7, K::sNone},
    {"&begin", V::D7, K::sNone},
    {"_begin", V::D7, K::sNone},
    {"\xC5\x81s", V::D7, K::sNone},
    {"a\xC5\x81", V::D12Win32, K::sNone},
    {"", V::D7, K::sNone},
    {"an", V::D7, K::sNone},
};

TEST(Keywords, ReservedWordPerLevel) {
    for (const TWordCase& c : kReservedCases) {
        const TKeywordTable table(c.Compiler);
        EXPECT_EQ(table.KeywordKindOf(c.Word), c.Expected)
            << c.Word << " for " << static_cast<int>(c.Compiler);
        TCodeKind kind = K::sAbsolute;
        EXPECT_EQ(RecogniserForLevel(table.Level())(c.Word, kind), c.Expected != K::sNone) << c.Word;
        EXPECT_EQ(kind, c.Expected) << c.Word;
    }
    // The padded lookup sees only the word's own bytes.
    const TKeywordTable d7(V::D7);
    const std::string text = "begins implementationx implementation\xC5\x81s dox if;              ";
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data(), 5), K::sBegin);
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data(), 6), K::sNone);
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data() + 7, 14), K::sImplementation);
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data() + 7, 15), K::sNone);
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data() + 41, 2), K::sDo);
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data() + 45, 2), K::sIf);
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data() + 45, 1), K::sNone);
    // A word with an embedded zero byte is no keyword.
    EXPECT_EQ(TKeywordTable(V::D7).KeywordKindOf(std::string_view("and\0", 4)), K::sNone);
}

TEST(Keywords, ReservedCountPerLevelAndEveryCompiler) {
    // Every reserved word and directive spelled in upper case, as a word pool.
    const char* pool[] = {"and",
                          "array",
                          "asm",
                          "begin",
                          "case",
                          "const",
                          "constructor",
                          "destructor",
                          "div",
                          "do",
                          "downto",
                          "else",
                          "end",
                          "exports",
                          "file",
                          "for",
                          "function",
                          "goto",
                          "if",
                          "implementation",
                          "in",
                          "inherited",
                          "inline",
                          "interface",
                          "interrupt",
                          "label",
                          "library",
                          "mod",
                          "nil",
                          "not",
                          "object",
                          "of",
                          "or",
                          "packed",
                          "procedure",
                          "program",
                          "record",
                          "repeat",
                          "set",
                          "shl",
                          "shr",
                          "string",
                          "then",
                          "to",
                          "type",
                          "unit",
                          "until",
                          "uses",
                          "var",
                          "while",
                          "with",
                          "xor",
                          "as",
                          "class",
                          "except",
                          "finally",
                          "initialization",
                          "is",
                          "on",
                          "property",
                          "raise",
                          "try",
                          "finalization",
                          "threadvar",
                          "dispinterface",
                          "resourcestring"};
    for (int ordinal = 0; ordinal < kTCompilerVersionCount; ++ordinal) {
        const TKeywordTable table(Version(ordinal));
        int n = 0;
        for (const char* w : pool) {
            std::string upper(w);
            for (char& ch : upper)
                ch = static_cast<char>(ch - 32);
            const TCodeKind kind = table.KeywordKindOf(upper);
            EXPECT_EQ(kind, table.KeywordKindOf(w)) << w;
            const std::string padded = upper + "xxxxxxxxxxxxxxxx";
            EXPECT_EQ(kind, table.KeywordKindOfPadded(padded.data(), upper.size())) << w;
            n += kind != K::sNone;
        }
        const int expected = ordinal == 0 ? 52 : ordinal == 1 ? 62 : ordinal == 2 ? 64 : 65;
        EXPECT_EQ(n, expected) << "compiler " << ordinal;
    }
}

TEST(Keywords, LevelOfCompiler) {
    EXPECT_EQ(KeywordLevelOf(V::BP7), TKeywordLevel::klBP7);
    EXPECT_EQ(KeywordLevelOf(V::D1), TKeywordLevel::klD1);
    EXPECT_EQ(KeywordLevelOf(V::D2), TKeywordLevel::klD2);
    EXPECT_EQ(KeywordLevelOf(V::D3), TKeywordLevel::klD3AndLater);
    EXPECT_EQ(KeywordLevelOf(V::D12OSXARM64), TKeywordLevel::klD3AndLater);
}

TEST(Keywords, FixedKeywords) {
    for (TCodeKind k : {K::sNone, K::sAs, K::sIn, K::sIs, K::sOn})
        EXPECT_FALSE(IsFixedKeyword(k));
    for (TCodeKind k : {K::sBegin, K::sType, K::sVirtual, K::sXor})
        EXPECT_TRUE(IsFixedKeyword(k));
}

// The process-wide state follows the last setup completely; runs for different targets do not mix.
TEST(Keywords, SetupReplacesTheProcessWideWords) {
    SetupKeywordsForCompiler(V::BP7);
    EXPECT_EQ(KeywordKindOf("try"), K::sNone);
    EXPECT_EQ(DirectiveKindOf("override"), K::sNone);
    EXPECT_EQ(DirectiveKindOf("virtual"), K::sVirtual);
    EXPECT_TRUE(IsReservedWord("interrupt"));
    EXPECT_EQ(KeywordRecogniser(), &FindKeywordBP7);

    SetupKeywordsForCompiler(V::DXE4iOSDev);
    EXPECT_EQ(KeywordKindOf("try"), K::sTry);
    EXPECT_FALSE(IsReservedWord("interrupt"));
    EXPECT_TRUE(KnownDirectiveName("Dependency"));
    EXPECT_EQ(KeywordRecogniser(), &FindKeywordD3AndLater);

    SetupKeywordsForCompiler(V::D12Win32);
    EXPECT_FALSE(KnownDirectiveName("dependency"));
    EXPECT_EQ(CurrentKeywords().Compiler(), V::D12Win32);
}

} // namespace
} // namespace rux
