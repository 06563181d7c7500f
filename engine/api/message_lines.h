// The message lines that the engine sends to its host: how the engine writes them and how a host reads
// them back. A line that starts with "@" is a finding (categories 1 to 4) or an error (category 0, the
// run has ended), "#" the end of the run, "===" the parse statistics, "Busy" the refusal of a second
// run, and anything else a progress text (by its header) or another status text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rux {

inline constexpr std::string_view kBusyLine = "Busy";
inline constexpr std::string_view kStatisticsPrefix = "===";
inline constexpr std::string_view kEndLinePrefix = "#";
inline constexpr std::string_view kCancelledMessage = "Cancelled by user";
// The longest message line, in UTF-16 units, that every host keeps whole: the runner's ring holds no
// more in one slot and cuts a longer line, fields after the description included.
inline constexpr std::size_t kWholeMessageLineChars = 256;

// "@" Category ";" Element ";" File ";" CheckCode ";" Description ";" Line ";" HelpNumber; the texts
// stand as given.
std::string ElementIssueLine(std::uint8_t Category, std::string_view Element, std::string_view File,
                             std::string_view CheckCode, std::string_view Description, std::int32_t Line,
                             std::int32_t HelpNumber);

// "@" Category ";;" File ";" CheckCode ";" Description ";" Line ";" HelpNumber, every ";" of the
// description removed.
std::string LocationIssueLine(std::uint8_t Category, std::string_view File, std::string_view CheckCode,
                              std::string_view Description, std::int32_t Line, std::int32_t HelpNumber);

// "@0;;;;" Message ";0;0": the run has ended without an end line.
std::string ErrorLine(std::string_view Message);

// "#" and the number of reported issues.
std::string EndLine(std::int32_t NumReportedIssues);

// "@0;;" File ";;" Text ";" Line ";0 for " CompilerName: the parser's syntax error, after which the run
// still sends its end line.
std::string SyntaxErrorLine(std::string_view File, std::string_view Text, std::int32_t Line,
                            std::string_view CompilerName);

// "Error loading module " ModuleName "." CR LF "Check that the file format is ANSI or UTF8.": the
// engine's one status text of two lines, for a module that begins with neither program, library, package
// nor unit.
std::string ModuleLoadingErrorText(std::string_view ModuleName);

// A status text as one line of a message view: the line break of the engine's own two-line text (above)
// becomes one blank. Everything else stands as given, so that a control character of the analysed code
// (a module name, a token) still reaches the view, which shows it as an escape.
std::string StatusTextAsOneLine(std::string_view Text);

// The headers of the engine's progress texts (each followed by a blank and a detail, possibly empty).
inline constexpr std::array<std::string_view, 8> kProgressHeaders{
    "Parsing main module: ",  "Parsing unit interface: ",        "Parsing unit implementation: ",
    "Parsing form file: ",    "Preparing for reports..",         "Analyzing expressions",
    "Processing expression ", "Processing constant expression ",
};
// The first three announce a module, named by the text after the header.
inline constexpr std::size_t kModuleProgressHeaders = 3;

// Whether Line is one of the engine's progress texts.
bool IsProgressLine(std::string_view Line);

// One message line as a host reads it.
struct TMessageLine {
    enum class TKind { Finding, Error, Statistics, End, Busy, Progress, Status };
    TKind Kind = TKind::Status;
    // Finding and error: the fields of "@" category ";" element ";" file ";" code ";" text ";" line ";"
    // help. The text keeps any ";" of its own; a line without the two number fields keeps the rest of
    // the line as its text and line 0.
    std::uint8_t Category = 0;
    std::string Element;
    std::string File;
    std::string Code;
    std::string Text; // also the statistics without "===", and a status or progress text
    std::int32_t Line = 0;
    std::int32_t HelpNumber = 0;
    // End: the number of issues; nothing after a failure ("#" alone).
    std::optional<std::int32_t> IssueCount;
};

TMessageLine ReadMessageLine(std::string_view Line);
// The same into Result, every field set anew; its texts keep their storage from one line to the next.
void ReadMessageLine(std::string_view Line, TMessageLine& Result);

// A syntax error line's file, line and text ("Syntax error type #" ...), read so that neither a path nor
// a token with ";" of its own misleads; nothing for any other line.
struct TSyntaxErrorLine {
    std::string File;
    std::int64_t Line = 0;
    std::string Text;
};
std::optional<TSyntaxErrorLine> ReadSyntaxErrorLine(std::string_view Line);

} // namespace rux
