// The texts of the help pages, kept as data beside the page writer: one file per check ("WARN7.txt")
// and one per page of the options dialog ("Reports.txt") in the help's text folder. A check's file holds
// its explanation and two small Delphi examples, one that the check reports and the same code written so
// that it does not; the tests run both through the engine, so the pages show what the engine does.
//
// A file is a list of sections, each opened by a line "== key argument"; the lines up to the next one
// are its body. The format is in plugin/help/pages/README.md.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/exceptions.h"

namespace rux {

// A text file of the folder that cannot be read or breaks the format; the message names the file and
// the line.
class EHelpTextError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

// One source file of an example: its name ("Main.dpr", "MainForm.dfm") and its text.
struct THelpSourceFile {
    std::string Name;
    std::string Text;
};

// The help of one check.
struct TCheckHelp {
    std::string Code;
    std::string Finds;      // what the check reports
    std::string Matters;    // why it matters
    std::string Options;    // what else changes it, beyond the selection every check has
    std::string Notes;      // anything else the reader should know
    std::string TwinCode;   // the "possibly" twin, or the check that this one is the twin of
    std::string Twin;       // how the two divide the cases
    std::string Unreported; // why the engine never reports the example of this check (no examples then)
    // Options the examples are analysed with, as KEY=VALUE ("PrefixCONV24=A").
    std::vector<std::pair<std::string, std::string>> RunOptions;
    // The lines that the findings name, FILE:LINE, where the marks cannot say it: WARN47 compares
    // whole lines, comments included, so both lines of its pair carry the same mark. Empty: the marked
    // lines.
    std::vector<std::pair<std::string, int>> Named;
    // The example that the check reports, its main file first; each line that the finding names ends
    // with a comment starting with kReportedLineMark.
    std::vector<THelpSourceFile> Reported;
    // The files of the example that change so that the check does not report it.
    std::vector<THelpSourceFile> Clean;
};

// The help of one page of the options dialog (or of the index): an introduction and its controls.
struct TOptionsPageHelp {
    std::string Name;
    std::string Intro;
    std::vector<std::pair<std::string, std::string>> Controls; // caption, what it does
};

// The comment that marks a line that the finding names, in a reported example, and the one that marks
// the line where the suppression marker goes when that is another line (the declaration of a method
// whose finding names its implementation).
inline constexpr std::string_view kReportedLineMark = "// <-";
inline constexpr std::string_view kSilenceLineMark = "// <~";
// The suppression marker of the options' factory settings, which the pages show.
inline constexpr std::string_view kDefaultSuppressionMarker = "DGXOFF";

class THelpTexts {
public:
    THelpTexts() = default;
    // Every ".txt" file of Folder; raises EHelpTextError for a file that cannot be read, breaks the format
    // or is named after neither a check nor an options page.
    static THelpTexts Load(const std::string& Folder);
    // One file's text; Name is its file name, for the messages and to tell a check from an options page.
    void Add(const std::string& Name, std::string_view Text);

    const TCheckHelp* Check(std::string_view Code) const;
    const TOptionsPageHelp* Page(std::string_view Name) const;
    const std::map<std::string, TCheckHelp>& Checks() const { return FChecks; }

private:
    std::map<std::string, TCheckHelp> FChecks;
    std::map<std::string, TOptionsPageHelp> FPages;
};

// The names of the options pages' files, without ".txt": the six pages of the dialog and the index.
bool IsOptionsPageTextName(std::string_view Name);

// The example written so that the check does not report it: the reported files, each replaced by the
// clean file of the same name where there is one, then the clean files that the reported example lacks.
std::vector<THelpSourceFile> CleanExample(const TCheckHelp& Help);
// The reported example with the suppression marker and the code in place of the marks of the lines where
// the marker goes: the kSilenceLineMark lines when there are any, else the kReportedLineMark lines (any
// other mark is dropped).
std::vector<THelpSourceFile> SilencedExample(const TCheckHelp& Help, std::string_view Marker);
// The lines of an example that carry Mark: file name and line number (from 1), in file and line order.
std::vector<std::pair<std::string, int>> MarkedLines(const std::vector<THelpSourceFile>& Files,
                                                     std::string_view Mark = kReportedLineMark);
// The line with its mark (from Mark to the end) replaced by the suppression marker and Code.
std::string SilencedLine(std::string_view Line, std::string_view Mark, std::string_view Marker,
                         std::string_view Code);
// The line without its mark and the blanks before it; Line itself when it has none.
std::string UnmarkedLine(std::string_view Line, std::string_view Mark);

} // namespace rux
