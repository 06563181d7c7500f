// GSList: the ";" list form of option values (search folders, excluded folders, defines, namespaces):
// entries separated by ";", none after the last. In folder lists an entry may end in "<+>", which takes
// the folder together with its subfolders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rux {

inline constexpr std::string_view kSubfoldersMarker = "<+>";

// Cuts Text at each ";" (CutToken) until nothing is left: entries untrimmed, empty entries kept, a
// trailing ";" yields no empty last entry, the empty text no entry.
std::vector<std::string> SemicolonTextToVector(std::string_view text);
// The entries joined with ";"; no entries give the empty text.
std::string VectorToSemicolonText(const std::vector<std::string>& entries);

} // namespace rux
