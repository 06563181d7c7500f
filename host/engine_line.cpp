/*
 * Turns one text line of the engine into a record and a finding back into text for a person. The
 * start of the line decides its kind, and only "@" lines are cut into fields. Parsing does not
 * fail: numbers that cannot be read fall back to zero or to no value, and a line of no known form
 * becomes a status whose text is the whole line.
 */
#include "host/engine_line.h"

#include <array>
#include <charconv>

namespace rux {

namespace {

// The progress headers of a run; any other plain text is a message that the user must see.
constexpr std::array<std::string_view, 8> kProgressHeaders{
    "Parsing main module: ",  "Parsing unit interface: ",        "Parsing unit implementation: ",
    "Parsing form file: ",    "Preparing for reports..",         "Analyzing expressions",
    "Processing expression ", "Processing constant expression ",
};

// True only when the whole text is a number: "12x" and "" are refused. Value may have been written
// even when the result is false, as with "12x", so callers that go on must reset it.
bool ParseInt(std::string_view Text, std::int32_t& Value) {
    if (Text.empty()) return false;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return error == std::errc() && end == Text.data() + Text.size();
}

// Returns the text before the next ";" and moves Rest behind it. Without a ";" the field is all
// that remains and Rest becomes empty, so further cuts give empty fields.
std::string_view CutField(std::string_view& Rest) {
    const std::size_t semicolon = Rest.find(';');
    const std::string_view field = Rest.substr(0, semicolon);
    Rest = semicolon == std::string_view::npos ? std::string_view() : Rest.substr(semicolon + 1);
    return field;
}

void ParseIssue(std::string_view Line, TEngineLine& Result) {
    std::string_view rest = Line.substr(1);
    std::int32_t category = 0;
    ParseInt(CutField(rest), category);
    // A category outside 0 to 255 would wrap in the byte, 257 to 1 for instance; it becomes 0
    // instead, which makes the line an error.
    Result.Category = static_cast<std::uint8_t>(category < 0 || category > 255 ? 0 : category);
    Result.Kind = Result.Category == 0 ? TEngineLine::TKind::Error : TEngineLine::TKind::Finding;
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
    // The line number may already be set when the help number turns out unreadable, so both are
    // cleared.
    Result.Line = 0;
    Result.HelpNumber = 0;
    Result.Text = rest;
}

} // namespace

TEngineLine ParseEngineLine(std::string_view Line) {
    TEngineLine result;
    if (Line.starts_with('@')) {
        ParseIssue(Line, result);
    } else if (Line.starts_with("===")) {
        result.Kind = TEngineLine::TKind::Statistics;
        result.Text = Line.substr(3);
    } else if (Line.starts_with('#')) {
        result.Kind = TEngineLine::TKind::End;
        std::int32_t count = 0;
        // "#12" gives 12; "#" alone leaves the count without a value, which differs from a count
        // of 0.
        if (ParseInt(Line.substr(1), count)) result.IssueCount = count;
    } else if (Line == "Busy") {
        result.Kind = TEngineLine::TKind::Busy;
        result.Text = Line;
    } else {
        result.Kind = TEngineLine::TKind::Status;
        for (std::string_view header : kProgressHeaders)
            if (Line.starts_with(header)) result.Kind = TEngineLine::TKind::Progress;
        result.Text = Line;
    }
    return result;
}

// The path shown is the File passed in, not Finding.File, so the caller chooses its form.
std::string FindingText(const TEngineLine& Finding, std::string_view File) {
    std::string text(File);
    text += ':';
    text += std::to_string(Finding.Line);
    text += ": ";
    text += Finding.Code;
    text += ' ';
    text += Finding.Text;
    if (!Finding.Element.empty()) {
        text += " [";
        text += Finding.Element;
        text += ']';
    }
    return text;
}

} // namespace rux
