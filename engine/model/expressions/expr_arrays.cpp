#include "engine/model/expressions/expr_arrays.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "foundation/exceptions.h"

namespace rux {

TExprArrays& TExprArrays::operator=(const TExprArrays& Other) {
    if (this != &Other) AssignSlice(Other, 0, Other.Count());
    return *this;
}

void TExprArrays::Allocate(std::size_t Count) {
    if (Count > std::numeric_limits<std::uint32_t>::max()) throw ERuxError("Expression too long");
    if (Count <= kInlinePositions) {
        FHeap.reset();
        FCapacity = kInlinePositions;
    } else {
        FHeap = std::make_unique_for_overwrite<std::byte[]>(Count * kBytesPerPosition);
        FCapacity = static_cast<std::uint32_t>(Count);
    }
    FCount = static_cast<std::uint32_t>(Count);
}

void TExprArrays::Reset(std::size_t Count) {
    Allocate(Count);
    // Nil, key 0 and etNone are all zero bytes, so the whole block is cleared at once, room to spare
    // included (a fixed size when the positions lie inside the object).
    static_assert(TExprToken::etNone == TExprToken{});
    if (FHeap)
        std::memset(FHeap.get(), 0, std::size_t{FCapacity} * kBytesPerPosition);
    else
        std::memset(FInline, 0, sizeof FInline);
}

void TExprArrays::AssignSlice(const TExprArrays& Source, std::size_t From, std::size_t To) {
    assert(&Source != this && From <= To && To <= Source.Count());
    const std::size_t n = To - From;
    const auto from = static_cast<std::ptrdiff_t>(From);
    Allocate(n);
    std::copy_n(Source.RawObjects().begin() + from, n, At<TAbsElement*>(0));
    std::copy_n(Source.RawKeys().begin() + from, n, At<std::int32_t>(KeysOffset(0)));
    std::copy_n(Source.ProcessedKeys().begin() + from, n, At<std::int32_t>(KeysOffset(1)));
    std::copy_n(Source.RawTokens().begin() + from, n, At<TExprToken>(TokensOffset(0)));
    std::copy_n(Source.ProcessedTokens().begin() + from, n, At<TExprToken>(TokensOffset(1)));
}

void TExprArrays::Truncate(std::size_t Count) {
    assert(Count <= FCount);
    // The arrays keep their places in the block: only the count shrinks.
    FCount = static_cast<std::uint32_t>(std::min<std::size_t>(Count, FCount));
}

void TExprArrays::CopyRawToProcessed() {
    std::ranges::copy(RawKeys(), ProcessedKeys().begin());
    std::ranges::copy(RawTokens(), ProcessedTokens().begin());
}

} // namespace rux
