#include "foundation/text_key_cache.h"

#include <cstring>
#include <memory>

#include "foundation/string_table.h"

namespace rux {

namespace {

constexpr std::size_t kSlots = 2048;
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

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

TTextKeySlot* CachedTextSlot(TTextKeySlot* Slots, std::string_view Text) {
    const std::size_t size = Text.size();
    // The empty text has length 0, which marks a free slot: it asks the table, as long texts do.
    if (!Slots || size == 0 || size > TTextKeySlot::kMaxLength) return nullptr;
    std::uint64_t words[2] = {0, 0};
    std::memcpy(words, Text.data(), size);
    const std::uint64_t hash = ((words[0] * kMultiplier) ^ words[1]) * kMultiplier;
    TTextKeySlot& slot = Slots[(hash >> 53) & (kSlots - 1)];
    if (slot.Length == size && slot.Words[0] == words[0] && slot.Words[1] == words[1]) return &slot;
    const std::int32_t key = InternText(Text);
    slot.Words[0] = words[0];
    slot.Words[1] = words[1];
    slot.Key = key;
    slot.Length = static_cast<std::uint8_t>(size);
    slot.Tag = 0;
    return &slot;
}

} // namespace rux
