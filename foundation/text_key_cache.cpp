#include "foundation/text_key_cache.h"

#include <memory>

#include "foundation/string_table.h"

namespace rux {

namespace {

// Owns the thread's slots; reached only when the cache is made or renewed. When the thread ends, the
// record of ThreadTextKeys forgets the slots.
struct TTextKeyCache {
    std::unique_ptr<TTextKeySlot[]> Slots;
    ~TTextKeyCache() { text_key_cache_detail::tThreadSlots.Slots = nullptr; }
};

thread_local TTextKeyCache GTextKeyCache;

} // namespace

constinit thread_local text_key_cache_detail::TThreadSlots text_key_cache_detail::tThreadSlots{};

TTextKeySlot* text_key_cache_detail::RenewThreadTextKeys(std::uint64_t Generation) {
    TTextKeyCache& cache = GTextKeyCache;
    if (!cache.Slots) {
        cache.Slots = std::make_unique<TTextKeySlot[]>(kSlots);
    } else if (tThreadSlots.Generation != Generation) {
        for (std::size_t i = 0; i < kSlots; ++i)
            cache.Slots[i].Length = 0;
    }
    tThreadSlots.Generation = Generation;
    tThreadSlots.Slots = cache.Slots.get();
    return cache.Slots.get();
}

TTextKeySlot* text_key_cache_detail::FillTextSlot(TTextKeySlot& Slot, std::uint64_t W0, std::uint64_t W1,
                                                  std::string_view Text) {
    const std::int32_t key = InternText(Text);
    Slot.Words[0] = W0;
    Slot.Words[1] = W1;
    Slot.Key = key;
    Slot.Length = static_cast<std::uint8_t>(Text.size());
    Slot.Tag = 0;
    return &Slot;
}

} // namespace rux
