// The use of each uses-clause entry of a module: 0 not used, 1 used from the interface part (entries of
// a contains clause start at 1), 2 used only from the implementation part. The source module creates one
// array per uses clause and keeps it after the parse; the parser and its reference registrator fill it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace rux {

enum TUsesStatus : uint8_t {
    usNotUsed = 0,
    usUsedFromInterface = 1,
    usUsedFromImplementation = 2,
};

class TUsesStatusArray {
public:
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    void Add(uint8_t Status) { FItems.push_back(Status); }
    void Clear() { FItems.clear(); }
    // 0 beyond the end.
    uint8_t Get(int32_t Index) const {
        return Index >= 0 && Index < Count() ? FItems[static_cast<std::size_t>(Index)] : 0;
    }
    // Grows the array when Index lies beyond it.
    void Set(int32_t Index, uint8_t Status) {
        if (Index < 0) return;
        if (Index >= Count()) FItems.resize(static_cast<std::size_t>(Index) + 1, 0);
        FItems[static_cast<std::size_t>(Index)] = Status;
    }

private:
    std::vector<uint8_t> FItems;
};
using IUsesStatusArray = std::shared_ptr<TUsesStatusArray>;

} // namespace rux
