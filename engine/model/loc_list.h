// TLocList (unit PLocList): a growable list of source locations, held through ILocList. Structures keep
// the locations of their branches, the code-structures record the locations of statements of interest.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/model_forward.h"
#include "engine/model/source_location.h"

namespace rux {

class TLocList {
public:
    // The engine's creators use 8 to 64 slots with an equal step.
    explicit TLocList(int initialSize = 8, int delta = 8);

    static ILocList Create(int initialSize = 8, int delta = 8) {
        return std::make_shared<TLocList>(initialSize, delta);
    }

    bool AnyItems() const { return !FList.empty(); }
    int Count() const { return static_cast<int>(FList.size()); }
    int GetCount() const { return Count(); }
    int Capacity() const { return static_cast<int>(FList.capacity()); }
    // Index must lie in 0 .. Count-1.
    TLoc GetItem(int index) const { return FList[static_cast<std::size_t>(index)]; }
    TLoc GetLocation(int index) const { return GetItem(index); }
    TLoc operator[](int index) const { return GetItem(index); }
    void SetLocation(int index, TLoc loc) { FList[static_cast<std::size_t>(index)] = loc; }
    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

    void AddLocation(TLoc loc);
    void Clear();
    void Delete(int index);
    void DeleteLast();
    bool ExistsLocation(TLoc loc) const;
    int IndexOf(TLoc loc) const;
    // Removes every location whose module reads -1, keeping the order of the others.
    void RemoveUndefined();

private:
    std::vector<TLoc> FList; // size() is Count
    int FDelta;
    int FInitialSize;
};

} // namespace rux
