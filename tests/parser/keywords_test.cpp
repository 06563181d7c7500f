/*
 * Checks which words are directives and which are reserved words for each compiler target. Two
 * tables of words drive the boundary tests, and every row builds its own TKeywordTable, so rows do
 * not influence each other. Counts per compiler back the tables up: they notice a word gained or
 * lost that no row names. Reserved words are looked up in several ways, by table, by the
 * recogniser of a level and in padded text, and the answers must agree. Only the last test touches
 * the process-wide words, which SetupKeywordsForCompiler replaces.
 */
#include "engine/parser/keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace rux {
namespace {

using CK = TCodeKind;
using CV = TCompilerVersion;

// Lets a loop run over the compilers by number. The cast checks nothing, so Ordinal has to stay
// from 0 to below kTCompilerVersionCount.
CV Version(int Ordinal) {
    return static_cast<CV>(Ordinal);
}

// One expectation, used for directives and reserved words alike; sNone means that the word is
// neither known nor kept for that compiler in the table being tested. The same word may stand in
// both tables: "library" is a directive from D6 on and also a reserved word in D7.
struct TWordCase {
    const char* Word;
    CV Compiler;
    TCodeKind Expected;
};

// Each directive group on both sides of the compiler where it appears.
const TWordCase kDirectiveCases[] = {
    {"virtual", CV::BP7, CK::sVirtual},
    {"absolute", CV::BP7, CK::sAbsolute},
    {"name", CV::BP7, CK::sName},
    {"private", CV::BP7, CK::sPrivate},
    {"override", CV::BP7, CK::sNone},
    {"override", CV::D1, CK::sOverride},
    {"nodefault", CV::BP7, CK::sNone},
    {"nodefault", CV::D1, CK::sNoDefault},
    {"dispid", CV::D1, CK::sNone},
    {"dispid", CV::D2, CK::sDispId},
    {"stdcall", CV::D1, CK::sNone},
    {"stdcall", CV::D2, CK::sStdcall},
    {"writeonly", CV::D2, CK::sNone},
    {"writeonly", CV::D3, CK::sWriteOnly},
    {"out", CV::D2, CK::sNone},
    {"out", CV::D3, CK::sOut},
    {"overload", CV::D3, CK::sNone},
    {"overload", CV::D4, CK::sOverload},
    {"readonly", CV::D3, CK::sNone},
    {"readonly", CV::D4, CK::sReadOnly},
    {"platform", CV::D5, CK::sNone},
    {"platform", CV::D6, CK::sPlatform},
    {"varargs", CV::D5, CK::sNone},
    {"varargs", CV::D6, CK::sVarArgs},
    {"library", CV::D5, CK::sNone},
    {"library", CV::D6, CK::sLibrary},
    {"strict", CV::D7, CK::sNone},
    {"strict", CV::D8NET, CK::sStrict},
    {"sealed", CV::D7, CK::sNone},
    {"sealed", CV::D2005Win, CK::sSealed},
    {"operator", CV::D7, CK::sNone},
    {"operator", CV::D8NET, CK::sOperator},
    {"operator", CV::D2005Win, CK::sNone},
    {"operator", CV::D2005NET, CK::sOperator},
    {"operator", CV::D2006Win, CK::sOperator},
    {"operator", CV::D12OSXARM64, CK::sOperator},
    {"delayed", CV::D2009Win, CK::sNone},
    {"delayed", CV::D2010Win, CK::sDelayed},
    {"winapi", CV::D2009Win, CK::sNone},
    {"winapi", CV::D2010Win, CK::sWinApi},
    {"dependency", CV::DXE4Win32, CK::sNone},
    {"dependency", CV::DXE4OSX, CK::sNone},
    {"dependency", CV::DXE4iOSDev, CK::sDependency},
    {"dependency", CV::DXE4iOSSim, CK::sDependency},
    {"dependency", CV::DXE5Android, CK::sNone},
    {"dependency", CV::DXE7iOSSim, CK::sDependency},
    {"dependency", CV::DXE7Android, CK::sNone},
    {"dependency", CV::DXE8iOSDev, CK::sNone},
    {"dependency", CV::D12Win32, CK::sNone},
    // Case does not matter; non-ASCII letters are never folded.
    {"Virtual", CV::D7, CK::sVirtual},
    {"VIRTUAL", CV::D7, CK::sVirtual},
    {"virtua", CV::D7, CK::sNone},
    {"virtuals", CV::D7, CK::sNone},
    {"begin", CV::D7, CK::sNone},
    {"\xC5\x81ocal", CV::D7, CK::sNone},
};

// Whether a directive exists is not simply a matter of a first version. "operator" is absent in
// D7, present in D8NET, absent in D2005Win and present again in D2005NET and D2006Win.
// "dependency" holds for the iOS targets of XE4 and XE7 but not for Android, nor for iOS in XE8. A
// single "from this version on" comparison would fail these rows.
TEST(Keywords, DirectiveKindAtEveryBoundary) {
    for (const TWordCase& c : kDirectiveCases) {
        const TKeywordTable table(c.Compiler);
        EXPECT_EQ(table.DirectiveKindOf(c.Word), c.Expected)
            << c.Word << " for compiler " << static_cast<int>(c.Compiler);
        // The yes-or-no question must agree with the kind: a name is known exactly when its kind
        // is not sNone.
        EXPECT_EQ(table.KnownDirectiveName(c.Word), c.Expected != CK::sNone) << c.Word;
    }
}

// How many of the 55 directive words each generation keeps.
TEST(Keywords, DirectiveCountPerCompiler) {
    // The steps match the boundary rows above. D2005Win has one word fewer than D8NET because
    // "operator" drops out, D2010Win gains "delayed" and "winapi" (52 to 54), DXE4iOSDev reaches
    // all 55 with "dependency", and DXE8iOSDev is back at 54 without it. A new directive changes
    // the count of every compiler that keeps it.
    const std::pair<CV, int> expected[] = {
        {CV::BP7, 13},      {CV::D1, 25},         {CV::D2, 29},         {CV::D3, 34},
        {CV::D4, 40},       {CV::D5, 40},         {CV::D6, 45},         {CV::D7, 45},
        {CV::D8NET, 52},    {CV::D2005Win, 51},   {CV::D2005NET, 52},   {CV::D2009Win, 52},
        {CV::D2010Win, 54}, {CV::DXE4iOSDev, 55}, {CV::DXE8iOSDev, 54}, {CV::D12OSXARM64, 54},
    };
    for (const auto& [compiler, count] : expected) {
        const TKeywordTable table(compiler);
        int n = 0;
        for (int i = 0; i < kDirectiveWordCount; ++i) {
            const std::string_view word = DirectiveWord(i);
            const TCodeKind kind = table.DirectiveKindOf(word);
            if (kind == CK::sNone) continue;
            ++n;
            // The rule by kind must agree with the table built for the same compiler. Only words
            // the table keeps get here, so this covers the positive answers; the count below
            // catches words that are missing.
            EXPECT_EQ(DirectiveKeptFor(kind, compiler), true) << word;
        }
        EXPECT_EQ(n, count) << "compiler " << static_cast<int>(compiler);
    }
    EXPECT_EQ(DirectiveWord(0), "absolute");
    EXPECT_EQ(DirectiveWord(54), "writeonly");
    // The valid indexes are 0 to 54, and one past the end must give an empty word instead of
    // reading beyond the list.
    EXPECT_EQ(DirectiveWord(55), "");
}

// Most words appear at some level and stay, but "interrupt" goes the other way: it is reserved up
// to D2 and no longer from D3 on. "finalization" arrives only with D2, one step after
// "initialization". "implementationx" has 15 letters, one more than "implementation", and so tries
// a word just over that length.
const TWordCase kReservedCases[] = {
    {"interrupt", CV::BP7, CK::sInterrupt},
    {"interrupt", CV::D2, CK::sInterrupt},
    {"interrupt", CV::D3, CK::sNone},
    {"interrupt", CV::D12Win32, CK::sNone},
    {"on", CV::BP7, CK::sNone},
    {"on", CV::D1, CK::sOn},
    {"is", CV::BP7, CK::sNone},
    {"as", CV::BP7, CK::sNone},
    {"try", CV::BP7, CK::sNone},
    {"try", CV::D1, CK::sTry},
    {"initialization", CV::BP7, CK::sNone},
    {"initialization", CV::D1, CK::sInitialization},
    {"finalization", CV::D1, CK::sNone},
    {"finalization", CV::D2, CK::sFinalization},
    {"threadvar", CV::D1, CK::sNone},
    {"threadvar", CV::D2, CK::sThreadVar},
    {"resourcestring", CV::D2, CK::sNone},
    {"resourcestring", CV::D3, CK::sResourceString},
    {"dispinterface", CV::D2, CK::sNone},
    {"dispinterface", CV::D3, CK::sDispInterface},
    {"implementation", CV::BP7, CK::sImplementation},
    {"Begin", CV::D7, CK::sBegin},
    {"BEGIN", CV::BP7, CK::sBegin},
    {"downto", CV::D7, CK::sDownTo},
    {"library", CV::D7, CK::sLibrary},
    // Words that are only ever directives.
    {"out", CV::D12Win32, CK::sNone},
    {"operator", CV::D12Win32, CK::sNone},
    {"strict", CV::D12Win32, CK::sNone},
    {"read", CV::D12Win32, CK::sNone},
    {"index", CV::D12Win32, CK::sNone},
    {"name", CV::D12Win32, CK::sNone},
    // Length limits, escapes and non-ASCII letters.
    {"a", CV::D7, CK::sNone},
    {"implementationx", CV::D7, CK::sNone},
    {"&begin", CV::D7, CK::sNone},
    {"_begin", CV::D7, CK::sNone},
    {"\xC5\x81s", CV::D7, CK::sNone},
    {"a\xC5\x81", CV::D12Win32, CK::sNone},
    {"", CV::D7, CK::sNone},
    {"an", CV::D7, CK::sNone},
};

TEST(Keywords, ReservedWordPerLevel) {
    for (const TWordCase& c : kReservedCases) {
        const TKeywordTable table(c.Compiler);
        EXPECT_EQ(table.KeywordKindOf(c.Word), c.Expected)
            << c.Word << " for " << static_cast<int>(c.Compiler);
        // The start value is a kind that no row expects, so a row expecting sNone also proves that
        // the recogniser writes sNone when it fails, and does not leave the variable as it was.
        TCodeKind kind = CK::sAbsolute;
        EXPECT_EQ(RecogniserForLevel(table.Level())(c.Word, kind), c.Expected != CK::sNone) << c.Word;
        EXPECT_EQ(kind, c.Expected) << c.Word;
    }
    // The padded lookup sees only the word's own bytes.
    const TKeywordTable d7(CV::D7);
    // The words sit at fixed offsets: "begins" at 0, "implementationx" at 7, "dox" at 41 and "if"
    // at 45. Any edit to this text shifts the offsets used below. The blanks at the end keep bytes
    // of the string behind the last word, as the padded look-up expects text to follow.
    const std::string text = "begins implementationx implementation\xC5\x81s dox if;              ";
    // The same start with another length is another word: 5 bytes give "begin", 6 give "begins",
    // which is no keyword. The letters that follow must neither spoil a match nor complete one.
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data(), 5), CK::sBegin);
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data(), 6), CK::sNone);
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data() + 7, 14), CK::sImplementation);
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data() + 7, 15), CK::sNone);
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data() + 41, 2), CK::sDo);
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data() + 45, 2), CK::sIf);
    // One byte of "if" is only "i"; the "f" behind it must not be taken in.
    EXPECT_EQ(d7.KeywordKindOfPadded(text.data() + 45, 1), CK::sNone);
    // A word with an embedded zero byte is no keyword.
    EXPECT_EQ(TKeywordTable(CV::D7).KeywordKindOf(std::string_view("and\0", 4)), CK::sNone);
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
            // Subtracting 32 turns an ASCII small letter into its capital, 'a' (97) into 'A' (65).
            // This holds only because the pool consists of the letters a to z; a digit or an
            // underscore would become another character.
            for (char& ch : upper)
                ch = static_cast<char>(ch - 32);
            const TCodeKind kind = table.KeywordKindOf(upper);
            EXPECT_EQ(kind, table.KeywordKindOf(w)) << w;
            // The letters follow the word directly, with no blank between, so the length passed is
            // the only thing that ends it. They also leave 16 readable bytes behind even the
            // longest word.
            const std::string padded = upper + "xxxxxxxxxxxxxxxx";
            EXPECT_EQ(kind, table.KeywordKindOfPadded(padded.data(), upper.size())) << w;
            n += kind != CK::sNone;
        }
        // The pool has 66 words. Ordinal 0 knows the first 52, ordinal 1 adds the ten from "as" to
        // "try", and ordinal 2 adds "finalization" and "threadvar". From ordinal 3 on
        // "dispinterface" and "resourcestring" come in while "interrupt" goes, so 64 + 2 - 1 gives
        // 65.
        const int expected = ordinal == 0 ? 52 : ordinal == 1 ? 62 : ordinal == 2 ? 64 : 65;
        EXPECT_EQ(n, expected) << "compiler " << ordinal;
    }
}

// The last level is open-ended: D3 and D12OSXARM64 share it, which is why the count of reserved
// words above stays the same from ordinal 3 on.
TEST(Keywords, LevelOfCompiler) {
    EXPECT_EQ(KeywordLevelOf(CV::BP7), TKeywordLevel::klBP7);
    EXPECT_EQ(KeywordLevelOf(CV::D1), TKeywordLevel::klD1);
    EXPECT_EQ(KeywordLevelOf(CV::D2), TKeywordLevel::klD2);
    EXPECT_EQ(KeywordLevelOf(CV::D3), TKeywordLevel::klD3AndLater);
    EXPECT_EQ(KeywordLevelOf(CV::D12OSXARM64), TKeywordLevel::klD3AndLater);
}

TEST(Keywords, FixedKeywords) {
    for (TCodeKind k : {CK::sNone, CK::sAs, CK::sIn, CK::sIs, CK::sOn})
        EXPECT_FALSE(IsFixedKeyword(k));
    // Being fixed is not the same as being reserved: sVirtual is the kind of a directive and still
    // counts, while the reserved words "as", "in", "is" and "on" above do not.
    for (TCodeKind k : {CK::sBegin, CK::sType, CK::sVirtual, CK::sXor})
        EXPECT_TRUE(IsFixedKeyword(k));
}

// The process-wide state follows the last setup completely; runs for different targets do not mix.
TEST(Keywords, SetupReplacesTheProcessWideWords) {
    // The order of the three setups matters. Starting with BP7, the second has to bring in "try"
    // and remove "interrupt", and the third has to remove the "dependency" that the second
    // brought. Words merely added to those of the previous setup would fail here.
    SetupKeywordsForCompiler(CV::BP7);
    EXPECT_EQ(KeywordKindOf("try"), CK::sNone);
    EXPECT_EQ(DirectiveKindOf("override"), CK::sNone);
    EXPECT_EQ(DirectiveKindOf("virtual"), CK::sVirtual);
    EXPECT_TRUE(IsReservedWord("interrupt"));
    // The addresses of the functions are compared, so this checks which recogniser was chosen, not
    // just that its answers look right.
    EXPECT_EQ(KeywordRecogniser(), &FindKeywordBP7);

    SetupKeywordsForCompiler(CV::DXE4iOSDev);
    EXPECT_EQ(KeywordKindOf("try"), CK::sTry);
    EXPECT_FALSE(IsReservedWord("interrupt"));
    EXPECT_TRUE(KnownDirectiveName("Dependency"));
    EXPECT_EQ(KeywordRecogniser(), &FindKeywordD3AndLater);

    // Nothing is restored afterwards, so the process keeps the words of D12Win32 until the next
    // setup. Code that relies on the process-wide words has to call the setup for its own compiler
    // first.
    SetupKeywordsForCompiler(CV::D12Win32);
    EXPECT_FALSE(KnownDirectiveName("dependency"));
    EXPECT_EQ(CurrentKeywords().Compiler(), CV::D12Win32);
}

} // namespace
} // namespace rux
