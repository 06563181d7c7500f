// The forms of the message lines that the engine sends to its host. The host reads a line that starts
// with "@" as a finding (categories 1 to 4) or an error (category 0, the run has ended), "#" as the end
// of the run, "===" as the parse statistics and anything else as a status line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rux {

inline constexpr std::string_view kBusyLine = "Busy";
inline constexpr std::string_view kStatisticsPrefix = "===";
inline constexpr std::string_view kEndLinePrefix = "#";
inline constexpr std::string_view kCancelledMessage = "Cancelled by user";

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

} // namespace rux
