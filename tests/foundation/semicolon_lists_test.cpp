/*
 * Checks the conversions between semicolon-separated text and string lists, with and without the
 * "<+>" flag that travels as the object of a line. It then covers the recoding helpers, which
 * replace invalid UTF-8 in a list, and the file loader, which turns a decoding error into a
 * message for the user. Results are compared as plain vectors of lines. The loader test writes its
 * files to a temporary folder that goes away with the test.
 */
#include "foundation/semicolon_lists.h"

#include <gtest/gtest.h>

#include "foundation/file_utils.h"
#include "foundation/pointer_payload.h"
#include "tests/foundation/platform/temp_folder.h"

namespace rux {
namespace {

using V = std::vector<std::string>;

// Copies the lines into a vector, which gtest can compare and print in one go.
V Lines(const TStringList& list) {
    return V(list.begin(), list.end());
}

TEST(SemicolonLists, SemicolonTextToStrings) {
    struct Case {
        const char* Text;
        bool Unique;
        V Lines;
    };
    // A final ";" ends the last field and doesn't start an empty one, while an empty field in the
    // middle is kept. Blanks stay. With Unique, "a;A;b;a" gives a and b: duplicates are found
    // ignoring case, and the first spelling wins.
    const Case cases[] = {
        {"a;;b", false, {"a", "", "b"}},       {"a;", false, {"a"}},          {"", false, {}},
        {" a ;A;a", false, {" a ", "A", "a"}}, {"a;A;b;a", true, {"a", "b"}},
    };
    for (const Case& c : cases) {
        TStringList list;
        SemicolonTextToStrings(c.Text, list, c.Unique);
        EXPECT_EQ(Lines(list), c.Lines) << c.Text;
    }
}

TEST(SemicolonLists, SemicolonTextToListTrimmed) {
    struct Case {
        const char* Text;
        V Lines;
    };
    // This form trims each field and drops duplicates without being asked: in " a ; b ;A" the last
    // field equals "a". An empty text gives no line, but ";" gives one empty line.
    const Case cases[] = {
        {" a ; b ;A", {"a", "b"}},
        {"a;b;", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {";a;b", {"", "a", "b"}}, // the last field is kept although a ";" stands first
        {"", {}},
        {";", {""}},
    };
    for (const Case& c : cases) {
        const IAutoStringList list = NewAutoStringList();
        SemicolonTextToListTrimmed(c.Text, list);
        EXPECT_EQ(Lines(*list), c.Lines) << c.Text;
    }
    // After trimming, the second folder equals the first ignoring case and is dropped. The first
    // spelling remains, and the final ";" is not written back.
    EXPECT_EQ(UniqueSemicolonText(" C:\\Src ; c:\\src;D:\\X;"), "C:\\Src;D:\\X");
    EXPECT_EQ(UniqueSemicolonText(""), "");
}

TEST(SemicolonLists, SemicolonTextToStringsWithFlags) {
    TStringList list;
    // The "<+>" is cut off the line and kept as the object value 1. A plain entry gets 0.
    SemicolonTextToStringsWithFlags("C:\\x<+>;C:\\y", list, false);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), "C:\\x");
    EXPECT_EQ(PtrToInt(list.GetObject(0)), 1);
    EXPECT_EQ(list.Get(1), "C:\\y");
    EXPECT_EQ(PtrToInt(list.GetObject(1)), 0);

    TStringList unique;
    // The ends of the whole text are trimmed first. "c:\\X<+>" is dropped because "C:\\x" is
    // already there, but "C:\\y<+>" is added, since the earlier " C:\\y " still has its blanks and
    // so differs. Both plain "C:\\z" entries stay.
    SemicolonTextToStringsWithFlags("  C:\\x<+>; C:\\y ;c:\\X<+>;C:\\y<+>;C:\\z;C:\\z  ", unique, true);
    // Flagged folders are added once; plain entries always, untrimmed inside the text.
    EXPECT_EQ(Lines(unique), (V{"C:\\x", " C:\\y ", "C:\\y", "C:\\z", "C:\\z"}));

    TStringList leading;
    SemicolonTextToStringsWithFlags(";C:\\a;C:\\b", leading, false);
    EXPECT_EQ(Lines(leading), (V{"", "C:\\a", "C:\\b"}));
}

TEST(SemicolonLists, StringsToSemicolonTextWithFlags) {
    TStringList list;
    EXPECT_EQ(StringsToSemicolonTextWithFlags(list), "");
    list.AddObject("C:\\Lib", IntToPtr(1));
    EXPECT_EQ(StringsToSemicolonTextWithFlags(list), "C:\\Lib<+>");
    list.Add("D:\\Src");
    list.AddObject("E:\\Other", IntToPtr(2)); // only 1 marks the subfolders
    list.Add("");
    // The empty last line shows only as the final ";".
    EXPECT_EQ(StringsToSemicolonTextWithFlags(list), "C:\\Lib<+>;D:\\Src;E:\\Other;");
    // And back.
    TStringList back;
    SemicolonTextToStringsWithFlags("C:\\Lib<+>;D:\\Src", back, false);
    EXPECT_EQ(StringsToSemicolonTextWithFlags(back), "C:\\Lib<+>;D:\\Src");
    TStringList one;
    one.Add("D:\\Src");
    EXPECT_EQ(StringsToSemicolonTextWithFlags(one), "D:\\Src");
}

TEST(SemicolonLists, StringsToSemicolonText) {
    TStringList list;
    EXPECT_EQ(StringsToSemicolonText(list), "");
    // A list with one empty line gives the same text as an empty list, so the text form can't tell
    // them apart.
    list.Add("");
    EXPECT_EQ(StringsToSemicolonText(list), "");
    list.Clear();
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(StringsToSemicolonText(list), "a;b");
}

TEST(SemicolonLists, RecodingKeepsValidLinesAndRepairsOthers) {
    const IAutoStringList list = NewAutoStringList();
    list->LoadFromBytes("caf\xE9\r\nok\r\n"); // ANSI: é
    ASSERT_EQ(list->GetEncoding(), TTextEncoding::teAnsi);
    list->Add("bad \xFF");
    // The loaded "é" is already UTF-8 inside the list and must not be converted a second time. The
    // lone byte 0xFF is no valid UTF-8 and becomes U+FFFD.
    RecodeAnsiListAsUTF8(list);
    EXPECT_EQ(Lines(*list), (V{"caf\xC3\xA9", "ok", "bad \xEF\xBF\xBD"}));

    const IAutoStringList utf8 = NewAutoStringList();
    utf8->LoadFromBytes("\xEF\xBB\xBFx");
    utf8->Add("bad \xFF");
    RecodeAnsiListAsUTF8(utf8); // not ANSI: untouched
    EXPECT_EQ(utf8->Get(1), "bad \xFF");
    // Unlike the ANSI variant above, this one repairs the line although the list was loaded as
    // UTF-8.
    RecodeUcs2LEListAsUTF8(utf8);
    EXPECT_EQ(utf8->Get(1), "bad \xEF\xBF\xBD");

    const IAutoStringList sorted = NewAutoStringList(TDuplicates::dupAccept, true);
    // A sorted list refuses Put, so the repair can't simply overwrite lines in place. The order
    // must still hold afterwards.
    sorted->Add("b");
    sorted->Add("a \xFF");
    RecodeUcs2BEListAsUTF8(sorted);
    EXPECT_EQ(Lines(*sorted), (V{"a \xEF\xBF\xBD", "b"}));
}

TEST(SemicolonLists, LoadListWithRetry) {
    testing::TTempFolder temp;
    const IAutoStringList list = NewAutoStringList();
    // The length is given because the text contains zero bytes: two for the mark and four letters
    // of two bytes make 10.
    LoadListWithRetry(temp.Write("Unit1.pas", std::string("\xFF\xFEu\0n\0i\0t\0", 10)), list);
    EXPECT_EQ(Lines(*list), V{"unit"});
    EXPECT_EQ(list->GetEncoding(), TTextEncoding::teUtf16LE);

    const std::string bad = temp.Write("Bad.pas", "\xEF\xBB\xBFunit \xC3;");
    try {
        LoadListWithRetry(bad, list);
        // FAIL returns from the test, so the checks after the handlers run only when ERuxError was
        // caught.
        FAIL() << "no error";
    } catch (const EEncodingError&) {
        FAIL() << "the encoding error must become the user's message";
    } catch (const ERuxError& e) {
        // The broken sequence stands on the first line, hence the 1 in the expected message.
        EXPECT_EQ(std::string(e.what()), EncodingErrorMessage(bad, 1));
    }
    EXPECT_EQ(Lines(*list), V{"unit"}); // a failed load leaves the list as it was
    EXPECT_THROW(LoadListWithRetry(temp.Str() + "/missing.pas", list), EFileError);
}

} // namespace
} // namespace rux
