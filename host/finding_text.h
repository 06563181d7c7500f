// How the host shows a finding to a person at a terminal.
#pragma once

#include <string>
#include <string_view>

#include "engine/api/message_lines.h"

namespace rux {

// "file:line: CODE text [element]" (the element part only when there is one).
std::string FindingText(const TMessageLine& Finding, std::string_view File);

} // namespace rux
