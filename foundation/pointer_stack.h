// TPointerStack (unit Torvane.Stacks): an unbounded stack of pointer-sized values on a growable list;
// the conditional-compilation handler and the run's structure stack use it. Reads outside the used
// entries raise EListError, as the list underneath does.
#pragma once

#include "foundation/exceptions.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace rux {

class TPointerStack {
public:
    bool AnyItems() const { return !FItems.empty(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    void Clear() { FItems.clear(); }

    void Push(void* P) { FItems.push_back(P); }
    void PushIfNew(void* P) {
        if (std::find(FItems.begin(), FItems.end(), P) == FItems.end()) Push(P);
    }
    void* Pop() {
        void* P = PeekTop();
        FItems.pop_back();
        return P;
    }
    void PopElem() { Pop(); }
    // Removes the entries Index .. Count-1 (Index in 0 .. Count).
    void PopDowntoIndex(std::int32_t Index) {
        if (Index < 0 || Index > Count()) IndexError(Index);
        FItems.resize(static_cast<std::size_t>(Index));
    }
    // The entry at Index (0 = bottom).
    void* Peek(std::int32_t Index) const {
        if (Index < 0 || Index >= Count()) IndexError(Index);
        return FItems[static_cast<std::size_t>(Index)];
    }
    void* PeekTop() const { return Peek(Count() - 1); }
    // The entry just below the top.
    void* PeekBelowTop() const { return Peek(Count() - 2); }
    void PokeTop(void* P) {
        if (FItems.empty()) IndexError(-1);
        FItems.back() = P;
    }

private:
    [[noreturn]] static void IndexError(std::int32_t Index) {
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    }

    std::vector<void*> FItems;
};

} // namespace rux
