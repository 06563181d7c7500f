#include "engine/model/loc_list.h"

#include <algorithm>

namespace rux {

// The initial room is taken at the first entry: most lists of a run's code structures stay empty.
TLocList::TLocList(int initialSize, int delta)
    : FDelta(std::max(delta, 1)), FInitialSize(std::max(initialSize, 0)) {}

// Starts with the creator's initial room, then grows by its step, or by half the length for long
// lists, so that appending stays linear.
void TLocList::AddLocation(TLoc loc) {
    const std::size_t cap = FList.capacity();
    if (cap == 0 && FInitialSize > 0)
        FList.reserve(static_cast<std::size_t>(FInitialSize));
    else if (FList.size() == cap)
        FList.reserve(cap + std::max<std::size_t>(static_cast<std::size_t>(FDelta), cap / 2));
    FList.push_back(loc);
}

// A list within its initial room keeps it (the code structures empty their lists several times a
// run); a longer one gives its growth back and keeps the initial room.
void TLocList::Clear() {
    if (FList.capacity() <= static_cast<std::size_t>(FInitialSize)) {
        FList.clear();
        return;
    }
    std::vector<TLoc> fresh;
    fresh.reserve(static_cast<std::size_t>(FInitialSize));
    FList.swap(fresh);
}

void TLocList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    FList.erase(FList.begin() + index);
}

void TLocList::DeleteLast() {
    if (!FList.empty()) FList.pop_back();
}

bool TLocList::ExistsLocation(TLoc loc) const {
    return std::find(FList.rbegin(), FList.rend(), loc) != FList.rend();
}

int TLocList::IndexOf(TLoc loc) const {
    for (int i = 0; i < Count(); ++i) {
        const TLoc l = GetItem(i);
        if (l.GetModule() == loc.GetModule() && l.GetLine() == loc.GetLine()) return i;
    }
    return -1;
}

void TLocList::RemoveUndefined() {
    std::erase_if(FList, [](TLoc l) { return l.GetModule() == -1; });
}

} // namespace rux
