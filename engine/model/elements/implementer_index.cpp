/*
 * Finds out whether an interface has exactly one implementing entry in a type list, without
 * walking the list for each question. Candidates are only ever added, so a query first catches up
 * with the list and then checks each candidate against its present interfaces and entry count.
 */
#include "engine/model/elements/implementer_index.h"

#include <algorithm>

#include "engine/model/elements/id_list.h"
#include "engine/model/elements/pascal_type.h"

namespace rux {

void TImplementerIndex::AddCandidate(TPascalType* Implementer, const TPascalType* Intf) {
    std::vector<TPascalType*>& list = FCandidates[Intf];
    if (std::find(list.begin(), list.end(), Implementer) == list.end()) list.push_back(Implementer);
}

// Needed for an interface added after its type was indexed, since CatchUp reads the interfaces of
// an entry once.
void TImplementerIndex::NoteInterfaceAdded(TPascalType* Implementer, const TPascalType* Intf) {
    if (Implementer && Intf) AddCandidate(Implementer, Intf);
}

void TImplementerIndex::CatchUp(const TIdList& Types) {
    if (FList != &Types || FListEdits != Types.Edits() || Types.NumItems() < FIndexed) {
        // Another list, or entries were dropped or overwritten: count the entries afresh. The candidates
        // stay; they are checked when asked.
        FList = &Types;
        FListEdits = Types.Edits();
        FIndexed = 0;
        FEntries.clear();
    }
    for (; FIndexed < Types.NumItems(); ++FIndexed) {
        TAbsElement* e = Types.GetListValue(FIndexed);
        if (!e || !e->IsExactlyType()) continue;
        auto* t = static_cast<TPascalType*>(e);
        // Counts entries, not types: a type listed twice gives two hits, so it is not a single
        // implementer.
        ++FEntries[t];
        for (const TPascalType* intf : t->Interfaces())
            AddCandidate(t, intf);
    }
}

bool TImplementerIndex::SingleImplementingType(const TPascalType* IntfType, const TIdList& Types,
                                               TPascalType*& Impl) {
    Impl = nullptr;
    if (!IntfType) return false;
    CatchUp(Types);
    const auto candidates = FCandidates.find(IntfType);
    if (candidates == FCandidates.end()) return false;
    int32_t hits = 0;
    for (TPascalType* t : candidates->second) {
        const auto& intfs = t->Interfaces();
        // Skips a candidate that no longer has the interface.
        if (std::find(intfs.begin(), intfs.end(), IntfType) == intfs.end()) continue;
        const auto entries = FEntries.find(t);
        // Skips a candidate that is not in the list now.
        if (entries == FEntries.end()) continue;
        hits += entries->second;
        if (hits > 1) {
            Impl = nullptr;
            return false;
        }
        Impl = t;
    }
    return Impl != nullptr;
}

} // namespace rux
