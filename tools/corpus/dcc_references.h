// The unit files a .dproj lists: the Include attribute of every <DCCReference> element, read with a
// plain text scan (the corpus runner only needs the paths, not a full reading of the project file).
#pragma once

#include <string_view>
#include <vector>

namespace rux {

// Include="..." of every <DCCReference, in file order, as views into Text.
std::vector<std::string_view> DccReferenceIncludes(std::string_view Text);

} // namespace rux
