// Torvane.HashDictNumeric: the hash dictionary with unsigned 32-bit keys; bin = Key mod NumBins.
#pragma once

#include "foundation/hash_dict_base.h"

#include <cstdint>

namespace rux {

class THashNumericNode : public TBaseNode {
public:
    std::uint32_t Key() const { return Hash(); }

private:
    friend class TNodePool<THashNumericNode>;
    void Reset() noexcept {}
};

class THashDictionaryNumeric final : public TAbstractDictionary {
public:
    explicit THashDictionaryNumeric(std::int64_t NumBins) : TAbstractDictionary(NumBins) {}
    ~THashDictionaryNumeric() override { ReleaseOwnedData(); }

    // Inserts another entry also when Key is present, as the string dictionary does.
    void AddUnique(std::uint32_t Key, void* Data) { InsertNode(FPool.Allocate(), Data, Key); }
    THashNumericNode* GetHashNode(std::uint32_t Key) const {
        for (TBaseNode* N = FBins[Key % FNumBins]; N; N = N->NextNode())
            if (N->Hash() == Key) return static_cast<THashNumericNode*>(N);
        return nullptr;
    }
    bool ExistsKey(std::uint32_t Key) const { return GetHashNode(Key) != nullptr; }
    bool GetData(std::uint32_t Key, void*& Data) const {
        const THashNumericNode* N = GetHashNode(Key);
        Data = N ? N->Data() : nullptr;
        return N != nullptr;
    }
    void Delete(std::uint32_t Key) {
        const std::uint32_t BinIndex = Key % FNumBins;
        TBaseNode* Prev = nullptr;
        for (TBaseNode* N = FBins[BinIndex]; N; Prev = N, N = N->NextNode())
            if (N->Hash() == Key) {
                RemoveNode(BinIndex, Prev, N);
                return;
            }
    }

protected:
    void ReleaseNode(TBaseNode* Node) noexcept override {
        FPool.Release(static_cast<THashNumericNode*>(Node));
    }

private:
    TNodePool<THashNumericNode> FPool;
};

} // namespace rux
