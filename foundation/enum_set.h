// EnumSet: a Delphi "set of TEnum" for enumerations whose ordinals are fixed; bit n is the value of
// ordinal n, so that set layouts seen by files or hosts can be written out byte for byte.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace rux {

template <typename E, std::size_t N> class EnumSet {
public:
    constexpr EnumSet() = default;
    EnumSet(std::initializer_list<E> values) {
        for (E v : values)
            Include(v);
    }

    static EnumSet FromBits(std::uint64_t bits) requires(N <= 64) {
        EnumSet s;
        s.FBits = std::bitset<N>(bits);
        return s;
    }
    std::uint64_t ToBits() const requires(N <= 64) { return FBits.to_ullong(); }

    bool Contains(E v) const { return FBits.test(Ord(v)); }
    void Include(E v) { FBits.set(Ord(v)); }
    void Exclude(E v) { FBits.reset(Ord(v)); }
    void Set(E v, bool on) { FBits.set(Ord(v), on); }
    bool Empty() const { return FBits.none(); }
    std::size_t Count() const { return FBits.count(); }
    void Clear() { FBits.reset(); }
    bool ContainsAny(const EnumSet& other) const { return (FBits & other.FBits).any(); }
    bool ContainsAll(const EnumSet& other) const { return (FBits & other.FBits) == other.FBits; }

    // Byte n of the set's memory layout (bit k of byte n is ordinal 8n+k).
    std::uint8_t Byte(std::size_t n) const {
        std::uint8_t b = 0;
        for (std::size_t k = 0; k < 8 && 8 * n + k < N; ++k)
            if (FBits.test(8 * n + k)) b |= static_cast<std::uint8_t>(1u << k);
        return b;
    }

    EnumSet& operator|=(const EnumSet& o) {
        FBits |= o.FBits;
        return *this;
    }
    EnumSet& operator&=(const EnumSet& o) {
        FBits &= o.FBits;
        return *this;
    }
    EnumSet& operator-=(const EnumSet& o) {
        FBits &= ~o.FBits;
        return *this;
    }
    friend EnumSet operator|(EnumSet a, const EnumSet& b) { return a |= b; }
    friend EnumSet operator&(EnumSet a, const EnumSet& b) { return a &= b; }
    friend EnumSet operator-(EnumSet a, const EnumSet& b) { return a -= b; }
    friend bool operator==(const EnumSet& a, const EnumSet& b) { return a.FBits == b.FBits; }

    static constexpr std::size_t Size() { return N; }

private:
    static std::size_t Ord(E v) { return static_cast<std::size_t>(v); }
    std::bitset<N> FBits;
};

} // namespace rux
