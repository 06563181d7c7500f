// CompactNilEntries (unit GList): the code-path analysis removes the entries it has emptied in one go.
#pragma once

#include <algorithm>

namespace rux {

// Removes every null entry of a list of pointers, keeping the order of the others.
template <typename TList> void CompactNilEntries(TList& List) {
    List.erase(std::remove(List.begin(), List.end(), nullptr), List.end());
}

} // namespace rux
