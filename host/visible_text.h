// Texts of the analysed code on their way to a terminal. A string literal, a comment or a file name can
// hold control characters, and a terminal takes an escape sequence among them as a command (clear the
// screen, set the title, move the cursor). Every control character but the tab is shown instead as a
// visible escape, "\x1b", whether the output is a terminal or a file that is looked at later.
#pragma once

#include <string>
#include <string_view>

namespace rux {

// Text with every C0 control character (but the tab, and the line feed, alone or after a carriage
// return, when KeepLineFeeds), DEL and every C1 control character (U+0080 to U+009F) written as "\x" and
// two hexadecimal digits.
std::string VisibleText(std::string_view Text, bool KeepLineFeeds = false);

} // namespace rux
