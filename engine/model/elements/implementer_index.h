// TImplementerIndex: which types of the run's type list implement an interface type, so that the
// question "does exactly one type implement it" (asked for every call through an interface method)
// costs a hash look-up instead of a walk over every type of the project. The index follows the list as
// it grows and starts afresh when the list was edited; a type that gains an interface after it was
// indexed (a completed forward declaration, a clone) is reported to the index by the type itself. The
// candidates it keeps per interface are checked against the type's interfaces when asked, so that it
// answers exactly what the walk over the list would answer.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rux {

class TIdList;
class TPascalType;

class TImplementerIndex {
public:
    // Implementer now lists Intf among its interfaces.
    void NoteInterfaceAdded(TPascalType* Implementer, const TPascalType* Intf);
    // Exactly one entry of Types (a type, counted once per entry) lists IntfType among its interfaces;
    // Impl is that type, else nil.
    bool SingleImplementingType(const TPascalType* IntfType, const TIdList& Types, TPascalType*& Impl);

private:
    void CatchUp(const TIdList& Types);
    void AddCandidate(TPascalType* Implementer, const TPascalType* Intf);

    const TIdList* FList = nullptr;
    uint32_t FListEdits = 0;
    int32_t FIndexed = 0;
    // How many entries of the indexed part of the list hold each type.
    std::unordered_map<const TPascalType*, int32_t> FEntries;
    // Per interface, every type that listed it at some time (each once).
    std::unordered_map<const TPascalType*, std::vector<TPascalType*>> FCandidates;
};

} // namespace rux
