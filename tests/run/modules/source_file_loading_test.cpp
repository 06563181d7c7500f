#include <gtest/gtest.h>

#include "engine/run/modules/duplicate_lines.h"
#include "engine/run/modules/searched_strings.h"
#include "engine/run/modules/source_text_reader.h"
#include "engine/run/project/report_folders.h"
#include "foundation/platform/text_encoding.h"
#include "run/source_module_world.h"

namespace rux {
namespace {

using testing::TSourceModuleWorld;

// The expanded lines of a module as "file:line:text|".
std::string Expanded(const TSourceModule& m) {
    std::string s;
    const TCodeLines& lines = m.CodeLines();
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
        s += std::to_string(lines.GetFileIndex(i));
        s += ':';
        s += std::to_string(lines.GetLineIndex(i));
        s += ':';
        s += lines.GetSourceLine(i);
        s += '|';
    }
    return s;
}

class SourceFileLoading : public ::testing::Test {
protected:
    TSourceModuleWorld W;
};

TEST_F(SourceFileLoading, IncludeFilesAreSplicedInAndCounted) {
    W.Write("M.pas", "unit M;\ninterface\nimplementation\nx := 1; {$I a.inc} y := 2;\n{$I a.inc}\n"
                     "{$I missing.inc}\nend.\n");
    W.Write("a.inc", "z := 3;\n");
    EXPECT_EQ(W.Examine("M.pas"), "");
    const TSourceModule& m = *W.Module("M");
    // The text before a directive is a line of its own; a directive alone on its line leaves an empty
    // line after the included ones; a directive whose file is missing stays (the scanner blanks it).
    EXPECT_EQ(Expanded(m), "0:0:unit M;|0:1:interface|0:2:implementation|0:3:x := 1; |1:0:z := 3;|"
                           "0:3:y := 2;|2:0:z := 3;|0:4:|0:5: |0:5:|0:6:end.|");
    ASSERT_EQ(m.SourcePaths()->Count(), 3);
    EXPECT_EQ(m.NumFiles(), 3);
    EXPECT_EQ(PtrToInt(m.SourcePaths()->GetObject(0)), 7);
    EXPECT_EQ(PtrToInt(m.SourcePaths()->GetObject(1)), 1);
    EXPECT_EQ(m.NumTotSourceLines(), 9);
    EXPECT_EQ(m.CurrLine(), 9);
    EXPECT_EQ(m.FilesNotFound()->Get(0), "missing.inc");
    // One include file read for two directives and kept in the run's cache.
    EXPECT_TRUE(W.Modules().IncludeFileCache()->IsCached(W.PathOf("a.inc")));
    EXPECT_EQ(W.Modules().NumLoadedIncFiles(), 1);
}

TEST_F(SourceFileLoading, IncludeFilesAreReadOnceForTheRun) {
    W.Write("M.pas", "unit M;\ninterface\nuses N;\nimplementation\n{$I a.inc}\nend.\n");
    W.Write("N.pas", "unit N;\ninterface\nimplementation\n{$I a.inc}\nend.\n");
    W.Write("a.inc", "first;\n");
    W.StartRun("M.pas");
    W.Modules().IncludeFileCache()->AddToCache(ResolveHostPath(W.PathOf("a.inc")).value(),
                                               TSourceText::FromText("cached;", TTextEncoding::teAnsi));
    W.Run->ExamineStartModule(W.PathOf("M.pas"));
    EXPECT_EQ(W.Module("N")->CodeLines().GetSourceLine(3), "cached;");
    EXPECT_EQ(W.Module("M")->CodeLines().GetSourceLine(4), "cached;");
}

// A kept include file is cut into its lines once for the run; each module that includes it still gets
// its own file numbers, the files that its name stands for ("*") and its own search for nested files
// (the directive of a missing one stays, and the scanner blanks it).
TEST_F(SourceFileLoading, KeptIncludeFilesExpandAlikeInEveryModule) {
    W.Write("M.pas", "unit M;\ninterface\nuses N;\nimplementation\n{$I a.inc}\nend.\n");
    W.Write("N.pas", "unit N;\ninterface\nimplementation\nn;{$I a.inc}\nend.\n");
    W.Write("a.inc", "\tp\tq\t\nx {$I b.inc} y\n{$I *.inc}\n{$I gone.inc}\n");
    W.Write("b.inc", "b;\n");
    W.Write("M.inc", "m;\n");
    W.Write("N.inc", "n2;\n");
    EXPECT_EQ(W.Examine("M.pas"), "");
    EXPECT_EQ(Expanded(*W.Module("N")), "0:0:unit N;|0:1:interface|0:2:implementation|0:3:n;|1:0:p  q|1:1:x |"
                                        "2:0:b;|1:1:y|3:0:n2;|1:2:|1:3: |1:3:|0:3:|0:4:end.|");
    EXPECT_EQ(Expanded(*W.Module("M")), "0:0:unit M;|0:1:interface|0:2:uses N;|0:3:implementation|1:0:p  q|"
                                        "1:1:x |2:0:b;|1:1:y|3:0:m;|1:2:|1:3: |1:3:|0:4:|0:5:end.|");
}

TEST_F(SourceFileLoading, IncludeProblemsEndTheRunWithTheirLineAndFile) {
    struct TCase {
        std::string Module, Include, Error;
    };
    TSourceModuleWorld w;
    const std::string m = w.PathOf("M.pas");
    const TCase cases[] = {
        {"unit M;\n{$I a.inc}\n", "{$I b.inc}\n",
         "Circular reference between b.inc and a.inc at line 1 in " + w.PathOf("b.inc") +
             ": a.inc -> b.inc -> a.inc"},
        {"unit M;\n{$I self.inc}\n", "",
         "Circular reference between self.inc and self.inc at line 2 in " + w.PathOf("self.inc") +
             ": self.inc -> self.inc"},
        {"unit M;\nx;\n{$I }\n", "", "$I-directive broken at line 3 in " + m},
        {"unit M;\n{ never closed\nend.\n", "", "Syntax error at row 2 in " + m},
        {"unit M;\n{$IFDEF X}\n", "", "$ENDIF directive missing in " + m},
    };
    for (const TCase& c : cases) {
        w.Write("M.pas", c.Module);
        w.Write("a.inc", c.Include);
        w.Write("b.inc", "{$I a.inc}\n");
        w.Write("self.inc", "x;\n{$I self.inc}\n");
        EXPECT_EQ(w.Examine("M.pas"), c.Error);
    }
}

// The scanner's errors count lines in the file that holds them, with an include file of three lines
// spliced in at the module's second line.
TEST_F(SourceFileLoading, ScanErrorsNameTheFileAndLineOfTheirText) {
    struct TCase {
        std::string Module, Include, Error; // the error names M.pas or a.inc, in the folder <dir>
    };
    const std::string head = "unit M;\n{$I a.inc}\ninterface\n";
    const TCase cases[] = {
        {"unit M;\n{$ENDIF}\n{$I a.inc}\n", "a;\nb;\nc;\n",
         "Invalid compiler directive: '$ENDIF' at row 2 in M.pas"},
        {head, "a;\n{$ELSE}\nc;\n", "Invalid compiler directive: '$ELSE' at row 2 in a.inc"},
        {head + "implementation\n{$ENDIF}\nend.\n", "a;\nb;\nc;\n",
         "Invalid compiler directive: '$ENDIF' at row 5 in M.pas"},
        {head + "{$DEFINE}\n", "a;\nb;\nc;\n",
         "Missing or invalid conditional symbol in '$DEFINE' directive at row 4 in M.pas"},
        {head, "a;\nb;\n(* never closed\n", "Syntax error at row 3 in a.inc"},
        {head + "x;\n{ never closed\n", "a;\nb;\nc;\n", "Syntax error at row 5 in M.pas"},
        // A string word still waiting at the end: the row after the last line.
        {"unit M;\n{$I a.inc}\n", "a;\nb;\ntype S = string", "Syntax error at row 3 in M.pas"},
    };
    for (const TCase& c : cases) {
        TSourceModuleWorld w; // the run keeps an include file's text
        w.Write("M.pas", c.Module);
        w.Write("a.inc", c.Include);
        const std::string file = c.Error.substr(c.Error.rfind(' ') + 1);
        const std::string expected = c.Error.substr(0, c.Error.size() - file.size()) + w.PathOf(file);
        EXPECT_EQ(w.Examine("M.pas"), expected) << c.Module << "---\n" << c.Include;
    }
}

TEST_F(SourceFileLoading, EncodingsOfModuleAndIncludesMeetInUtf8) {
    const std::string utf8Bom = "\xEF\xBB\xBF";
    struct TCase {
        std::string Module, Include;
        TTextEncoding Encoding;
        std::string Line4, Line5;
    };
    const TCase cases[] = {
        // ANSI module, UTF-8 include: the module becomes UTF-8.
        {"unit M;\ninterface\nimplementation\ns := '\xE9';\n{$I a.inc}\nend.\n",
         utf8Bom + "t := '\xC3\xA9';\n", TTextEncoding::teUtf8, "s := '\xC3\xA9';", "t := '\xC3\xA9';"},
        // UTF-8 module, ANSI include: the include's lines are converted.
        {utf8Bom + "unit M;\ninterface\nimplementation\ns := '\xC3\xA9';\n{$I a.inc}\nend.\n",
         "t := '\xE9';\n", TTextEncoding::teUtf8, "s := '\xC3\xA9';", "t := '\xC3\xA9';"},
        // ANSI throughout.
        {"unit M;\ninterface\nimplementation\ns := '\xE9';\n{$I a.inc}\nend.\n", "t := '\xE9';\n",
         TTextEncoding::teAnsi, "s := '\xC3\xA9';", "t := '\xC3\xA9';"},
        // UTF-16 counts as UTF-8.
        {EncodeText("unit M;\r\ninterface\r\nimplementation\r\ns := '\xC3\xA9';\r\n{$I a.inc}\r\nend.\r\n",
                    TTextEncoding::teUtf16LE, true),
         EncodeText("t := '\xC3\xA9';\r\n", TTextEncoding::teUtf16BE, true), TTextEncoding::teUtf8,
         "s := '\xC3\xA9';", "t := '\xC3\xA9';"},
    };
    for (const TCase& c : cases) {
        TSourceModuleWorld w;
        w.Write("M.pas", c.Module);
        w.Write("a.inc", c.Include);
        ASSERT_EQ(w.Examine("M.pas"), "");
        const TSourceModule& m = *w.Module("M");
        EXPECT_EQ(m.CodeLines().Encoding(), c.Encoding);
        EXPECT_EQ(m.CodeLines().GetSourceLine(3), c.Line4);
        EXPECT_EQ(m.CodeLines().GetSourceLine(4), c.Line5);
        // Lengths count characters (UTF-16 units), not bytes, in an ASCII file as in any other.
        EXPECT_EQ(m.CodeLines().NumRawChars()[0], 7);
        EXPECT_EQ(m.CodeLines().NumRawChars()[3], 9);
        EXPECT_EQ(m.CodeLines().NumRawChars()[4], 9);
    }
}

// Every byte-order mark that the IDE writes, and ANSI text read as Windows-1252: the lines come out in
// UTF-8 whatever the file held.
TEST_F(SourceFileLoading, EveryByteOrderMarkAndWindows1252) {
    const std::string unit =
        "unit M;\r\ninterface\r\nimplementation\r\ns := '\xE2\x82\xAC\xC5\x93\xC3\xA9';\r\nend.\r\n";
    struct TCase {
        std::string Name, Bytes;
        TTextEncoding Encoding;
        std::string Line4;
    };
    const TCase cases[] = {
        {"Windows-1252 without a mark",
         "unit M;\ninterface\nimplementation\ns := '\x80\x9C\xE9\x81\x9F';\nend.\n", TTextEncoding::teAnsi,
         // The euro sign, oe, e acute; 0x81 has no character and keeps its number, as on Windows.
         "s := '\xE2\x82\xAC\xC5\x93\xC3\xA9\xC2\x81\xC5\xB8';"},
        {"UTF-8 mark", "\xEF\xBB\xBF" + unit, TTextEncoding::teUtf8, "s := '\xE2\x82\xAC\xC5\x93\xC3\xA9';"},
        {"UTF-16 little-endian mark", EncodeText(unit, TTextEncoding::teUtf16LE, true), TTextEncoding::teUtf8,
         "s := '\xE2\x82\xAC\xC5\x93\xC3\xA9';"},
        {"UTF-16 big-endian mark", EncodeText(unit, TTextEncoding::teUtf16BE, true), TTextEncoding::teUtf8,
         "s := '\xE2\x82\xAC\xC5\x93\xC3\xA9';"},
    };
    for (const TCase& c : cases) {
        TSourceModuleWorld w;
        w.Write("M.pas", c.Bytes);
        ASSERT_EQ(w.Examine("M.pas"), "") << c.Name;
        const TSourceModule& m = *w.Module("M");
        EXPECT_EQ(m.CodeLines().Encoding(), c.Encoding) << c.Name;
        ASSERT_EQ(m.CodeLines().Count(), 5) << c.Name;
        EXPECT_EQ(m.CodeLines().GetSourceLine(3), c.Line4) << c.Name;
        EXPECT_EQ(m.CodeLines().GetSourceLine(4), "end.") << c.Name;
    }
    // A mark and nothing else, or UTF-16 cut in the middle of a character: an empty or short module,
    // never a crash.
    for (const std::string& bytes :
         {std::string("\xEF\xBB\xBF"), std::string("\xFF\xFE"), std::string("\xFE\xFF"),
          EncodeText("unit M;", TTextEncoding::teUtf16LE, true) + "u"}) {
        TSourceModuleWorld w;
        w.Write("M.pas", bytes);
        w.Examine("M.pas");
        ASSERT_NE(w.Module("M"), nullptr);
        EXPECT_LE(w.Module("M")->CodeLines().Count(), 1);
    }
}

TEST_F(SourceFileLoading, BadBytesGiveTheEncodingErrorAndOddFilesLoad) {
    W.Write("M.pas", "\xEF\xBB\xBFunit M;\n\xFF\xFE\xFD\n");
    EXPECT_EQ(W.Examine("M.pas"), "An encoding error occurred in " + W.PathOf("M.pas") +
                                      " at line 2. Please check the file for any invalid characters.");

    TSourceModuleWorld w;
    w.Write("M.pas", std::string("unit M;\ninterface\nimplementation\nx := 'a\0b';\nend.\n", 47));
    EXPECT_EQ(w.Examine("M.pas"), "");
    EXPECT_EQ(w.Module("M")->CodeLines().GetSourceLine(3), std::string("x := 'a\0b';", 11));
}

TEST_F(SourceFileLoading, ReadingSplitsLinesAtEveryLineBreak) {
    EXPECT_EQ(SplitSourceLines("a\r\nb\nc\rd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitSourceLines("a\n\n"), (std::vector<std::string_view>{"a", ""}));
    EXPECT_TRUE(SplitSourceLines("").empty());
    // Lines of every length up to a few words, each break kind after each, so that breaks fall at
    // every offset within the sixteen- and eight-byte steps of the search; also lines of bytes next to
    // the breaks' values, with and without the high bit.
    const std::string_view breaks[] = {"\n", "\r\n", "\r"};
    const char fillers[] = {'a', 'b', 'c', '\x0b', '\x0c', '\x0e', '\x8a', '\x8d', '\x09', '$'};
    std::string text;
    std::vector<std::string> expected;
    for (std::size_t length = 0; length < 40; ++length) {
        for (std::size_t b = 0; b < std::size(fillers); ++b) {
            expected.push_back(std::string(length, fillers[b]) + "\x85");
            text += expected.back();
            text += breaks[(length + b) % 3];
        }
    }
    text += "tail";
    expected.push_back("tail");
    const std::vector<std::string_view> lines = SplitSourceLines(text);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), expected);
    // Marking the lines with a tab or a "$" cuts them alike, and marks exactly those, also the last.
    for (const std::string last : {"tail", "t\tail", "$tail"}) {
        text.replace(text.size() - expected.back().size(), std::string::npos, last);
        expected.back() = last;
        std::vector<std::size_t> marks;
        const std::vector<std::string_view> marked = SplitSourceLines(text, &marks);
        EXPECT_EQ(std::vector<std::string>(marked.begin(), marked.end()), expected);
        std::vector<std::size_t> expectedMarks;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (expected[i].find_first_of("\t$") != std::string::npos) expectedMarks.push_back(i);
        EXPECT_EQ(marks, expectedMarks) << last;
    }
    TSourceModuleWorld w;
    EXPECT_THROW(ReadSourceText(w.PathOf("nothing.pas")), EFileError);
}

TEST(DuplicateLines, PairsThatReadAlike) {
    struct TCase {
        const char* First;
        const char* Second;
        bool Candidate;
    };
    const TCase cases[] = {
        {"x := x + 1;", "  x := x + 1;", true},
        {"X := x + 1;", "x := X + 1;", true},     // identifiers differ in case only
        {"s := 'Yes';", "s := 'YES';", false},    // literals differ in case
        {"s := 'a' + B;", "s := 'a' + b;", true}, // outside the literal
        {"s := 'open;", "s := 'open;", false},    // ends inside a literal
        {"end;", "end;", false},
        {"END ;", "end ;", false},
        {"end);", "end);", false},
        {"Begin", "begin", false},
        {"try", "try", false},
        {"repeat", "repeat", false},
        {"// note", "// note", false},
        {"{ note }", "{ note }", false},
        {"(* note *)", "(* note *)", false},
        {"push eax", "push eax", false},
        {"Inc(i);", "inc(i);", true}, // "inc " needs the blank
        {"inc i", "inc i", false},
        {"until x;", "until x;", false},
        {"0, 1, 2,", "0, 1, 2,", false},
        {"*", "*", false},
        {"+ 1", "+ 1", false},
        {"@NopRefCount,", "@nopRefCount,", false},
        {"FADD", "fadd", false},
        {"", "", false},
        {"a;", "a; ", true},
        {"a;", "ab;", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsDuplicateLinePair(c.First, c.Second), c.Candidate) << c.First << " / " << c.Second;
}

TEST_F(SourceFileLoading, DuplicateLineCandidatesComeFromReportedModuleFilesOnly) {
    W.Write("M.pas", "unit M;\ninterface\nuses L;\nimplementation\nx := 1;\nx := 1;\n  Y := 2;\ny := 2;\n"
                     "\tq\t:= 1;\nq\t:= 1;\n{$I a.inc}\nend;\nend;\n"
                     "end.\n");
    W.Write("a.inc", "y := 2;\ny := 2;\n");
    W.Write("lib/L.pas", "unit L;\ninterface\nimplementation\nz := 3;\nz := 3;\nend.\n");
    W.Globals.SetSearchDirs(W.PathOf("lib"));
    W.Globals.ExcludedReportDirs()->Add(W.PathOf("lib"));
    EXPECT_EQ(W.Examine("M.pas"), "");
    const TStringList& dups = *W.Globals.DuplicateLines();
    ASSERT_EQ(dups.Count(), 3);
    EXPECT_EQ(dups[0], std::to_string(W.Module("M")->ModuleIndex()) + ";4;x := 1;");
    // The first line of the pair, trimmed, as written (tabs inside it too).
    EXPECT_EQ(dups[1], std::to_string(W.Module("M")->ModuleIndex()) + ";6;Y := 2;");
    EXPECT_EQ(dups[2], std::to_string(W.Module("M")->ModuleIndex()) + ";8;q\t:= 1;");
}

TEST_F(SourceFileLoading, SearchedStringsAreFoundInEveryReportedFile) {
    W.Write("M.pas", "unit M;\ninterface\nimplementation\n{$I a.inc}\nx := 'Needle';\nend.\n");
    W.Write("a.inc", "// needle\nNeedle; Needle;\n");
    W.Globals.SetSearchedStringsRef(NewAutoStringList());
    W.Globals.SearchedStringsRef()->Add("Needle");
    W.Globals.SearchedStringsRef()->Add("H\xC3\xA4y");
    W.Globals.SearchedStringsRef()->Add("");
    EXPECT_EQ(W.Examine("M.pas"), "");
    const TStringList& found = *W.Globals.StringsFound();
    ASSERT_EQ(found.Count(), 2);
    EXPECT_EQ(found[0], "Needle;a.inc;         1");
    EXPECT_EQ(found[1], "Needle;M.pas;         4");
    const TStringList& notFound = *W.Globals.StringsNotFound();
    ASSERT_EQ(notFound.Count(), 2);
    EXPECT_EQ(notFound[0], "H\xC3\xA4y;a.inc;-1");
    EXPECT_EQ(notFound[1], "H\xC3\xA4y;M.pas;-1");
}

TEST(SearchedStrings, NonAsciiTextsAreFoundByPlainSearch) {
    TStringList searched, found, notFound;
    searched.Add("\xC3\xA4");
    const std::vector<std::string_view> lines{"a", "b\xC3\xA4"};
    SearchStringsInLines(searched, lines, "x.pas", found, notFound);
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(found[0], "\xC3\xA4;x.pas;         1");
    EXPECT_EQ(notFound.Count(), 0);
}

TEST(ReportFolders, ExcludedFoldersAndTheirSubfolders) {
    TStringList dirs;
    dirs.Add("C:\\Lib");
    dirs.AddObject("C:\\Vendor", IntToPtr(1));
    dirs.Add("");
    dirs.Add("\\Shared");
    struct TCase {
        const char* Folder;
        bool Excluded;
    };
    const TCase cases[] = {
        {"C:\\Lib", true},          {"c:\\lib", true},
        {"C:\\Lib\\Sub", false}, // not marked for subfolders
        {"C:\\Vendor\\A\\B", true}, {"C:\\VendorX", false},
        {"D:\\Vendor\\A", false}, // another drive of a drive entry
        {"D:\\Shared", true},     // an entry without drive matches on any drive
        {"C:\\Src", false},         {"/home/u/Lib", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsFolderExcludedFromReports(c.Folder, dirs), c.Excluded) << c.Folder;
    TStringList hostDirs;
    hostDirs.AddObject("/home/u/lib", IntToPtr(1));
    EXPECT_TRUE(IsFolderExcludedFromReports("/home/u/lib/x", hostDirs));
    EXPECT_FALSE(IsFolderExcludedFromReports("/home/u/src", hostDirs));
}

} // namespace
} // namespace rux
