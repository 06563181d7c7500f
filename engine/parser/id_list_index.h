// Name-key indexes over the run's identifier lists, so that the parser's searches by module and name
// (unit-qualified names), by name (overload candidates) and by owner (record operators) cost one hash
// look-up instead of a walk over a list that grows with the project. Each index follows its list as it
// grows and answers exactly what the walk in list order would answer; it rebuilds itself when the list
// shrank or an indexed slot no longer holds the element it held. The newest kTail elements are not
// indexed but walked: the parser still completes them (a generic type is renamed to carry its parameter
// count, an operator gets its owner) right after it has added them. A list that starts with the kept
// predefined elements (kept_predefined.h), none of which changed its shape since, copies the index
// of that part, made once for the kept set, instead of making it again.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/model/source_location.h"
#include "engine/parser/position_map.h"

namespace rux {

class TAbsElement;
class TIdList;

class TIdListIndex {
public:
    // The first element of the list, in list order, with the name key that lies in module Module.
    TAbsElement* FirstInModule(const TIdList& List, TModuleIndex Module, int32_t NameKey);
    // Appends every element of the list with the name key, in list order.
    void AllWithKey(const TIdList& List, int32_t NameKey, std::vector<TAbsElement*>& Found);
    // Appends, in list order, every element of the list with the name key whose Owner is one of Owners
    // (nil for elements without an owner; elements that are no base elements have none), so that the
    // look-up of a member name in a class and its ancestors does not visit the namesakes of other
    // classes. Owners may repeat.
    void AllWithKeyOwnedBy(const TIdList& List, int32_t NameKey, std::span<const TAbsElement* const> Owners,
                           std::vector<TAbsElement*>& Found);
    // The last element of the list whose Owner is Owner (nil for none).
    TAbsElement* LastWithOwner(const TIdList& List, const TAbsElement* Owner);

    static constexpr int32_t kTail = 64;

private:
    void Reset();
    void CatchUp(const TIdList& List);
    void TakeKeptPrefix(const TIdList& List);
    void TakeKeptOwnerKeys(const TIdList& List);
    // Indexes the entries before position N that are not indexed yet.
    void IndexUpTo(const TIdList& List, int32_t N);
    void CatchUpOwnerKeys();
    void Rebuild(const TIdList& List);

    static uint64_t ModuleKey(TModuleIndex Module, int32_t NameKey) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(Module)) << 32) | static_cast<uint32_t>(NameKey);
    }
    struct TOwnerKey {
        const TAbsElement* Owner;
        int32_t NameKey;
        bool operator==(const TOwnerKey&) const = default;
    };
    struct TOwnerKeyHash {
        uint64_t operator()(const TOwnerKey& K) const {
            return HashBits(HashBits(reinterpret_cast<uintptr_t>(K.Owner)) ^
                            static_cast<uint32_t>(K.NameKey));
        }
    };
    struct TNumberHash {
        uint64_t operator()(uint64_t K) const { return HashBits(K); }
    };
    struct TPointerHash {
        uint64_t operator()(const TAbsElement* K) const { return HashBits(reinterpret_cast<uintptr_t>(K)); }
    };

    int32_t FIndexed = 0;
    // Position of the first element per (module, key).
    TPositionMap<uint64_t, TNumberHash> FFirstInModule;
    // The positions of the elements per name key, in list order: the last position per key, and per
    // position the one before it with the same key (-1 for none).
    TPositionMap<uint64_t, TNumberHash> FLastByKey;
    std::vector<int32_t> FPrevByKey;
    TPositionMap<const TAbsElement*, TPointerHash> FLastByOwner;
    // Positions of the elements per (owner, name key), in list order.
    // Kept only for lists asked by owner, up to position FOwnerKeyed: the last position per (owner,
    // name key), and per position the one before it with the same pair (-1 for none).
    int32_t FOwnerKeyed = 0;
    // How many of the first positions were taken from the index of the kept elements that the list
    // starts with (0: none), see TakeKeptPrefix.
    int32_t FKeptIndexed = 0;
    TPositionMap<TOwnerKey, TOwnerKeyHash> FLastByOwnerKey;
    std::vector<int32_t> FPrevByOwnerKey;
    std::vector<int32_t> FPositions;
    // The elements indexed so far, to tell whether the list still holds them.
    std::vector<TAbsElement*> FSeen;
};

// The indexes of one run, one per identifier list asked about.
class TIdListIndexes {
public:
    TIdListIndex& Of(const TIdList& List);
    void Clear() { FIndexes.clear(); }

private:
    std::unordered_map<const TIdList*, std::unique_ptr<TIdListIndex>> FIndexes;
};

} // namespace rux
