// One message line of the engine as a host reads it: a finding, an error, the statistics, the end of the
// run, "Busy", a progress text or another status text (the message of a failure).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rux {

struct TEngineLine {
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

TEngineLine ParseEngineLine(std::string_view Line);

// "file:line: CODE text [element]" (the element part only when there is one).
std::string FindingText(const TEngineLine& Finding, std::string_view File);

} // namespace rux
