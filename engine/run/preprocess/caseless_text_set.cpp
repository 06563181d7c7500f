#include "engine/run/preprocess/caseless_text_set.h"

#include <atomic>

#include "foundation/ascii_case.h"
#include "foundation/hash_funcs.h"

namespace rux {
namespace {

bool SameKey(std::string_view Key, std::string_view Text) {
    if (Key.size() != Text.size()) return false;
    for (std::size_t i = 0; i < Key.size(); ++i)
        if (Key[i] != AsciiUpper(Text[i])) return false;
    return true;
}

// The string hash changes little in its low bits between names that differ only at the end
// (DELPHI6, DELPHI7, ...): a slot comes from the high half of a multiplication, which every bit of
// the hash reaches.
std::size_t SlotOf(std::uint32_t Hash, std::size_t Mask) {
    return static_cast<std::size_t>((Hash * 0x9E3779B97F4A7C15ull) >> 32) & Mask;
}

std::atomic<std::uint64_t> gNextContents{1};

std::uint64_t NewContents() {
    return gNextContents.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

std::size_t TCaselessTextSet::Probe(std::string_view Text, std::uint32_t Hash) const {
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t slot = SlotOf(Hash, mask);; slot = (slot + 1) & mask) {
        const std::uint32_t index = FSlots[slot];
        if (index == 0) return slot;
        const TEntry& e = FEntries[index - 1];
        if (e.Hash == Hash && SameKey(e.Key, Text)) return slot;
    }
}

bool TCaselessTextSet::Contains(std::string_view Text) const {
    if (FLive == 0) return false;
    const std::uint32_t index = FSlots[Probe(Text, PrimStringHashAsciiUpper(Text))];
    return index != 0 && FEntries[index - 1].Live;
}

bool TCaselessTextSet::Add(std::string_view Text) {
    // At most half of the slots are taken, so that a probe ends soon on an empty one.
    if ((FUsed + 1) * 2 > FSlots.size()) Grow();
    const std::uint32_t hash = PrimStringHashAsciiUpper(Text);
    const std::size_t slot = Probe(Text, hash);
    if (const std::uint32_t index = FSlots[slot]; index != 0) {
        TEntry& e = FEntries[index - 1];
        if (e.Live) return false;
        e.Live = true;
        ++FLive;
        FContents = NewContents();
        return true;
    }
    if (FEntries.size() <= FUsed) FEntries.emplace_back();
    TEntry& e = FEntries[FUsed];
    e.Key.resize(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i)
        e.Key[i] = AsciiUpper(Text[i]);
    e.Hash = hash;
    e.Live = true;
    FSlots[slot] = static_cast<std::uint32_t>(++FUsed);
    ++FLive;
    FContents = NewContents();
    return true;
}

bool TCaselessTextSet::Remove(std::string_view Text) {
    if (FLive == 0) return false;
    const std::uint32_t index = FSlots[Probe(Text, PrimStringHashAsciiUpper(Text))];
    if (index == 0 || !FEntries[index - 1].Live) return false;
    FEntries[index - 1].Live = false;
    --FLive;
    FContents = NewContents();
    return true;
}

void TCaselessTextSet::Grow() {
    const std::size_t size = FSlots.empty() ? 64 : FSlots.size() * 2;
    FSlots.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < FUsed; ++i) {
        std::size_t slot = SlotOf(FEntries[i].Hash, mask);
        while (FSlots[slot] != 0)
            slot = (slot + 1) & mask;
        FSlots[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

void TCaselessTextSet::Assign(const TCaselessTextSet& Other) {
    if (this == &Other || FContents == Other.FContents) return; // the same texts already
    if (FEntries.size() < Other.FUsed) FEntries.resize(Other.FUsed);
    for (std::size_t i = 0; i < Other.FUsed; ++i) {
        FEntries[i].Key.assign(Other.FEntries[i].Key);
        FEntries[i].Hash = Other.FEntries[i].Hash;
        FEntries[i].Live = Other.FEntries[i].Live;
    }
    FSlots.assign(Other.FSlots.begin(), Other.FSlots.end());
    FUsed = Other.FUsed;
    FLive = Other.FLive;
    FContents = Other.FContents;
}

bool TCaselessTextSet::operator==(const TCaselessTextSet& Other) const {
    if (FLive != Other.FLive) return false;
    if (FContents == Other.FContents) return true;
    for (std::size_t i = 0; i < FUsed; ++i)
        if (FEntries[i].Live && !Other.Contains(FEntries[i].Key)) return false;
    return true;
}

} // namespace rux
