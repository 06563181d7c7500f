#include "engine/run/preprocess/include_expander.h"

#include <gtest/gtest.h>

#include <list>

#include "foundation/platform/host_files.h"
#include "foundation/platform/temp_folder.h"

namespace rux {
namespace {

// A module that records its expanded lines as "file:line:text" and reads include files from disk.
class FakeModule : public IIncludeHost {
public:
    void AddExpandedLine(std::string Text, std::int32_t FileIndex, std::int32_t LineIndex) override {
        lines.push_back(std::to_string(FileIndex) + ":" + std::to_string(LineIndex) + ":" + Text);
    }
    // Keeps the views as a host does that holds the texts it took and what it is told to keep.
    void AddExpansionLines(const std::shared_ptr<const TFileExpansion>& Expansion, std::size_t First,
                           std::size_t Count, std::int32_t FileIndex) override {
        kept.push_back(Expansion);
        for (std::size_t i = First; i < First + Count; ++i) {
            viewed.push_back(Expansion->Lines[i]);
            AddExpandedLine(std::string(Expansion->Lines[i]), FileIndex, Expansion->LineIndexes[i]);
        }
    }
    const TSourceText& OpenIncludeFile(const std::string& Path, TSourceText& Text,
                                       std::int32_t& FileIndex) override {
        paths.push_back(Path);
        Text = TSourceText::FromText(ReadFileBytes(Path), TTextEncoding::teAnsi);
        kept.push_back(Text.Text);
        FileIndex = static_cast<std::int32_t>(paths.size());
        return Text;
    }
    void IncludeFileNotFound(const std::string& Name, std::int32_t IncludingFileIndex) override {
        notFound.push_back(Name + "@" + std::to_string(IncludingFileIndex));
    }
    std::vector<std::string> lines, paths, notFound;
    std::vector<std::string_view> viewed; // the lines handed on as views
    std::vector<std::shared_ptr<const void>> kept;
};

class IncludeExpanderTest : public ::testing::Test {
protected:
    void SetUp() override { ClearHostPathCache(); }
    std::string Expand(const std::vector<std::string>& raw) {
        TIncludeExpansion settings;
        settings.ModuleName = "Mod";
        folders.Clear();
        folders.Add(dir.Str() + "/lib");
        settings.SearchFolders = &folders;
        TIncludeExpander expander(module, settings);
        try {
            // The module's own lines stay with the module, as a module keeps its file's text.
            const std::vector<std::string>& given = ownLines.emplace_back(raw);
            const std::vector<std::string_view> lines(given.begin(), given.end());
            expander.Expand(lines, 0, dir.Str() + "/Mod.pas");
        } catch (const EOwnHandledError& e) {
            return std::string("error: ") + e.what();
        }
        std::string joined;
        for (const std::string& l : module.lines)
            joined += l + "|";
        return joined;
    }
    testing::TTempFolder dir;
    TStringList folders;
    FakeModule module;
    std::list<std::vector<std::string>> ownLines;
};

TEST_F(IncludeExpanderTest, SplicesIncludeFilesWhereTheirDirectivesStand) {
    dir.Write("lib/a.inc", "a1\n{$I b.inc}\na3");
    dir.Write("lib/b.inc", "\tb1\t");
    dir.Write("lib/Mod.inc", "m\t1");
    dir.Write("lib/c.pas", "c1");
    EXPECT_EQ(Expand({"x := 1;", "  before {$I a.inc} after  ", "{$INCLUDE 'a.inc'}{$I *.inc}",
                      "(*$I b.inc*)", "y; {$I c}"}),
              "0:0:x := 1;|0:1:before |1:0:a1|2:0:b1|1:1:|1:2:a3|0:1:after|"
              "3:0:a1|4:0:b1|3:1:|3:2:a3|5:0:m  1|0:2:|6:0:b1|0:3:|0:4:y; |7:0:c1|0:4:|");
    // Every line comes as a view, which stays readable after the expansion while the host keeps what it
    // was given: the raw texts, and what was made of them (a line with a tab inside, a piece of a line
    // around a directive).
    std::string viewed;
    for (const std::string_view l : module.viewed)
        viewed += std::string(l) + "|";
    EXPECT_EQ(viewed, "x := 1;|before |a1|b1||a3|after|a1|b1||a3|m  1||b1||y; |c1||");
}

TEST_F(IncludeExpanderTest, TabsAndDirectivesWhereverTheyStandInALine) {
    dir.Write("lib/b.inc", "b1");
    // Behind a directive, far into a long line, and a directive far into one.
    EXPECT_EQ(
        Expand({"{$IFDEF X}\tx", "a_rather_long_identifier\t:=\t1;",
                "x := 1; { a longer comment } {$I b.inc}", "\t \t"}),
        "0:0:{$IFDEF X}  x|0:1:a_rather_long_identifier  :=  1;|0:2:x := 1; { a longer comment } |1:0:b1|"
        "0:2:|0:3:|");
}

TEST_F(IncludeExpanderTest, IndentationOfAnyLengthIsTrimmed) {
    // An included file's lines, as the run reads them: blanks and control bytes are trimmed, bytes with
    // the high bit are text, wherever the text starts.
    std::string file;
    std::string expected;
    for (std::size_t indent = 0; indent < 40; ++indent) {
        file += std::string(indent, indent % 3 == 0 ? ' ' : '\x01') + "\x85x" + std::string(indent % 5, ' ') +
                "\n";
        expected += "1:" + std::to_string(indent) + ":\x85x|";
    }
    dir.Write("lib/a.inc", file + std::string(20, ' ') + "\n");
    EXPECT_EQ(Expand({"{$I a.inc}"}), expected + "1:40:|0:0:|");
}

TEST_F(IncludeExpanderTest, DirectivesInsideLiteralsAndCommentsAreNotIncludes) {
    dir.Write("lib/a.inc", "a1");
    EXPECT_EQ(Expand({"s := '{$I a.inc}';", "// {$I a.inc}", "{ {$I a.inc} }", "{$I+} {$IFDEF X}"}),
              "0:0:s := '{$I a.inc}';|0:1:// {$I a.inc}|0:2:{ {$I a.inc} }|0:3:{$I+} {$IFDEF X}|");
    EXPECT_TRUE(module.paths.empty());
}

TEST_F(IncludeExpanderTest, IncludeKeywordsInAnyCaseBehindOtherDirectives) {
    dir.Write("lib/b.inc", "b1");
    EXPECT_EQ(Expand({"{$IFDEF X} {$i b.inc}", "{$Include b.inc}", "{$IINCLUDE b.inc} {$IN b.inc}"}),
              "0:0:{$IFDEF X} |1:0:b1|0:0:|2:0:b1|0:1:|0:2:{$IINCLUDE b.inc} {$IN b.inc}|");
}

TEST_F(IncludeExpanderTest, MissingFilesStayAsTheirDirective) {
    EXPECT_EQ(Expand({"a {$I nope.inc} b"}), "0:0:a |0:0:{$I nope.inc}|0:0:b|");
    EXPECT_EQ(module.notFound, std::vector<std::string>{"nope.inc@0"});
}

// A file that includes itself is a cycle of one: reported as the longer ones are, under any spelling
// of its name.
TEST_F(IncludeExpanderTest, CyclesAreReported) {
    dir.Write("lib/a.inc", "a1\n{$I b.inc}");
    dir.Write("lib/b.inc", "b1\n{$I c.inc}");
    dir.Write("lib/c.inc", "c1\n{$I A.INC}");
    dir.Write("lib/self.inc", "s1\n{$I self.inc}\ns3");
    dir.Write("lib/Self2.inc", "t1\n{$I SELF2.INC}");
    EXPECT_EQ(Expand({"x;", "{$I a.inc}"}),
              "error: Circular reference between c.inc and A.INC at line 2 in " + dir.Str() +
                  "/lib/c.inc: a.inc -> b.inc -> c.inc -> A.INC");
    EXPECT_EQ(Expand({"{$I self.inc}"}),
              "error: Circular reference between self.inc and self.inc at line 2 in " + dir.Str() +
                  "/lib/self.inc: self.inc -> self.inc");
    EXPECT_EQ(Expand({"x;", "{$I Self2.inc}"}),
              "error: Circular reference between Self2.inc and SELF2.INC at line 2 in " + dir.Str() +
                  "/lib/Self2.inc: Self2.inc -> SELF2.INC");
}

TEST_F(IncludeExpanderTest, ABrokenDirectiveNamesItsLineAndFile) {
    dir.Write("lib/a.inc", "a1\n{$I }");
    EXPECT_EQ(Expand({"{$I a.inc}"}), "error: $I-directive broken at line 2 in " + dir.Str() + "/lib/a.inc");
    EXPECT_EQ(Expand({"x", "{$I   }"}), "error: $I-directive broken at line 2 in " + dir.Str() + "/Mod.pas");
}

TEST_F(IncludeExpanderTest, DeepChainsEndCleanly) {
    for (int i = 0; i < 100; ++i)
        dir.Write("lib/d" + std::to_string(i) + ".inc", "{$I d" + std::to_string(i + 1) + ".inc}");
    const std::string r = Expand({"{$I d0.inc}"});
    EXPECT_EQ(r.rfind("error: Include files nested too deeply at line 1 in ", 0), 0u) << r;
}

} // namespace
} // namespace rux
