// The entries of one reference list: a growable array of TRef, as a vector would hold them, whose block
// comes from the heap or, for the lists of a run's elements, from the run's TRefBlockArena. Which of the
// two a block came from travels with the block; whether new blocks may come from the arena belongs to
// the list (an element's list keeps it through every assignment).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/model/references/reference.h"

namespace rux {

class TRefEntries {
public:
    TRefEntries() = default;
    explicit TRefEntries(bool UseRunArena) : FUseRunArena(UseRunArena) {}
    // A block of the run's arena is left to the arena, which frees it with its chunk.
    ~TRefEntries() {
        if (!FInRunArena) ::operator delete(FData);
    }
    TRefEntries(const TRefEntries& Other);
    TRefEntries(TRefEntries&& Other) noexcept;
    TRefEntries& operator=(const TRefEntries& Other);
    TRefEntries& operator=(TRefEntries&& Other) noexcept;

    std::size_t size() const { return FCount; }
    std::size_t capacity() const { return FCapacity; }
    bool empty() const { return FCount == 0; }
    TRef* data() { return FData; }
    const TRef* data() const { return FData; }
    TRef* begin() { return FData; }
    TRef* end() { return FData + FCount; }
    const TRef* begin() const { return FData; }
    const TRef* end() const { return FData + FCount; }
    TRef& operator[](std::size_t I) { return FData[I]; }
    const TRef& operator[](std::size_t I) const { return FData[I]; }
    TRef& back() { return FData[FCount - 1]; }

    // Room for at least N entries (never shrinks).
    void reserve(std::size_t N);
    // The caller makes room first (reserve): these never grow the block.
    TRef& emplace_back_unchecked() {
        FData[FCount] = TRef{};
        return FData[FCount++];
    }
    void push_back_unchecked(const TRef& R) { FData[FCount++] = R; }
    void insert_unchecked(std::size_t Pos, const TRef& R);
    void erase(std::size_t Pos);
    void pop_back() { --FCount; }
    // Keeps the first N entries (N <= size()).
    void truncate(std::size_t N) { FCount = static_cast<std::uint32_t>(N); }
    // Cuts the block to the entries.
    void shrink_to_fit();
    // Frees the block.
    void release();
    void assign(const TRef* First, std::size_t N);

    friend bool operator==(const TRefEntries& A, const TRefEntries& B);

private:
    void Reallocate(std::size_t Capacity);
    void ReleaseBlock() noexcept;

    TRef* FData = nullptr;
    std::uint32_t FCount = 0;
    std::uint32_t FCapacity = 0;
    bool FUseRunArena = false;
    bool FInRunArena = false; // FData came from the run's arena
};

} // namespace rux
