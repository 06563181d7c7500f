// Torvane.HashDictBase: chained hash dictionaries. Every entry is a node at the head of its bin's
// singly linked chain; a dictionary starts with exactly the bins asked for and, when its entries reach
// half the bins, grows to the next count of a fixed ladder of primes. Equal keys may coexist: a lookup
// finds the one nearest the head of the chain, and a growth reverses the order of the entries that
// meet in one new chain. The plain dictionaries are not thread-safe.
#pragma once

#include "foundation/pointer_payload.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace rux {

class TBaseNode {
public:
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    TBaseNode* NextNode() const { return FNextNode; }

    // The primary hash that places the node (a string key's hash, a numeric key itself); kept so that
    // growth needs no rehashing of keys.
    std::uint32_t Hash() const { return FHash; }

protected:
    TBaseNode() = default;

private:
    friend class TAbstractDictionary;
    void* FData = nullptr;
    TBaseNode* FNextNode = nullptr;
    std::uint32_t FHash = 0;
    bool FInUse = false;
};

// Returns true to go on; may free the node it is given.
using TIterateFunc = std::function<bool(TBaseNode* Node, void* OtherData)>;

class TAbstractDictionary {
public:
    explicit TAbstractDictionary(std::int64_t NumBins);
    virtual ~TAbstractDictionary() = default;
    TAbstractDictionary(const TAbstractDictionary&) = delete;
    TAbstractDictionary& operator=(const TAbstractDictionary&) = delete;

    std::uint32_t NumBins() const { return FNumBins; }
    std::uint32_t NumItems() const { return FNumItems; }
    // Head of a bin's chain (nullptr for an empty bin); Index < NumBins.
    TBaseNode* Bin(std::uint32_t Index) const { return FBins[Index]; }

    // When owning, removing an entry frees the object in its Data through the deleter.
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value, TObjectDeleter Deleter = nullptr);

    // Removes every entry; the bin count stays.
    void Clear();
    // Visits the bins in index order, each chain from its head; returns the first node for which
    // Action returned false, nullptr when it never did.
    TBaseNode* Iterate(const TIterateFunc& Action, void* OtherData);
    // The standard removal action: frees the node's Data when owning, then the node; returns true.
    // A node still linked in its chain is unlinked first, so that Iterate(FreeNode) empties the
    // dictionary soundly; freeing a node a second time does nothing.
    bool FreeNode(TBaseNode* Node, void* OtherData);

    // 53, 97, 193 ... 786,433 (the first rung above the current count), then twice plus one.
    std::uint32_t NextBinCount() const { return NextBinCountFrom(FNumBins); }
    static std::uint32_t NextBinCountFrom(std::uint32_t Current);
    // Moves every entry into NewCount new bins, old bins in index order, each chain from its head,
    // each entry to the head of its new chain.
    void Rehash(std::uint32_t NewCount);

protected:
    // Links a new node at the head of its bin and grows when the entries reach half the bins.
    void InsertNode(TBaseNode* Node, void* Data, std::uint32_t Hash);
    // Unlinks Node (whose predecessor in its chain is Prev, nullptr for the head) and frees it.
    void RemoveNode(std::uint32_t BinIndex, TBaseNode* Prev, TBaseNode* Node);
    // Frees an unlinked node and its owned Data.
    void DisposeNode(TBaseNode* Node) noexcept;
    // Returns a node's storage to its dictionary; the Data object is handled before.
    virtual void ReleaseNode(TBaseNode* Node) noexcept = 0;
    // Frees the owned Data objects of all entries; called by the destructors of the concrete classes,
    // which own the nodes.
    void ReleaseOwnedData() noexcept;
    static void SetNodeHash(TBaseNode* Node, std::uint32_t Hash) { Node->FHash = Hash; }

    // Bins come zeroed from calloc: a large array is then fresh zero pages, not cleared a second time.
    struct TFreeBins {
        void operator()(TBaseNode** Bins) const noexcept { std::free(Bins); }
    };
    using TBinArray = std::unique_ptr<TBaseNode*[], TFreeBins>;
    static TBinArray NewBinArray(std::uint32_t Count);

    TBinArray FBins;
    std::uint32_t FNumBins = 0;
    std::uint32_t FNumItems = 0;
    bool FOwnsObjects = false;
    TObjectDeleter FDeleter = nullptr;
};

// Node storage of one dictionary: nodes keep their address for their whole life, and freed nodes are
// reused, so that an insertion rarely allocates.
template <typename TNode> class TNodePool {
public:
    TNode* Allocate() {
        if (!FFree.empty()) {
            TNode* N = FFree.back();
            FFree.pop_back();
            return N;
        }
        TNode* N = &FNodes.emplace_back();
        // Keeps Release free of allocation: every node can be on the free list at once.
        if (FFree.capacity() < FNodes.size()) FFree.reserve(std::max(2 * FFree.capacity(), FNodes.size()));
        return N;
    }
    void Release(TNode* N) noexcept {
        N->Reset();
        FFree.push_back(N);
    }
    void Reset() noexcept {
        FNodes.clear();
        FFree.clear();
    }

private:
    std::deque<TNode> FNodes;
    std::vector<TNode*> FFree;
};

} // namespace rux
