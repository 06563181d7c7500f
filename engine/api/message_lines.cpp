#include "engine/api/message_lines.h"

namespace rux {

namespace {

void AppendTail(std::string& line, std::string_view Description, std::int32_t Line, std::int32_t HelpNumber) {
    line += Description;
    line += ';';
    line += std::to_string(Line);
    line += ';';
    line += std::to_string(HelpNumber);
}

} // namespace

std::string ElementIssueLine(std::uint8_t Category, std::string_view Element, std::string_view File,
                             std::string_view CheckCode, std::string_view Description, std::int32_t Line,
                             std::int32_t HelpNumber) {
    std::string line = "@";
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
    std::string line = "@";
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

std::string ErrorLine(std::string_view Message) {
    std::string line = "@0;;;;";
    line += Message;
    line += ";0;0";
    return line;
}

std::string EndLine(std::int32_t NumReportedIssues) {
    std::string line(kEndLinePrefix);
    line += std::to_string(NumReportedIssues);
    return line;
}

} // namespace rux
