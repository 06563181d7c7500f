#include "engine/run/preprocess/caseless_text_set.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace rux {
namespace {

// The texts are read eight bytes at a time: a hash, a comparison and the upper-cased copy each take a
// few instructions per word instead of per byte (symbols and $IF expressions run to tens of bytes).
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// N (at most 8) bytes from P, the rest of the word zero.
std::uint64_t LoadWord(const char* P, std::size_t N) {
    std::uint64_t word = 0;
    std::memcpy(&word, P, N);
    return word;
}

// The word with its ASCII lower-case letters in upper case; every other byte, those beyond ASCII too,
// stays as it is.
std::uint64_t UpperWord(std::uint64_t Word) {
    const std::uint64_t low = Word & (0x7F * kOnes);
    // In each byte the top bit of these sums tells whether the low seven bits reach 'a', and go beyond
    // 'z'; no sum carries into the next byte.
    const std::uint64_t fromA = low + (0x80 - 'a') * kOnes;
    const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t lower = fromA & ~pastZ & ~Word & (0x80 * kOnes);
    return Word ^ (lower >> 2);
}

// The hash of the upper-cased text; texts that differ only in the case of ASCII letters hash alike.
std::uint32_t HashUpper(std::string_view Text) {
    std::uint64_t h = Text.size() * 0x9E3779B97F4A7C15ull;
    const auto mix = [&](std::uint64_t Word) {
        h = (h ^ UpperWord(Word)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    };
    std::size_t i = 0;
    for (; i + 8 <= Text.size(); i += 8)
        mix(LoadWord(Text.data() + i, 8));
    if (i < Text.size()) mix(LoadWord(Text.data() + i, Text.size() - i));
    h *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::uint32_t>(h >> 32);
}

// Key is upper case.
bool SameKey(std::string_view Key, std::string_view Text) {
    if (Key.size() != Text.size()) return false;
    std::size_t i = 0;
    for (; i + 8 <= Text.size(); i += 8)
        if (LoadWord(Key.data() + i, 8) != UpperWord(LoadWord(Text.data() + i, 8))) return false;
    const std::size_t rest = Text.size() - i;
    return rest == 0 || LoadWord(Key.data() + i, rest) == UpperWord(LoadWord(Text.data() + i, rest));
}

// Key = Text upper-cased, in the storage Key has.
void AssignUpper(std::string& Key, std::string_view Text) {
    Key.assign(Text);
    char* out = Key.data();
    for (std::size_t i = 0; i < Key.size(); i += 8) {
        const std::size_t n = std::min<std::size_t>(8, Key.size() - i);
        const std::uint64_t word = UpperWord(LoadWord(out + i, n));
        std::memcpy(out + i, &word, n);
    }
}

// A slot comes from the high half of a multiplication, which every bit of the hash reaches.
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
    const std::uint32_t index = FSlots[Probe(Text, HashUpper(Text))];
    return index != 0 && FEntries[index - 1].Live;
}

bool TCaselessTextSet::Add(std::string_view Text) {
    // At most half of the slots are taken, so that a probe ends soon on an empty one.
    if ((FUsed + 1) * 2 > FSlots.size()) Grow();
    const std::uint32_t hash = HashUpper(Text);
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
    AssignUpper(e.Key, Text);
    e.Hash = hash;
    e.Live = true;
    FSlots[slot] = static_cast<std::uint32_t>(++FUsed);
    ++FLive;
    FContents = NewContents();
    return true;
}

bool TCaselessTextSet::Remove(std::string_view Text) {
    if (FLive == 0) return false;
    const std::uint32_t index = FSlots[Probe(Text, HashUpper(Text))];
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
