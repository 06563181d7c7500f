// The small questions that many check predicates ask of the element under test: its reference list
// (nil for an element without one), whether some reference is of a kind, its owning subprogram.
#pragma once

#include <algorithm>

#include "engine/model/elements/abs_element.h"
#include "engine/model/references/ref_list.h"

namespace rux {

inline const TAbsBaseElement* AsBaseElement(const TAbsElement* E) {
    return E && E->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(E) : nullptr;
}

// The element's references; nil for an element that is no base element or has none recorded.
inline const TRefList* RefsOf(const TAbsElement* E) {
    const TAbsBaseElement* base = AsBaseElement(E);
    return base ? base->RefsOrNil() : nullptr;
}

template <class Pred> bool AnyRefOf(const TAbsElement* E, Pred P) {
    const TRefList* refs = RefsOf(E);
    return refs && std::any_of(refs->begin(), refs->end(), P);
}

template <class Pred> int CountRefsOf(const TAbsElement* E, Pred P) {
    const TRefList* refs = RefsOf(E);
    return refs ? static_cast<int>(std::count_if(refs->begin(), refs->end(), P)) : 0;
}

inline bool HasUnkParamRef(const TAbsElement* E) {
    return AnyRefOf(E, [](const TRef& r) { return r.IsUnkParam(); });
}

// Referenced in assembler code, where what happens to the element (read, written, its address taken)
// is not known.
inline bool HasAsmRef(const TAbsElement* E) {
    return AnyRefOf(E, [](const TRef& r) { return r.Has(TKindType::kfAsmCode); });
}

// A record or an old-style object: a value whose methods and fields change the variable itself.
inline bool IsValueStructure(const TAbsElement* E) {
    return E->TypeKind() == TPascalKindOfType::ktRecord || E->TypeKind() == TPascalKindOfType::ktObject;
}

// A method of the record or object (or of a helper of its type, which may also help a simple type) is
// called on it, or a property of theirs is written through its setter: the call may set any part of it,
// which the paths do not follow.
bool RecordMethodCalled(const TRef& R, const TAbsElement* E);

// A member or element of the variable is written: the variable is set in part. (For a variable whose
// type is not known, for example one declared in a unit that is not found, the member is not known
// either: every reference on the left of an assignment may write a part of it.)
bool SetsPart(const TRef& R, const TAbsElement* E);

// The reference gives the variable's own address away: to a routine (Fill(@X, N), Derive(Key,
// @Result), GetInfo(Name, Pointer(@X))) or to a pointer (P := @X). What the address reaches may set
// the variable. The address of what a pointer or an object leads to (@P^, @P.Field, @P[I]) is not the
// variable's.
bool AddressGivenAway(const TRef& R, const TAbsElement* E);

inline TAbsSubprog* SubProgOwnerOf(const TAbsElement* E) {
    const TAbsBaseElement* base = AsBaseElement(E);
    return base ? base->SubProgOwner() : nullptr;
}

} // namespace rux
