// Torvane.HashDictString: the hash dictionary with text keys, compared exactly or ignoring the case of
// the ASCII letters only (non-ASCII letters keep their case). Lookups take a string_view and never
// allocate with the standard hash. Add does not refuse a key that is present: it inserts another entry.
#pragma once

#include "foundation/ascii_case.h"
#include "foundation/hash_dict_base.h"
#include "foundation/hash_funcs.h"

#include <string>
#include <string_view>

namespace rux {

class THashNode : public TBaseNode {
public:
    const std::string& Key() const { return FKey; }

private:
    friend class THashStringDictionary;
    friend class TNodePool<THashNode>;
    void Reset() noexcept { FKey.clear(); }
    std::string FKey;
};

class THashStringDictionary final : public TAbstractDictionary {
public:
    THashStringDictionary(bool IsCaseSensitive, std::int64_t NumBins);
    ~THashStringDictionary() override;

    void Add(std::string_view Key, void* Data) { InsertHashed(Key, HashOf(Key), Data); }
    // The same as Add: callers that need one entry per key test with ExistsKey or GetData first.
    void AddUnique(std::string_view Key, void* Data) { Add(Key, Data); }
    bool ExistsKey(std::string_view Key) const { return GetHashNode(Key) != nullptr; }
    bool GetData(std::string_view Key, void*& Data) const {
        const THashNode* N = GetHashNode(Key);
        Data = N ? N->Data() : nullptr;
        return N != nullptr;
    }
    // The entry's node, or nullptr; a node stays valid until its entry is deleted or the dictionary
    // cleared.
    THashNode* GetHashNode(std::string_view Key) const { return FindHashed(Key, HashOf(Key)); }
    // Removes the entry that a lookup would find; nothing when the key is absent. Bins never shrink.
    void Delete(std::string_view Key);
    // Removes the entry of the key of primary hash Hash whose data is Data (of several equal keys, that
    // one); nothing when there is none.
    void DeleteEntry(std::uint32_t Hash, const void* Data);

    bool CaseSensitive() const { return FCaseSensitive; }
    // Switches the key comparison and the bin function together; present entries move to the bins
    // of the new rule.
    void SetCaseSensitive(bool Value);
    TPrimHashFunc PrimHashFunc() const { return FPrimHashFunc; }
    void SetPrimHashFunc(TPrimHashFunc Value);

    // The primary hash that places Key under this dictionary's case rule; with FindHashed and
    // InsertHashed a caller hashes a key once for a lookup followed by an insertion.
    std::uint32_t HashOf(std::string_view Key) const {
        if (FPrimHashFunc == &PrimStringHash)
            return FCaseSensitive ? PrimStringHash(Key) : PrimStringHashAsciiUpper(Key);
        return CustomHashOf(Key);
    }
    bool KeysEqual(std::string_view A, std::string_view B) const {
        return FCaseSensitive ? A == B : SameTextAscii(A, B);
    }
    THashNode* FindHashed(std::string_view Key, std::uint32_t Hash) const {
        for (TBaseNode* N = FBins[Hash % FNumBins]; N; N = N->NextNode()) {
            auto* H = static_cast<THashNode*>(N);
            if (H->Hash() == Hash && KeysEqual(H->FKey, Key)) return H;
        }
        return nullptr;
    }
    THashNode* InsertHashed(std::string_view Key, std::uint32_t Hash, void* Data);

protected:
    void ReleaseNode(TBaseNode* Node) noexcept override { FPool.Release(static_cast<THashNode*>(Node)); }

private:
    std::uint32_t CustomHashOf(std::string_view Key) const;
    void RehashKeys();

    bool FCaseSensitive;
    TPrimHashFunc FPrimHashFunc = &PrimStringHash;
    TNodePool<THashNode> FPool;
};

} // namespace rux
