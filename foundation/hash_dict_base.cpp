// Torvane.HashDictBase: bins, growth, iteration and removal shared by every kind of key.
#include "foundation/hash_dict_base.h"

#include "foundation/exceptions.h"

#include <array>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rux {

namespace {

constexpr std::array<std::uint32_t, 15> BinLadder = {53,    97,    193,   389,   769,    1543,   3079,  6151,
                                                     12289, 24593, 49157, 98317, 196613, 393241, 786433};

} // namespace

TAbstractDictionary::TAbstractDictionary(std::int64_t NumBins) {
    // A bin index is taken modulo the count, so a dictionary has at least one bin.
    if (NumBins < 1 || NumBins > 0x7FFFFFFF)
        throw EInternalError("A hash dictionary needs between 1 and 2147483647 bins, not " +
                             std::to_string(NumBins));
    Rehash(static_cast<std::uint32_t>(NumBins));
}

void TAbstractDictionary::SetOwnsObjects(bool Value, TObjectDeleter Deleter) {
    if (Deleter) FDeleter = Deleter;
    if (Value && !FDeleter) throw EInternalError("An owning hash dictionary needs a deleter for its objects");
    FOwnsObjects = Value;
}

std::uint32_t TAbstractDictionary::NextBinCountFrom(std::uint32_t Current) {
    for (std::uint32_t Rung : BinLadder)
        if (Current < Rung) return Rung;
    return 2 * Current + 1;
}

namespace {

// Maps the pages of a large fresh array in one call instead of one fault each, when the system can.
// The bins of a big dictionary are hit all over by even a few hundred entries, so every page is
// touched anyway; a lookup that touches one first would take a read fault and then a write fault.
void PopulateWritable(void* Block, std::size_t Bytes) noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (page == 0 || Bytes < 16 * page) return;
    const auto start = (reinterpret_cast<std::uintptr_t>(Block) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(Block) + Bytes) & ~(page - 1);
    // Only a hint: where it fails, the pages are faulted in as they are touched.
    if (end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)Block;
    (void)Bytes;
#endif
}

} // namespace

TAbstractDictionary::TBinArray TAbstractDictionary::NewBinArray(std::uint32_t Count) {
    // All bits zero is the null pointer on every platform this builds for. A large array comes as
    // fresh zero pages from calloc, which then need no clearing.
    // NOLINTNEXTLINE(bugprone-sizeof-expression): a bin is a pointer
    constexpr std::size_t kBinBytes = sizeof(TBaseNode*);
    auto* Bins = static_cast<TBaseNode**>(std::calloc(Count, kBinBytes));
    if (!Bins) throw std::bad_alloc();
    PopulateWritable(Bins, std::size_t{Count} * kBinBytes);
    return TBinArray(Bins);
}

void TAbstractDictionary::Rehash(std::uint32_t NewCount) {
    TBinArray NewBins = NewBinArray(NewCount); // all empty
    auto OldBins = std::move(FBins);
    const std::uint32_t OldCount = FNumBins;
    FBins = std::move(NewBins);
    FNumBins = NewCount;
    for (std::uint32_t b = 0; b < OldCount; ++b) {
        TBaseNode* N = OldBins[b];
        while (N) {
            TBaseNode* Next = N->FNextNode;
            TBaseNode*& Head = FBins[N->FHash % NewCount];
            N->FNextNode = Head;
            Head = N;
            N = Next;
        }
    }
}

void TAbstractDictionary::InsertNode(TBaseNode* Node, void* Data, std::uint32_t Hash) {
    Node->FData = Data;
    Node->FHash = Hash;
    Node->FInUse = true;
    TBaseNode*& Head = FBins[Hash % FNumBins];
    Node->FNextNode = Head;
    Head = Node;
    ++FNumItems;
    // (2 * NumItems) div NumBins > 0, without the 32-bit overflow.
    if (2 * static_cast<std::uint64_t>(FNumItems) >= FNumBins) Rehash(NextBinCount());
}

void TAbstractDictionary::RemoveNode(std::uint32_t BinIndex, TBaseNode* Prev, TBaseNode* Node) {
    if (Prev)
        Prev->FNextNode = Node->FNextNode;
    else
        FBins[BinIndex] = Node->FNextNode;
    --FNumItems;
    DisposeNode(Node);
}

void TAbstractDictionary::DisposeNode(TBaseNode* Node) noexcept {
    void* Data = Node->FData;
    Node->FData = nullptr;
    Node->FNextNode = nullptr;
    Node->FInUse = false;
    ReleaseNode(Node);
    if (FOwnsObjects && Data) FDeleter(Data);
}

bool TAbstractDictionary::FreeNode(TBaseNode* Node, void*) {
    if (!Node || !Node->FInUse) return true;
    const std::uint32_t BinIndex = Node->FHash % FNumBins;
    TBaseNode* Prev = nullptr;
    for (TBaseNode* N = FBins[BinIndex]; N; Prev = N, N = N->FNextNode)
        if (N == Node) {
            RemoveNode(BinIndex, Prev, Node);
            return true;
        }
    DisposeNode(Node);
    return true;
}

TBaseNode* TAbstractDictionary::Iterate(const TIterateFunc& Action, void* OtherData) {
    for (std::uint32_t b = 0; b < FNumBins; ++b) {
        TBaseNode* N = FBins[b];
        while (N) {
            TBaseNode* Next = N->FNextNode; // Action may free N
            if (!Action(N, OtherData)) return N;
            N = Next;
        }
    }
    return nullptr;
}

void TAbstractDictionary::Clear() {
    for (std::uint32_t b = 0; b < FNumBins; ++b) {
        TBaseNode* N = FBins[b];
        FBins[b] = nullptr;
        while (N) {
            TBaseNode* Next = N->FNextNode;
            DisposeNode(N);
            N = Next;
        }
    }
    FNumItems = 0;
}

void TAbstractDictionary::ReleaseOwnedData() noexcept {
    if (!FOwnsObjects) return;
    for (std::uint32_t b = 0; b < FNumBins; ++b)
        for (TBaseNode* N = FBins[b]; N; N = N->FNextNode)
            if (N->FData) {
                FDeleter(N->FData);
                N->FData = nullptr;
            }
}

} // namespace rux
