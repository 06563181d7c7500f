#include "engine/checks/result_checks.h"

#include "engine/checks/element_refs.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/path_ref_lists.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"

namespace rux {

namespace {

using PKT = TPascalKindOfType;

// A result whose type is not known (declared in a unit that was not found) on the left of an
// assignment, or one cast to such a type there (Int64Rec(Result).Lo := V): the members are not known,
// and what is written may set it in full.
bool SetsPartOfUnknownType(const TRef& R, const TAbsElement* Result) {
    return (Result->TypeKind() == PKT::ktUnknown || R.IsMemberWritten()) && R.InAssignLeftSide();
}

// The path gives the result a value: a set, a var or out argument, a method of a record result, a
// subprogram with unknown parameters that is given it, a result of unknown type on the left of an
// assignment, or its address taken (PInt64(@Result)^ := V): these may set it, and what is written
// through an address is not followed.
bool PathSetsResult(const TRefList& L, const TAbsElement* R) {
    const bool record = R->TypeKind() == PKT::ktRecord;
    for (int i = 0; i < L.Count(); ++i)
        if (L.IsConsideredSet(i, R) || L[i].IsVarParam() || L[i].IsOutParam() || L[i].IsUnkParam() ||
            L[i].IsAfterAt() || SetsPartOfUnknownType(L[i], R) || (record && SetsPart(L[i], R)))
            return true;
    // A record result of which a field is written, or a method called, is set (in part, maybe, which is
    // no result left unset).
    return record && L.AnyMethodCalled();
}

} // namespace

bool WARN18_ResultNotSet(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("WARN18", E);
    if (E->IsExactlyStrucProcedure() || E->IsExactlyStrucFunction()) {
        const TAbsTypedElement* owner = static_cast<const TAbsBaseElement*>(E)->Owner();
        if (owner && owner->IsExactlyType() &&
            (owner->TypeKind() == PKT::ktDispInterface || owner->TypeKind() == PKT::ktInterface))
            return false;
    }
    if (!E->IsAnyFunction()) return false;
    const auto* F = static_cast<const TPascalFunction*>(E);
    const TPascalVariable* R = F->ResultVar();
    if (!R || !(R->PasType() || R->TypeKind() == PKT::ktAnsiString || R->TypeKind() == PKT::ktUnicodeString))
        return false;
    using Dir = TDirective;
    if (F->HasDirective(Dir::pdAbstractMethod) || F->HasDirective(Dir::pdAssembler) ||
        F->HasDirective(Dir::pdAsmCode) || F->HasDirective(Dir::pdAsmMacro) ||
        F->HasDirective(Dir::pdExternal))
        return false;
    if (F->CodeBeginsLoc().IsUndefined() || F->CodeEndsLoc().GetLine() - F->CodeBeginsLoc().GetLine() <= 1)
        return false;
    // A variable declared absolute on the result (R: Int64Rec absolute Result) sets it under its own
    // name, which the result's references do not show.
    if (R->IsAbsoluteSource()) return false;
    TListOfRefLists lists;
    TPathListsInfo info;
    if (PathRefLists(Call, R, F, true, lists, &info)) {
        for (const IRefList& L : lists.Lists()) {
            if ((L->HasExit() && L->AnyItems()) || L->HasHalt() || L->HasRaise()) continue;
            if (!PathSetsResult(*L, R)) return true;
        }
        return false;
    }
    if (info.TooComplex) return false;
    for (const IRefList& L : lists.Lists())
        if (!L->HasHalt() && !L->HasRaise()) return true;
    return false;
}

} // namespace rux
