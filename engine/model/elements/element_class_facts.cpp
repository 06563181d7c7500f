/*
 * Answers questions about an element given only as a TAbsElement pointer, testing its class first
 * and casting down to the class that holds the answer only afterwards. Null or an element of an
 * unsuitable class therefore yields a neutral answer: false, null, zero, an empty container or
 * UndefinedLoc. Two local helpers do the checked casts for the queries that need a base element or
 * a subprogram, and the plain class tests go straight to the element. One method writes to the
 * element instead of reading it.
 */
#include "engine/model/elements/element_class_facts.h"

#include <algorithm>
#include <limits>

#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/predefined_queries.h"

namespace rux {

namespace {

// The cast is static and checks nothing itself, so the class test before it is what makes it
// valid; callers only have to handle null.
const TAbsBaseElement* Base(const TAbsElement* E) {
    return E && E->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(E) : nullptr;
}

const TAbsSubprog* Sub(const TAbsElement* E) {
    return E && E->IsSubprog() ? static_cast<const TAbsSubprog*>(E) : nullptr;
}

} // namespace

bool TElementClassFacts::IsSubprog(const TAbsElement* E) const {
    return E && E->IsSubprog();
}
// Accepts the whole function family, so operators and constructors count as functions here, while
// element_class::IsAnyFunction leaves constructors out.
bool TElementClassFacts::IsFunction(const TAbsElement* E) const {
    return E && element_class::IsFunctionFamily(E->ElementClass());
}
bool TElementClassFacts::IsConstructor(const TAbsElement* E) const {
    return E && E->IsExactlyConstructor();
}
bool TElementClassFacts::IsVariable(const TAbsElement* E) const {
    return E && E->IsAnyVariableKind();
}
bool TElementClassFacts::IsParameter(const TAbsElement* E) const {
    return E && E->IsExactlyParameter();
}
bool TElementClassFacts::IsConstant(const TAbsElement* E) const {
    return E && E->IsExactlyConstant();
}
bool TElementClassFacts::IsType(const TAbsElement* E) const {
    return E && E->IsExactlyType();
}
bool TElementClassFacts::IsRecord(const TAbsElement* E) const {
    return E && E->IsRecord();
}
bool TElementClassFacts::IsEnumType(const TAbsElement* E) const {
    return E && E->IsEnumType();
}
bool TElementClassFacts::IsLocal(const TAbsElement* E) const {
    return E && E->IsLocal();
}
bool TElementClassFacts::IsAbsolute(const TAbsElement* E) const {
    return E && E->IsAbsolute();
}

bool TElementClassFacts::IsSetBetween(const TAbsElement* E, TLoc Lo, TLoc Hi) const {
    const TAbsBaseElement* b = Base(E);
    return b && b->IsSetBetween(Lo, Hi);
}

// The reference list examined is the one the caller passes, handed on by address, and need not be
// the variable's own list.
bool TElementClassFacts::AllFieldsSet(const TAbsElement* Var, const TRefList& Refs, TLoc EndLoc) const {
    return Var && Var->IsAnyVariableKind() &&
           static_cast<const TAbsPascalVariable*>(Var)->AllFieldsSet(&Refs, EndLoc);
}

const TAbsElement* TElementClassFacts::Owner(const TAbsElement* E) const {
    const TAbsBaseElement* b = Base(E);
    return b ? b->Owner() : nullptr;
}

const TAbsElement* TElementClassFacts::SubProgOwner(const TAbsElement* E) const {
    const TAbsBaseElement* b = Base(E);
    return b ? b->SubProgOwner() : nullptr;
}

const TAbsElement* TElementClassFacts::PasType(const TAbsElement* E) const {
    const TAbsBaseElement* b = Base(E);
    return b ? b->PasType() : nullptr;
}

// Zero can stand for "no element" because the name comparisons in the checks accept only keys
// above zero.
std::int32_t TElementClassFacts::NameKey(const TAbsElement* E) const {
    return E ? E->NameKey() : 0;
}
std::string TElementClassFacts::Name(const TAbsElement* E) const {
    return E ? E->Name() : std::string();
}
std::string TElementClassFacts::DebugName(const TAbsElement* E) const {
    return ElementRefText(E);
}

// Null has two meanings here: the element is no base element, or it has no reference list.
const TRefList* TElementClassFacts::Refs(const TAbsElement* E) const {
    const TAbsBaseElement* b = Base(E);
    return b ? b->RefsOrNil() : nullptr;
}

// The vector is a fresh copy of the pointers, so changing it leaves the subprogram's own parameter
// list alone.
std::vector<const TAbsElement*> TElementClassFacts::Params(const TAbsElement* E) const {
    std::vector<const TAbsElement*> params;
    if (const TAbsSubprog* s = Sub(E); s && s->Params())
        params.assign(s->Params()->begin(), s->Params()->end());
    return params;
}

TLoc TElementClassFacts::CodeBeginsLoc(const TAbsElement* E) const {
    const TAbsSubprog* s = Sub(E);
    return s ? s->CodeBeginsLoc() : UndefinedLoc;
}

TLoc TElementClassFacts::CodeEndsLoc(const TAbsElement* E) const {
    const TAbsSubprog* s = Sub(E);
    return s ? s->CodeEndsLoc() : UndefinedLoc;
}

bool TElementClassFacts::EnumMembers(const TAbsElement* Type,
                                     std::vector<const TAbsElement*>& Members) const {
    if (!Type || !Type->IsExactlyType()) return false;
    // Constants are appended in member order and the vector is not cleared first. The kind of type
    // is not tested, so a type without constant members still returns true and adds nothing.
    for (const TAbsBaseElement* m : static_cast<const TPascalType*>(Type)->Members().Items())
        if (m && m->IsExactlyConstant()) Members.push_back(m);
    return true;
}

std::uint16_t TElementClassFacts::EnumOrdinal(const TAbsElement* E) const {
    if (!E || !E->IsExactlyConstant()) return 0;
    // Clamping before the narrowing cast keeps large ordinals from wrapping: 70000 becomes 65535,
    // where a bare cast would give 4464.
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(
        static_cast<const TPascalConstant*>(E)->EnumOrdinal(), std::numeric_limits<std::uint16_t>::max()));
}

const TAbsElement* TElementClassFacts::IntrinsicRoutine(TIntrinsicRoutineRole Role) const {
    return PredefinedQueries().IntrinsicRoutine(Role);
}

void TElementClassFacts::SetCalledAsFunc(TAbsElement* E) const {
    // The family test covers exactly the classes that may be cast to TPascalFunction; a procedure
    // or destructor is left unchanged.
    if (E && element_class::IsFunctionFamily(E->ElementClass()))
        static_cast<TPascalFunction*>(E)->SetCalledAsFunc(true);
}

// The local static is built on the first call, once even if several threads arrive together, and
// later calls return the same object.
TElementClassFacts& ElementClassFacts() {
    static TElementClassFacts facts;
    return facts;
}

} // namespace rux
