/*
 * Checks the string list and the text comparison it relies on: adding, sorting, searching,
 * objects, name=value lines, splitting text into lines, and loading and saving with an encoding.
 * Lines are held as UTF-8; loading records the encoding found in the bytes, and saving to a file
 * or stream without naming one uses it again. Several tests compare a fast path with a plain loop
 * that must give the same result. Others check that a refused operation leaves the list as it was.
 * Files are made through a small helper that removes them when the test ends.
 */
#include "foundation/auto_string_list.h"
#include "foundation/exceptions.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/text_case.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace rux {

namespace {

// Copies the lines out, so that a whole list can be compared with a literal vector.
std::vector<std::string> Lines(const TStringList& L) {
    return {L.begin(), L.end()};
}

// A scratch file removed with the test.
class TScratchFile {
public:
    // Builds the path but creates no file. The process id keeps test processes running side by
    // side apart; within one process two objects with the same Name would share a file.
    explicit TScratchFile(const std::string& Name)
        : FPath((std::filesystem::temp_directory_path() / ("rux_" + std::to_string(getpid()) + "_" + Name))
                    .string()) {}
    // A file that was never written is no error here, as remove then just returns false.
    ~TScratchFile() { std::filesystem::remove(FPath); }
    const std::string& Path() const { return FPath; }
    void Write(std::string_view Bytes) const {
        // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the
        // end of the statement, so the bytes are in the file when Write returns.
        std::ofstream(FPath, std::ios::binary)
            .write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    }
    std::string Read() const {
        std::ifstream In(FPath, std::ios::binary);
        // Stream buffer iterators read raw bytes; formatted reading would skip blanks and line
        // ends.
        return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    }

private:
    std::string FPath;
};

} // namespace

TEST(AutoStringList, AddingAndSorting) {
    IAutoStringList L = NewAutoStringList();
    // A false condition adds nothing and returns -1 in place of an index.
    EXPECT_EQ(L->AddByCondition("x", false), -1);
    EXPECT_EQ(L->Count(), 0);
    EXPECT_FALSE(L->Sorted());
    EXPECT_EQ(L->Duplicates(), TDuplicates::dupIgnore);
    L->Add("b");
    L->Add("b"); // unsorted lists keep duplicates
    EXPECT_EQ(L->Count(), 2);

    IAutoStringList S = NewAutoStringList(TDuplicates::dupIgnore, true);
    S->Add("Beta");
    S->Add("Alpha");
    // With dupIgnore a sorted list returns the index of the line it already has, here 1 behind
    // "Alpha".
    EXPECT_EQ(S->Add("Beta"), 1);
    EXPECT_EQ(Lines(*S), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(S->Add("BETA"), 1) << "the default comparison ignores case";
    // Insert and Put let the caller choose the position, which could break the order, so a sorted
    // list refuses both.
    EXPECT_THROW(S->Insert(0, "x"), EListError);
    EXPECT_THROW(S->Put(0, "x"), EListError);

    TAutoStringList E(TDuplicates::dupError, true);
    E.Add("a");
    EXPECT_THROW(E.Add("A"), EListError);
    EXPECT_EQ(E.Count(), 1);

    TAutoStringList A(TDuplicates::dupAccept, true);
    for (const char* X : {"b", "a", "B", "c"})
        A.Add(X);
    EXPECT_EQ(A.Count(), 4);
    // "b" and "B" are equal when case is ignored and stand at 1 and 2. The search must return the
    // first of them, not whichever it hits.
    EXPECT_EQ(A.IndexOf("b"), 1) << "binary search finds the first equal line";

    TStringList U;
    for (const char* X : {"delta", "Charlie", "bravo",
                          ("\xC3\x89"
                           "cole"),
                          "alpha", "_x", "\xC3\xA9t\xC3\xA9"})
        U.Add(X);
    // Switching sorting on orders the lines already present. "École" and "été" belong after
    // "delta", and "_x" before all letters.
    U.SetSorted(true);
    EXPECT_EQ(Lines(U), (std::vector<std::string>{"_x", "alpha", "bravo", "Charlie", "delta",
                                                  ("\xC3\x89"
                                                   "cole"),
                                                  "\xC3\xA9t\xC3\xA9"}));
    EXPECT_EQ(U.IndexOf("\xC3\x89T\xC3\x89"), 6) << "accented letters ignore case too";
    // Changing the comparison must sort the list again at once, or later binary searches would run
    // over lines in the old order.
    U.SetCaseSensitive(true);
    EXPECT_EQ(U.Get(0), "Charlie") << "upper case sorts first when case counts";
}

// A sorted list puts a line after its last one at the end without a search; a line equal to the last
// one still meets the duplicates rule, and any other goes to its place.
TEST(AutoStringList, SortedAddsAtTheEndAndInside) {
    // Indexes holds what each Add returns, in step with Adds; Lines is the list at the end.
    struct TCase {
        TDuplicates Duplicates;
        std::vector<std::string> Adds;
        std::vector<std::int32_t> Indexes;
        std::vector<std::string> Lines;
    };
    // In the first row "B" equals the last line "b" and returns 1, the later "a" is found at 0,
    // and "C" returns 2. With dupAccept an equal line goes in front of those present: "B" gets
    // index 1 ahead of "b", and the second "c" gets 3. The last row mixes adds at the end (d, e)
    // with adds further in (a, b).
    const std::vector<TCase> cases{
        {TDuplicates::dupIgnore, {"a", "b", "B", "c", "a", "C"}, {0, 1, 1, 2, 0, 2}, {"a", "b", "c"}},
        {TDuplicates::dupAccept, {"a", "b", "B", "c", "c"}, {0, 1, 1, 3, 3}, {"a", "B", "b", "c", "c"}},
        {TDuplicates::dupIgnore, {"c", "a", "d", "b", "e"}, {0, 0, 2, 1, 4}, {"a", "b", "c", "d", "e"}},
    };
    for (const TCase& c : cases) {
        TAutoStringList L(c.Duplicates, true);
        std::vector<std::int32_t> indexes;
        for (const std::string& x : c.Adds)
            indexes.push_back(L.Add(x));
        EXPECT_EQ(indexes, c.Indexes) << c.Adds.size();
        EXPECT_EQ(Lines(L), c.Lines) << c.Adds.size();
        if (c.Duplicates == TDuplicates::dupAccept) continue; // equal lines would come in reversed
        TAutoStringList Copy(c.Duplicates, true);
        // The source is sorted already, so adding it to an empty list with the same rules must
        // reproduce it.
        Copy.AddStrings(L);
        EXPECT_EQ(Lines(Copy), c.Lines) << c.Adds.size();
    }
    TAutoStringList E(TDuplicates::dupError, true);
    E.Add("a");
    E.Add("b");
    EXPECT_THROW(E.Add("B"), EListError) << "equal to the last line";
    EXPECT_THROW(E.Exchange(0, 1), EListError) << "it would break the order";
    // Neither refused call may leave a trace.
    EXPECT_EQ(Lines(E), (std::vector<std::string>{"a", "b"}));
}

// An unsorted list finds a line as the folded comparison has it, also where ASCII and other letters
// meet: dotless i and long s fold to I and S, yet stay apart from ASCII i and s.
TEST(AutoStringList, UnsortedIndexOfAnswersAsTheFoldedComparison) {
    const std::vector<std::string> lines = {"Unit1",
                                            "UNIT10",
                                            ("unit\xC4\xB1"
                                             "d"),
                                            "\xC3\x84rger",
                                            "MVC.Framework",
                                            "mvc.framework",
                                            "\xC5\xBFys",
                                            "sys"};
    TAutoStringList L;
    for (const std::string& line : lines)
        L.Add(line);
    // Besides plain matches in another case, these include near misses: a line with one letter too
    // many, a mere start of a line, an accented word without its first letter, and an empty text.
    const std::vector<std::string> queries = {"unit1",
                                              "Unit10",
                                              "UNIT1X",
                                              "unitid",
                                              ("UNIT\xC4\xB1"
                                               "D"),
                                              "\xC3\xA4RGER",
                                              "SYS",
                                              "\xC5\xBFYS",
                                              "ARGER",
                                              "mvc.FRAMEWORK",
                                              "",
                                              "Unit",
                                              "\xC4\xB1"};
    for (const std::string& query : queries) {
        std::int32_t expected = -1;
        // The reference answer is a plain scan from the front that stops at the first equal line,
        // so the lowest index is expected among duplicates.
        for (std::size_t i = 0; i < lines.size() && expected < 0; ++i)
            if (SameTextFolded(lines[i], query)) expected = static_cast<std::int32_t>(i);
        EXPECT_EQ(L.IndexOf(query), expected) << query;
    }
    // Fixed answers, in case the list and the reference scan were wrong in the same way. "unitID"
    // misses the line with the dotless i, "SYS" passes over index 6 with its long s and finds 7,
    // and of the two equal framework lines the first, 4, is returned.
    EXPECT_EQ(L.IndexOf("unitID"), -1);
    EXPECT_EQ(L.IndexOf("SYS"), 7);
    EXPECT_EQ(L.IndexOf("MVC.FRAMEWORK"), 4);
}

TEST(AutoStringList, IndexingObjectsAndErrors) {
    TAutoStringList L;
    // Its address alone matters; the value is never read.
    int Marker;
    L.AddObject("alpha", &Marker);
    L.Add("beta");
    EXPECT_EQ(L.IndexOf("ALPHA"), 0);
    EXPECT_EQ(L.IndexOf("gamma"), -1);
    EXPECT_EQ(L.IndexOfObject(&Marker), 0);
    EXPECT_EQ(L.GetObject(1), nullptr);
    L.PutObject(1, &Marker);
    L.Insert(1, "mid");
    // Put changes the text and leaves the object of the line in place.
    L.Put(0, "first");
    EXPECT_EQ(Lines(L), (std::vector<std::string>{"first", "mid", "beta"}));
    // The target index counts after the line has been taken out, so moving 0 to 2 in a list of
    // three puts it last.
    L.Move(0, 2);
    EXPECT_EQ(Lines(L), (std::vector<std::string>{"mid", "beta", "first"}));
    L.Exchange(0, 2);
    EXPECT_EQ(Lines(L), (std::vector<std::string>{"first", "beta", "mid"}));
    // One below the first index and one past the last, as the list has three lines here.
    for (int Bad : {-1, 3}) {
        EXPECT_THROW(L.Get(Bad), EListError);
        EXPECT_THROW(L.Delete(Bad), EListError);
        EXPECT_THROW(L.GetObject(Bad), EListError);
        EXPECT_THROW(L.PutObject(Bad, nullptr), EListError);
    }
    EXPECT_THROW(L.Insert(4, "x"), EListError);
    L.Insert(3, "end");
    EXPECT_EQ(L.Count(), 4);

    TAutoStringList Other;
    Other.AddStrings(L);
    EXPECT_TRUE(Other.Equals(L));
    Other.Put(0, "FIRST");
    EXPECT_FALSE(Other.Equals(L)) << "Equals compares exactly";
    // Adding a list to itself must stop after the four original lines and not run after its own
    // growing end.
    Other.AddStrings(Other);
    EXPECT_EQ(Other.Count(), 8);
    EXPECT_EQ(Other.GetObject(5), &Marker);

    TStringList C;
    C.Assign(L);
    EXPECT_TRUE(C.Equals(L));

    IAutoStringList Custom = NewAutoStringList();
    for (const char* X : {"ccc", "a", "bb"})
        Custom->Add(X);
    // The comparison gets the list and two indexes instead of two texts, so it can also use
    // objects or other data of a line. A negative result puts A first; here shorter lines come
    // first.
    Custom->CustomSort([](const TStringList& List, std::int32_t A, std::int32_t B) {
        return static_cast<int>(List.Get(A).size()) - static_cast<int>(List.Get(B).size());
    });
    EXPECT_EQ(Lines(*Custom), (std::vector<std::string>{"a", "bb", "ccc"}));
    Custom->SetSL(TStringList());
    EXPECT_EQ(Custom->Count(), 0);
}

TEST(AutoStringList, AddStringsIntoAnEmptyListGivesWhatAddingLineByLineGives) {
    struct TCase {
        std::vector<const char*> Source;
        bool Sorted;
        bool CaseSensitive;
        TDuplicates Duplicates;
    };
    // The flags after each source are Sorted and CaseSensitive. A source that already ascends
    // under the target's rules can be taken over as a block, while the others need the search and
    // the duplicates rule for each line.
    const TCase cases[] = {
        {{"a", "B", "c"}, true, false, TDuplicates::dupIgnore},      // ascends: copied
        {{"b", "A", "a", "B"}, true, false, TDuplicates::dupIgnore}, // unordered, duplicates
        {{"a", "a", "b"}, true, true, TDuplicates::dupAccept},       // equal neighbours
        {{"B", "a", "b"}, true, false, TDuplicates::dupIgnore},      // ascends exactly, not ignoring case
        {{"a", "b"}, true, true, TDuplicates::dupError},
        {{"c", "a", "c"}, false, false, TDuplicates::dupIgnore}, // an unsorted list keeps all
        {{}, true, false, TDuplicates::dupIgnore},
    };
    // Four entries, enough for the longest source. Each line gets its own address, so the
    // comparison below shows which of several equal lines was kept: for b, A, a, B with dupIgnore
    // these are the first two.
    int objects[4] = {};
    for (const TCase& c : cases) {
        TStringList source;
        for (std::size_t i = 0; i < c.Source.size(); ++i)
            source.AddObject(c.Source[i], &objects[i]);
        auto fresh = [&] {
            TStringList list;
            list.SetCaseSensitive(c.CaseSensitive);
            list.SetDuplicates(c.Duplicates);
            list.SetSorted(c.Sorted);
            return list;
        };
        TStringList byLine = fresh();
        for (std::int32_t i = 0; i < source.Count(); ++i)
            byLine.AddObject(source[i], source.GetObject(i));
        TStringList added = fresh();
        added.AddStrings(source);
        // An assertion, because the loop below reads both lists by the same index and needs equal
        // counts.
        ASSERT_EQ(Lines(added), Lines(byLine)) << testing::PrintToString(c.Source);
        for (std::int32_t i = 0; i < added.Count(); ++i)
            EXPECT_EQ(added.GetObject(i), byLine.GetObject(i)) << i;
    }
    TStringList strict;
    strict.SetDuplicates(TDuplicates::dupError);
    strict.SetSorted(true);
    TStringList twice;
    twice.Add("x");
    twice.Add("X");
    // "x" and "X" are equal when case is ignored. The empty target must not lead to a plain copy
    // that skips the duplicates rule.
    EXPECT_THROW(strict.AddStrings(twice), EListError);
}

TEST(AutoStringList, TextForm) {
    struct TCase {
        std::string In;
        std::vector<std::string> Lines;
    };
    // "\r\n", "\n" and "\r" each end a line, but "\n\r" is two breaks with an empty line between
    // them. A break at the very end adds no further line, so "a\r\nb\r\n" and "a\r\nb" read the
    // same. A zero byte is an ordinary character.
    const TCase Cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
        {std::string("a\0b", 3), {std::string("a\0b", 3)}},
    };
    for (const TCase& C : Cases) {
        TStringList L;
        // Shows that SetText replaces the content instead of adding to it, also for an empty text.
        L.Add("old");
        L.SetText(C.In);
        EXPECT_EQ(Lines(L), C.Lines) << C.In;
    }
    TStringList L;
    EXPECT_EQ(L.Text(), "");
    L.Add("a");
    L.Add("b");
    // Each line is followed by a break, the last one included.
    EXPECT_EQ(L.Text(), "a\r\nb\r\n");

    TStringList Refusing;
    Refusing.SetDuplicates(TDuplicates::dupError);
    Refusing.SetSorted(true);
    Refusing.Add("keep");
    // "x" and "X" collide under dupError after the first line has been accepted, so the old
    // content must be kept until the whole text has passed.
    EXPECT_THROW(Refusing.SetText("x\nX\n"), EListError);
    EXPECT_EQ(Lines(Refusing), std::vector<std::string>{"keep"}) << "a refused text changes nothing";
}

TEST(AutoStringList, NameValueLines) {
    TStringList L;
    // A line is split at its first "=", so "Path=a=b" has the value "a=b". A line without "=" has
    // an empty name and an empty value, and IndexOfName doesn't find it by its text.
    L.SetText("BDS=C:\\Program Files\\Embarcadero\nEmpty=\nnoequals\nPath=a=b\n");
    EXPECT_EQ(L.Names(0), "BDS");
    EXPECT_EQ(L.Names(2), "");
    EXPECT_EQ(L.ValueFromIndex(2), "");
    EXPECT_EQ(L.Values("bds"), "C:\\Program Files\\Embarcadero");
    EXPECT_EQ(L.Values("Path"), "a=b");
    EXPECT_EQ(L.Values("missing"), "");
    EXPECT_EQ(L.IndexOfName("EMPTY"), 1);
    EXPECT_EQ(L.IndexOfName("noequals"), -1);
    // The name is matched ignoring case, but the whole line is rewritten, so the new spelling
    // "path" replaces the old one.
    L.SetValue("path", "c");
    EXPECT_EQ(L.Get(3), "path=c");
    L.SetValue("New", "1");
    EXPECT_EQ(L.Get(4), "New=1");
    // Setting an empty value deletes the line. A line such as "Empty=" therefore has to be added
    // as text.
    L.SetValue("BDS", "");
    EXPECT_EQ(L.IndexOfName("BDS"), -1);

    TStringList S;
    S.SetSorted(true);
    S.Add("b=1");
    S.SetValue("a", "2");
    // Replaces "b=1" although Put is refused on a sorted list, and the result must still be in
    // order.
    S.SetValue("B", "3");
    EXPECT_EQ(Lines(S), (std::vector<std::string>{"a=2", "B=3"}));
}

TEST(BomTextCodec, DetectsMarksAndDecodes) {
    struct TCase {
        std::string Bytes;
        TTextEncoding Encoding;
        std::vector<std::string> Lines;
    };
    // Without a mark the bytes are read as Windows-1252. The UTF-16 row ends in the surrogate pair
    // D83D DE00, which must become one four-byte UTF-8 character. Lengths are given where the text
    // contains zero bytes, as it would otherwise end at the first one.
    const TCase Cases[] = {
        {"plain\r\ntext", TTextEncoding::teAnsi, {"plain", "text"}},
        {"caf\xE9 \x80 \x81", TTextEncoding::teAnsi, {"caf\xC3\xA9 \xE2\x82\xAC \xC2\x81"}},
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9",
         TTextEncoding::teUtf8,
         {"caf\xC3\xA9"}},
        {"\xEF\xBB\xBF", TTextEncoding::teUtf8, {}},
        {std::string("\xFF\xFE"
                     "a\0\r\0\n\0\xE9\0=\xD8\x00\xDE",
                     14),
         TTextEncoding::teUtf16LE,
         {"a", "\xC3\xA9\xF0\x9F\x98\x80"}},
        {std::string("\xFE\xFF\0h\0i", 6), TTextEncoding::teUtf16BE, {"hi"}},
    };
    for (const TCase& C : Cases) {
        TStringList L;
        // A list that has loaded nothing reports teNone, so the value checked after loading must
        // come from the bytes.
        EXPECT_EQ(L.GetEncoding(), TTextEncoding::teNone);
        L.LoadFromBytes(C.Bytes);
        EXPECT_EQ(L.GetEncoding(), C.Encoding);
        EXPECT_EQ(Lines(L), C.Lines);
    }
}

TEST(BomTextCodec, MalformedBytesRaiseAndLoseNothing) {
    const std::string Bad[] = {
        "\xEF\xBB\xBF"
        "a\xC3", // cut UTF-8 sequence
        "\xEF\xBB\xBF"
        "\xC0\xAF", // overlong
        "\xEF\xBB\xBF"
        "\xED\xA0\x80", // encoded surrogate
    };
    for (const std::string& B : Bad) {
        TStringList L;
        L.Add("kept");
        EXPECT_THROW(L.LoadFromBytes(B), EEncodingError);
        // Decoding has to succeed completely before the list or its encoding is touched.
        EXPECT_EQ(Lines(L), std::vector<std::string>{"kept"});
        EXPECT_EQ(L.GetEncoding(), TTextEncoding::teNone);
    }
}

TEST(BomTextCodec, SavesInTheLoadedEncoding) {
    struct TCase {
        TTextEncoding Encoding;
        bool WriteBOM;
        std::string Bytes;
    };
    const TCase Cases[] = {
        {TTextEncoding::teUtf8, true, "\xEF\xBB\xBF\xC3\xA9\xC2\x81\xE2\x82\xAD\r\n"},
        {TTextEncoding::teUtf8, false, "\xC3\xA9\xC2\x81\xE2\x82\xAD\r\n"},
        {TTextEncoding::teUtf16LE, true, std::string("\xFF\xFE\xE9\0\x81\0\xAD\x20\r\0\n\0", 12)},
        {TTextEncoding::teUtf16BE, true, std::string("\xFE\xFF\0\xE9\0\x81\x20\xAD\0\r\0\n", 12)},
    };
    for (const TCase& C : Cases) {
        TStringList L;
        L.Add("\xC3\xA9\xC2\x81\xE2\x82\xAD"); // é, U+0081, ₭ (not in Windows-1252)
        L.SetWriteBOM(C.WriteBOM);
        // The three characters take two, two and three bytes in UTF-8 but two bytes each in
        // UTF-16. With the mark and a four-byte line break that gives 2 + 6 + 4 = 12 bytes.
        EXPECT_EQ(L.SaveToBytes(C.Encoding), C.Bytes);
        if (C.Encoding != TTextEncoding::teAnsi) {
            TStringList Back;
            Back.LoadFromBytes(C.Bytes);
            // Without a mark the UTF-8 bytes are read back as ANSI, so only marked bytes can
            // return the same lines.
            if (C.WriteBOM) {
                EXPECT_EQ(Back.GetEncoding(), C.Encoding);
                EXPECT_TRUE(Back.Equals(L));
            }
        }
    }
    TStringList Ansi;
    Ansi.Add("\xC3\xA9\xE2\x82\xAD");
    EXPECT_EQ(Ansi.SaveToBytes(TTextEncoding::teAnsi), "\xE9?\r\n") << "no mark; what ANSI lacks becomes ?";

    // Every byte survives a load and a save, the five that Windows-1252 leaves undefined included.
    std::string All;
    // Line breaks are left out because they would split the text. What remains is one line, which
    // saving ends with "\r\n".
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') All += static_cast<char>(b);
    TStringList L;
    L.LoadFromBytes(All);
    EXPECT_EQ(L.SaveToBytes(TTextEncoding::teAnsi), All + "\r\n");
}

TEST(AutoStringList, Files) {
    TScratchFile Ansi("ansi.txt"), Wide("wide.txt"), Out("out.txt");
    Ansi.Write("unit A;\r\n// caf\xE9\r\n");
    Wide.Write(std::string("\xFF\xFEu\0n\0i\0t\0", 10));

    IAutoStringList L = NewAutoStringList();
    L->LoadFromFile(Ansi.Path());
    EXPECT_EQ(L->GetEncoding(), TTextEncoding::teAnsi);
    EXPECT_EQ(L->Get(1), "// caf\xC3\xA9");
    // No encoding is named, so the one found on loading is used and "é" goes back to the single
    // byte 0xE9.
    L->SaveToFile(Out.Path());
    EXPECT_EQ(Out.Read(), "unit A;\r\n// caf\xE9\r\n");

    L->LoadFromFile(Wide.Path());
    EXPECT_EQ(L->GetEncoding(), TTextEncoding::teUtf16LE);
    EXPECT_EQ(Lines(*L), std::vector<std::string>{"unit"});
    L->SaveToFile(Out.Path());
    // Two bytes of mark, eight for the letters and four for the added line break make 14.
    EXPECT_EQ(Out.Read(), std::string("\xFF\xFEu\0n\0i\0t\0\r\0\n\0", 14));

    std::istringstream In("\xEF\xBB\xBFx\ny");
    L->LoadFromStream(In);
    EXPECT_EQ(L->GetEncoding(), TTextEncoding::teUtf8);
    std::ostringstream Os;
    L->SaveToStream(Os);
    // The mark is written again, the single "\n" becomes "\r\n", and the last line gains a break
    // it didn't have.
    EXPECT_EQ(Os.str(), "\xEF\xBB\xBFx\r\ny\r\n");

    EXPECT_THROW(L->LoadFromFile(Ansi.Path() + ".missing"), EFileError);
    // The two lines from the stream are still there after the failed load.
    EXPECT_EQ(L->Count(), 2);
    EXPECT_THROW(L->SaveToFile("/nonexistent-dir/x.txt"), EFileError);
}

TEST(TextCase, FoldedComparison) {
    // Equal ignoring case exactly when the platform's case rule says so, ordered with punctuation
    // before letters.
    struct TCase {
        const char* A;
        const char* B;
        int Sign;
    };
    // "_" (0x5F) lies above "A" (0x41), so comparing upper-cased bytes would put it after the
    // letter; the rule wants it first. The signs × and ÷ are 0x20 apart like É and é, so a fold
    // that just shifts this range would wrongly make them equal. Bytes that are no valid UTF-8
    // still get an order instead of counting as the same.
    for (const TCase& C : {TCase{"abc", "ABC", 0}, TCase{"a", "B", -1}, TCase{"_", "a", -1},
                           TCase{"ab", "a", 1}, TCase{"\xC3\x89", "\xC3\xA9", 0}, // É é
                           TCase{"\xC5\x81"
                                 "odz",
                                 "\xC5\x82"
                                 "ODZ",
                                 0},                          // Ł ł
                           TCase{"\xD0\x96", "\xD0\xB6", 0},  // Ж ж
                           TCase{"\xCE\xA3", "\xCF\x83", 0},  // Σ σ
                           TCase{"\xC3\x97", "\xC3\xB7", -1}, // × ÷ are no letters
                           TCase{"\xFF", "\xFE", 1}}) {
        const int R = CompareTextFolded(C.A, C.B);
        // Reduces the result to -1, 0 or 1, as the test relies on its sign and not on its size.
        EXPECT_EQ((R > 0) - (R < 0), C.Sign) << C.A << " / " << C.B;
    }
}

} // namespace rux
