// The prefix tests of the naming checks: a name starts with a prefix when its first characters equal it
// ignoring ASCII case (a shorter name never does).
#pragma once

#include <string_view>

#include "foundation/ascii_case.h"

namespace rux {

inline bool NameStartsWith(std::string_view Name, std::string_view Prefix) {
    return Name.size() >= Prefix.size() && SameTextAscii(Name.substr(0, Prefix.size()), Prefix);
}

} // namespace rux
