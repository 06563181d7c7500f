// TExprArrays: the five index-aligned arrays of a recorded expression (bound elements, raw and
// processed text keys, raw and processed tokens) kept in one block of storage. A short expression keeps
// them inside the object; a longer one in one heap block. Tens of thousands of expressions and their
// children are made and freed in a run, so one block instead of five vectors saves most of their
// allocations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/model/expressions/expr_token.h"

namespace rux {

using TStringKeyView = std::span<const std::int32_t>;
using TObjectView = std::span<TAbsElement* const>;

class TExprArrays {
public:
    TExprArrays() = default;
    TExprArrays(const TExprArrays& Other) { AssignSlice(Other, 0, Other.Count()); }
    TExprArrays& operator=(const TExprArrays& Other);
    ~TExprArrays() = default;

    std::size_t Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }

    // Count positions, every element nil, every key 0, every token etNone.
    void Reset(std::size_t Count);
    // Positions From .. To - 1 of Source, all five arrays.
    void AssignSlice(const TExprArrays& Source, std::size_t From, std::size_t To);
    // Keeps the first Count positions (Count no more than the present count).
    void Truncate(std::size_t Count);
    // The processed arrays become copies of the raw ones.
    void CopyRawToProcessed();

    std::span<TAbsElement*> RawObjects() { return {At<TAbsElement*>(0), FCount}; }
    TObjectView RawObjects() const { return {At<TAbsElement*>(0), FCount}; }
    std::span<std::int32_t> RawKeys() { return {At<std::int32_t>(KeysOffset(0)), FCount}; }
    TStringKeyView RawKeys() const { return {At<std::int32_t>(KeysOffset(0)), FCount}; }
    std::span<std::int32_t> ProcessedKeys() { return {At<std::int32_t>(KeysOffset(1)), FCount}; }
    TStringKeyView ProcessedKeys() const { return {At<std::int32_t>(KeysOffset(1)), FCount}; }
    std::span<TExprToken> RawTokens() { return {At<TExprToken>(TokensOffset(0)), FCount}; }
    TExprTokenView RawTokens() const { return {At<TExprToken>(TokensOffset(0)), FCount}; }
    std::span<TExprToken> ProcessedTokens() { return {At<TExprToken>(TokensOffset(1)), FCount}; }
    TExprTokenView ProcessedTokens() const { return {At<TExprToken>(TokensOffset(1)), FCount}; }

private:
    // The block holds pointers to elements, not elements.
    static constexpr std::size_t kPointerBytes = sizeof(TAbsElement*); // NOLINT(bugprone-sizeof-expression)
    // Bytes per position: an element pointer, two keys, two tokens.
    static constexpr std::size_t kBytesPerPosition =
        kPointerBytes + 2 * sizeof(std::int32_t) + 2 * sizeof(TExprToken);
    // Positions kept inside the object; most recorded expressions and children are this short.
    static constexpr std::size_t kInlinePositions = 4;

    // A block of C positions holds C element pointers, C raw keys, C processed keys, C raw tokens and
    // C processed tokens, in that order, so that each array is aligned for its type.
    std::size_t KeysOffset(std::size_t Which) const {
        return FCapacity * (kPointerBytes + Which * sizeof(std::int32_t));
    }
    std::size_t TokensOffset(std::size_t Which) const {
        return FCapacity * (kPointerBytes + 2 * sizeof(std::int32_t) + Which * sizeof(TExprToken));
    }
    std::byte* Block() { return FHeap ? FHeap.get() : FInline; }
    const std::byte* Block() const { return FHeap ? FHeap.get() : FInline; }
    template <class T> T* At(std::size_t Offset) { return reinterpret_cast<T*>(Block() + Offset); }
    template <class T> const T* At(std::size_t Offset) const {
        return reinterpret_cast<const T*>(Block() + Offset);
    }
    // Room for Count positions; the contents are left as they are only when the room suffices already.
    void Allocate(std::size_t Count);

    alignas(TAbsElement*) std::byte FInline[kInlinePositions * kBytesPerPosition];
    std::unique_ptr<std::byte[]> FHeap;
    std::uint32_t FCount = 0;
    std::uint32_t FCapacity = kInlinePositions;
};

} // namespace rux
