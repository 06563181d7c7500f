/*
 * Builds the engine's message lines as text with fields separated by semicolons, and takes such
 * lines apart again for a host. The writers join their arguments in a fixed order. ReadMessageLine
 * chooses the kind of line by its prefix or exact text and passes lines with "@" to ReadIssue,
 * which cuts the leading fields from the front and the two numbers from the end.
 * ReadSyntaxErrorLine is a separate reader for lines whose last field is no plain number. Writers
 * and readers depend on the same separators and prefixes, so a change to one side needs the same
 * change on the other.
 */
#include "engine/api/message_lines.h"

#include <algorithm>
#include <charconv>

namespace rux {

namespace {

constexpr std::string_view kSyntaxErrorText = "Syntax error type #";

void AppendTail(std::string& line, std::string_view Description, std::int32_t Line, std::int32_t HelpNumber) {
    line += Description;
    line += ';';
    line += std::to_string(Line);
    line += ';';
    line += std::to_string(HelpNumber);
}

// True only when the whole text is a number that fits: "12" passes, while "", "12x" and "+12"
// fail. Value may change even on failure, as "12x" stores 12, so a caller that needs a default
// must set it again.
bool ParseInt(std::string_view Text, std::int32_t& Value) {
    if (Text.empty()) return false;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return error == std::errc() && end == Text.data() + Text.size();
}

// The number at the start of Text; -1 when there is none.
std::int64_t LeadingNumber(std::string_view Text) {
    // Unlike ParseInt, this accepts text after the number: "12 x" gives 12. A number too large for
    // 64 bits also gives -1.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (error != std::errc() || end == Text.data()) return -1;
    return value;
}

// Returns the text up to the first semicolon and moves Rest past it: "a;b;c" gives "a" and leaves
// "b;c". Without a semicolon the whole of Rest is the field and Rest becomes empty, so further
// cuts give empty fields.
std::string_view CutField(std::string_view& Rest) {
    const std::size_t semicolon = Rest.find(';');
    const std::string_view field = Rest.substr(0, semicolon);
    Rest = semicolon == std::string_view::npos ? std::string_view() : Rest.substr(semicolon + 1);
    return field;
}

void ReadIssue(std::string_view Line, TMessageLine& Result) {
    std::string_view rest = Line.substr(1);
    std::int32_t category = 0;
    ParseInt(CutField(rest), category);
    // A category outside a byte's range becomes 0 instead of being truncated, so "@300" reads as
    // an error, not as category 44.
    Result.Category = static_cast<std::uint8_t>(category < 0 || category > 255 ? 0 : category);
    Result.Kind = Result.Category == 0 ? TMessageLine::TKind::Error : TMessageLine::TKind::Finding;
    Result.Element = CutField(rest);
    Result.File = CutField(rest);
    Result.Code = CutField(rest);
    // The text may hold ";" of its own: the two numbers are taken from the end.
    const std::size_t last = rest.rfind(';');
    if (last != std::string_view::npos && last > 0) {
        const std::size_t before = rest.rfind(';', last - 1);
        if (before != std::string_view::npos &&
            ParseInt(rest.substr(before + 1, last - before - 1), Result.Line) &&
            ParseInt(rest.substr(last + 1), Result.HelpNumber)) {
            Result.Text = rest.substr(0, before);
            return;
        }
    }
    // The first number may already be stored when the second fails, so both are cleared. A line
    // from SyntaxErrorLine ends up here, since "0 for " and a compiler name is no plain number.
    Result.Line = 0;
    Result.HelpNumber = 0;
    Result.Text = rest;
}

} // namespace

// Element, File and CheckCode must hold no semicolon, because ReadIssue ends each of them at the
// first one it meets. Description may hold some, as the numbers behind it are found from the end.
std::string ElementIssueLine(std::uint8_t Category, std::string_view Element, std::string_view File,
                             std::string_view CheckCode, std::string_view Description, std::int32_t Line,
                             std::int32_t HelpNumber) {
    std::string line;
    // The separators, the category and the two numbers take at most 32 bytes.
    line.reserve(Element.size() + File.size() + CheckCode.size() + Description.size() + 32);
    line += '@';
    line += std::to_string(Category);
    line += ';';
    line += Element;
    line += ';';
    line += File;
    line += ';';
    line += CheckCode;
    line += ';';
    AppendTail(line, Description, Line, HelpNumber);
    return line;
}

std::string LocationIssueLine(std::uint8_t Category, std::string_view File, std::string_view CheckCode,
                              std::string_view Description, std::int32_t Line, std::int32_t HelpNumber) {
    std::string line;
    line.reserve(File.size() + CheckCode.size() + Description.size() + 32);
    line += '@';
    line += std::to_string(Category);
    line += ";;";
    line += File;
    line += ';';
    line += CheckCode;
    line += ';';
    std::string description;
    description.reserve(Description.size());
    for (char c : Description)
        if (c != ';') description += c;
    AppendTail(line, description, Line, HelpNumber);
    return line;
}

// The empty element, file and code fields and the two zeros give the message the same layout as a
// finding, so ReadIssue reads it as category 0 with the message as its text.
std::string ErrorLine(std::string_view Message) {
    std::string line = "@0;;;;";
    line += Message;
    line += ";0;0";
    return line;
}

namespace {

constexpr std::string_view kModuleLoadingErrorPrefix = "Error loading module ";
constexpr std::string_view kModuleLoadingErrorBreak = ".\r\n";
constexpr std::string_view kModuleLoadingErrorAdvice = "Check that the file format is ANSI or UTF8.";

} // namespace

std::string ModuleLoadingErrorText(std::string_view ModuleName) {
    std::string text(kModuleLoadingErrorPrefix);
    text += ModuleName;
    text += kModuleLoadingErrorBreak;
    text += kModuleLoadingErrorAdvice;
    return text;
}

std::string StatusTextAsOneLine(std::string_view Text) {
    const std::size_t tail = kModuleLoadingErrorBreak.size() + kModuleLoadingErrorAdvice.size();
    // The length test comes first: it keeps Text.size() - tail from wrapping below zero and the
    // prefix from overlapping the tail.
    if (Text.size() < kModuleLoadingErrorPrefix.size() + tail ||
        !Text.starts_with(kModuleLoadingErrorPrefix) || !Text.ends_with(kModuleLoadingErrorAdvice) ||
        Text.substr(Text.size() - tail, kModuleLoadingErrorBreak.size()) != kModuleLoadingErrorBreak)
        return std::string(Text);
    // Only the break in front of the advice is replaced. For module Foo the result begins "Error
    // loading module Foo. Check that"; a line break within the module name would stay.
    std::string line(Text.substr(0, Text.size() - tail));
    line += ". ";
    line += kModuleLoadingErrorAdvice;
    return line;
}

std::string EndLine(std::int32_t NumReportedIssues) {
    std::string line(kEndLinePrefix);
    line += std::to_string(NumReportedIssues);
    return line;
}

std::string SyntaxErrorLine(std::string_view File, std::string_view Text, std::int32_t Line,
                            std::string_view CompilerName) {
    std::string line = "@0;;";
    line += File;
    line += ";;";
    line += Text;
    line += ';';
    line += std::to_string(Line);
    // ReadSyntaxErrorLine looks for this exact ";0 for " to find where the line number ends, so
    // the two must change together.
    line += ";0 for ";
    line += CompilerName;
    return line;
}

bool IsProgressLine(std::string_view Line) {
    for (const std::string_view header : kProgressHeaders)
        if (Line.starts_with(header)) return true;
    return false;
}

TMessageLine ReadMessageLine(std::string_view Line) {
    TMessageLine result;
    ReadMessageLine(Line, result);
    return result;
}

// Result may hold the previous line's values, so each field is reset before the prefix decides
// which ones are filled.
void ReadMessageLine(std::string_view Line, TMessageLine& Result) {
    // As a new TMessageLine, keeping the texts' storage.
    Result.Kind = TMessageLine::TKind::Status;
    Result.Category = 0;
    Result.Element.clear();
    Result.File.clear();
    Result.Code.clear();
    Result.Text.clear();
    Result.Line = 0;
    Result.HelpNumber = 0;
    Result.IssueCount.reset();
    if (Line.starts_with('@')) {
        ReadIssue(Line, Result);
    } else if (Line.starts_with(kStatisticsPrefix)) {
        Result.Kind = TMessageLine::TKind::Statistics;
        Result.Text = Line.substr(kStatisticsPrefix.size());
    } else if (Line.starts_with(kEndLinePrefix)) {
        Result.Kind = TMessageLine::TKind::End;
        std::int32_t count = 0;
        // The count is set only after a full parse, so "#" alone leaves IssueCount empty, which a
        // host can tell from the 0 of "#0".
        if (ParseInt(Line.substr(kEndLinePrefix.size()), count)) Result.IssueCount = count;
    } else if (Line == kBusyLine) {
        Result.Kind = TMessageLine::TKind::Busy;
        Result.Text = Line;
    } else {
        Result.Kind = IsProgressLine(Line) ? TMessageLine::TKind::Progress : TMessageLine::TKind::Status;
        Result.Text = Line;
    }
}

std::optional<TSyntaxErrorLine> ReadSyntaxErrorLine(std::string_view Line) {
    if (!Line.starts_with("@0;")) return std::nullopt;
    const std::size_t textStart = Line.find(kSyntaxErrorText);
    // A start below 6 would make textStart - 6 wrap round to a huge length.
    if (textStart == std::string_view::npos || textStart < 6) return std::nullopt;
    TSyntaxErrorLine result;
    // The file stands between "@0;;" and ";;" in front of the text.
    result.File.assign(Line.substr(4, textStart - 6));
    // The token in the text may itself hold ";" (a string literal): the line is found from the end.
    std::string_view rest = Line.substr(textStart);
    const std::size_t tail = rest.rfind(";0 for ");
    if (tail != std::string_view::npos) rest = rest.substr(0, tail);
    const std::size_t lineMark = rest.rfind(';');
    if (lineMark == std::string_view::npos) {
        result.Text.assign(rest);
        return result;
    }
    result.Line = std::max<std::int64_t>(0, LeadingNumber(rest.substr(lineMark + 1)));
    result.Text.assign(rest.substr(0, lineMark));
    return result;
}

} // namespace rux
