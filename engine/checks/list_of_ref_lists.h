// TListOfRefLists (unit PListOfRefLists): how a variable is used inside a subprogram, as one reference
// list per execution path, with the questions the checks ask across all paths and the operations that
// merge the lists of a subprogram with those of the local subprograms it calls.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/model/references/ref_list.h"

namespace rux {

class TListOfRefLists {
public:
    // Appends and returns the new index.
    int Add(IRefList List);
    void Clear() { FLists.clear(); }
    // Index outside 0 .. Count-1: EListError.
    void Delete(int Index);
    // Some element is SameList with List.
    bool Exists(const IRefList& List) const;
    int Count() const { return static_cast<int>(FLists.size()); }
    // Index outside 0 .. Count-1: EListError.
    const IRefList& GetList(int Index) const;
    // Replaces an element; nil is allowed until the element is deleted.
    void SetList(int Index, IRefList List);
    std::span<const IRefList> Lists() const { return FLists; }

    // The largest IndexInList of all references of all elements; 0 when there are none.
    std::uint16_t MaxIndexInList() const;
    bool IsRead_Any() const;
    // True also when there are no elements.
    bool IsReadFirst_All() const;
    bool IsReadFirst_Any() const;
    bool IsSet_Any() const;

    // Deletes every element that equals an earlier one; the earliest of equal lists stays.
    void RemoveDuplicateLists();
    // Numbers the references of all elements anew above the old largest number: references with the
    // same location (module and line) and the same kinds get the same number, others distinct ones.
    // Numbers are 16-bit and wrap past 65,535. True when none wrapped: each number then stands for one
    // location and set of kinds.
    bool SynchIndexInList();
    // Splices the references that a call of a local subprogram contributes (kfCalledLocal entries of
    // element ListIndex1) into element ListIndex2 before each placeholder of that call (kfCallsLocal, same
    // location and called subprogram), drops every placeholder of element ListIndex2 and sorts it. Each
    // byte-identical reference of ListIndex1 is spliced once per placeholder.
    void SynchLists(int ListIndex1, int ListIndex2);

private:
    void CheckIndex(int Index) const;

    std::vector<IRefList> FLists;
};

using IListOfRefLists = std::shared_ptr<TListOfRefLists>;

} // namespace rux
