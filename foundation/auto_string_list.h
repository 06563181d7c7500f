// TAutoStringList (unit Torvane.AutoStringList): the engine's usual list of texts (search folders,
// defines, unit aliases, source lines, parsed units), held through the reference-counted
// IAutoStringList and freed with its last holder. It is a TStringList created with the defaults: not
// sorted, duplicates ignored (once sorted), comparisons ignoring case, byte-order mark written, no
// encoding until a load sets one.
#pragma once

#include "foundation/string_list.h"

#include <memory>

namespace rux {

class TAutoStringList;
using IAutoStringList = std::shared_ptr<TAutoStringList>;

class TAutoStringList : public TStringList {
public:
    TAutoStringList() = default;
    // Sets the duplicates rule, then sorting.
    TAutoStringList(TDuplicates Duplicates, bool Sorted) {
        SetDuplicates(Duplicates);
        SetSorted(Sorted);
    }

    static IAutoStringList Create() { return std::make_shared<TAutoStringList>(); }
    static IAutoStringList Create(TDuplicates Duplicates, bool Sorted) {
        return std::make_shared<TAutoStringList>(Duplicates, Sorted);
    }

    // The list itself, for routines that take a TStringList; valid while the interface is held.
    TStringList& SL() { return *this; }
    const TStringList& SL() const { return *this; }
    // Puts the lines and settings of Value in place of the list's own.
    void SetSL(TStringList Value) { static_cast<TStringList&>(*this) = std::move(Value); }
};

inline IAutoStringList NewAutoStringList() {
    return TAutoStringList::Create();
}
inline IAutoStringList NewAutoStringList(TDuplicates Duplicates, bool Sorted) {
    return TAutoStringList::Create(Duplicates, Sorted);
}

} // namespace rux
