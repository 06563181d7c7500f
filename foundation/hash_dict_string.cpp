// Torvane.HashDictString.
#include "foundation/hash_dict_string.h"

namespace rux {

THashStringDictionary::THashStringDictionary(bool IsCaseSensitive, std::int64_t NumBins)
    : TAbstractDictionary(NumBins), FCaseSensitive(IsCaseSensitive) {}

THashStringDictionary::~THashStringDictionary() {
    ReleaseOwnedData();
}

THashNode* THashStringDictionary::InsertHashed(std::string_view Key, std::uint32_t Hash, void* Data) {
    THashNode* N = FPool.Allocate();
    try {
        N->FKey.assign(Key.data(), Key.size());
    } catch (...) {
        FPool.Release(N);
        throw;
    }
    InsertNode(N, Data, Hash);
    return N;
}

void THashStringDictionary::Delete(std::string_view Key) {
    const std::uint32_t Hash = HashOf(Key);
    const std::uint32_t BinIndex = Hash % FNumBins;
    TBaseNode* Prev = nullptr;
    for (TBaseNode* N = FBins[BinIndex]; N; Prev = N, N = N->NextNode()) {
        auto* H = static_cast<THashNode*>(N);
        if (H->Hash() == Hash && KeysEqual(H->FKey, Key)) {
            RemoveNode(BinIndex, Prev, N);
            return;
        }
    }
}

void THashStringDictionary::DeleteEntry(std::uint32_t Hash, const void* Data) {
    const std::uint32_t BinIndex = Hash % FNumBins;
    TBaseNode* Prev = nullptr;
    for (TBaseNode* N = FBins[BinIndex]; N; Prev = N, N = N->NextNode())
        if (N->Data() == Data && N->Hash() == Hash) {
            RemoveNode(BinIndex, Prev, N);
            return;
        }
}

std::uint32_t THashStringDictionary::CustomHashOf(std::string_view Key) const {
    return FCaseSensitive ? FPrimHashFunc(Key) : FPrimHashFunc(AsciiUpperCase(Key));
}

void THashStringDictionary::SetCaseSensitive(bool Value) {
    FCaseSensitive = Value;
    RehashKeys();
}

void THashStringDictionary::SetPrimHashFunc(TPrimHashFunc Value) {
    FPrimHashFunc = Value ? Value : &PrimStringHash;
    RehashKeys();
}

void THashStringDictionary::RehashKeys() {
    // Entries placed under the old rule would sit in bins that lookups under the new one never
    // visit: hash them afresh and move them, keeping the bin count.
    for (std::uint32_t b = 0; b < FNumBins; ++b)
        for (TBaseNode* N = FBins[b]; N; N = N->NextNode())
            SetNodeHash(N, HashOf(static_cast<THashNode*>(N)->FKey));
    if (FNumItems > 0) Rehash(FNumBins);
}

} // namespace rux
