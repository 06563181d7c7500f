// A growable array of pointers whose storage comes straight from the operating system as zero pages:
// a page costs nothing until a slot on it is first written, so a large direct-index table of which a run
// touches a small part neither clears nor faults in the rest. Growing keeps the contents and adds zero
// slots. Move-only; the storage is returned to the system when the array is destroyed.
#pragma once

#include <cstddef>

namespace rux {

class TZeroedPointerPages {
public:
    TZeroedPointerPages() = default;
    ~TZeroedPointerPages();
    TZeroedPointerPages(TZeroedPointerPages&& Other) noexcept;
    TZeroedPointerPages& operator=(TZeroedPointerPages&& Other) noexcept;
    TZeroedPointerPages(const TZeroedPointerPages&) = delete;
    TZeroedPointerPages& operator=(const TZeroedPointerPages&) = delete;

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    void* const* data() const { return FSlots; }
    void** data() { return FSlots; }
    void*& operator[](std::size_t I) { return FSlots[I]; }
    void* operator[](std::size_t I) const { return FSlots[I]; }

    // At least N slots; the new ones are null. Never shrinks. Raises std::bad_alloc when the system
    // refuses the memory.
    void GrowTo(std::size_t N);

private:
    void Release() noexcept;

    void** FSlots = nullptr;
    std::size_t FSize = 0;  // slots in use as the array's size
    std::size_t FBytes = 0; // bytes mapped
};

} // namespace rux
