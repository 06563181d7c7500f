#include "engine/checks/parameter_checks.h"

#include <vector>

#include "engine/checks/element_refs.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/method_queries.h"
#include "engine/checks/path_ref_lists.h"
#include "engine/checks/report_indexes.h"
#include "engine/model/elements/id_list.h"
#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/routine_values.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/well_known_names.h"
#include "engine/predefined/intrinsic_routines.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

using PKT = TPascalKindOfType;
using EF = TElementFlags;

const TPascalParameter* AsParameter(const TAbsElement* E) {
    return E && E->IsExactlyParameter() ? static_cast<const TPascalParameter*>(E) : nullptr;
}

bool HasParamType(const TAbsElement* E, std::initializer_list<EF> Types) {
    const TPascalParameter* p = AsParameter(E);
    if (!p) return false;
    for (const EF t : Types)
        if (p->ParamType() == t) return true;
    return false;
}

bool IsStringKind(PKT Kind) {
    return Kind == PKT::ktAnsiString || Kind == PKT::ktShortString || Kind == PKT::ktUnicodeString ||
           Kind == PKT::ktWideString;
}

bool OwnerHasInterface(const TAbsSubprog* S) {
    const TAbsTypedElement* owner = S->Owner();
    return owner && owner->IsExactlyType() && static_cast<const TPascalType*>(owner)->HasInterface();
}

// Some reference of S makes it the value of a method pointer or procedural variable: its signature is
// then fixed by the type of that variable.
bool AssignedAsMethodPointer(const TAbsSubprog* S) {
    // A handler named in a form file (OnAction = HandlerAction, also in a data or web module's) is stored
    // in the component's event when the file is loaded.
    if (S->FormRef() || AnyRefOf(S, [](const TRef& r) { return r.IsAssignTarget() && r.Tag4; }) ||
        RoutineTakenAsValue(S))
        return true;
    // A procedure yields no value: as the source of an assignment it is stored, also in an event whose
    // type is not known (of a class whose unit was not found).
    return (S->IsExactlyProcedure() || S->IsExactlyStrucProcedure()) &&
           AnyRefOf(S, [](const TRef& r) { return r.IsAssignSource(); });
}

bool VarArgumentOnlyRead(const TRef& R) {
    if (!R.IsVarParam() || !R.Tag3 || !R.Tag3->IsExactlyParameter()) return false;
    const auto* P = static_cast<const TPascalParameter*>(R.Tag3);
    const TAbsSubprog* O = P->SubProgOwner();
    return O && OnlyReadsFirstArgument(O, P->ParamIndex());
}

// External code has no body here, and assembler code reaches its parameters through registers and stack
// slots without naming them: the paths cannot show what either does with a parameter.
bool CodeNotSeen(const TAbsSubprog* S) {
    return S->IsExternal() || S->IsAssembler() || S->IsAsmCode() || S->IsAsmMacro();
}

bool VarArgumentOfCodeNotSeen(const TRef& R) {
    if (!R.IsVarParam() || !R.Tag3 || !R.Tag3->IsExactlyParameter()) return false;
    const TAbsSubprog* O = static_cast<const TPascalParameter*>(R.Tag3)->SubProgOwner();
    return O && CodeNotSeen(O);
}

bool IsMethodClass(const TAbsElement* S) {
    using EC = TElementClass;
    switch (S->ElementClass()) {
    case EC::ecPascalField:
    case EC::ecPascalFieldInstance:
    case EC::ecPascalStrucProcedure:
    case EC::ecPascalStrucFunction:
    case EC::ecPascalConstructor:
    case EC::ecPascalDestructor:
    case EC::ecPascalOperator:
    case EC::ecPascalProperty:
        return true;
    default:
        return false;
    }
}

// The parameter list of S is bound by dispatch: a message or dynamic method, or a method that the
// methods overriding it redeclare as virtual or dynamic.
bool SignatureBound(const TAbsSubprog* S, TReportIndexes& Indexes) {
    if (S->IsMessage() || S->HasDirective(TDirective::pdDynamic)) return true;
    if (!IsMethodClass(S)) return false;
    const TIdentifierLists& ids = Indexes.AllIds();
    const TIdList* list = S->IsExactlyStrucFunction() ? ids.StrucFuncsList.get() : ids.StrucProcsList.get();
    const TAbsTypedElement* owner = S->Owner();
    if (!list || !owner || !owner->IsExactlyType() || owner->TypeKind() != PKT::ktClass) return false;
    const auto* ownerType = static_cast<const TPascalType*>(owner);
    for (TAbsElement* e : Indexes.Named(list, S->NameKey())) {
        if (!e || !e->IsSubprog()) continue;
        const auto* m = static_cast<const TAbsSubprog*>(e);
        if (m->Owner() == owner || !ownerType->IsMethodOfMeOrDescendant(m) || !OverridesMethod(m, S))
            continue;
        if (m->HasDirective(TDirective::pdVirtual) || m->HasDirective(TDirective::pdDynamic)) return true;
    }
    return false;
}

// The shared first steps of WARN9 and WARN10: a var parameter that is read and never set, of a
// subprogram whose parameter list is free to change. False when the parameter is bound.
bool VarParamReadNeverSet(const TPascalParameter* E, TReportIndexes& Indexes) {
    if (!HasParamType(E, {EF::efVar_Param}) || E->NumReads() <= 0 || E->IsSet()) return false;
    const TAbsSubprog* S = E->SubProgOwner();
    if (!S || IsFormOrControlEventHandler(S)) return false;
    if (S->IsOverriding() || OwnerHasInterface(S)) return false;
    if (SignatureBound(S, Indexes)) return false;
    return !E->IsPassedAsOutParam() && !E->IsPassedAsVarParam();
}

bool MissingConst(const TAbsElement* E, bool (*KindTest)(PKT), bool EventHandlersToo) {
    const TPascalParameter* p = AsParameter(E);
    if (!p || p->ParamType() != EF::efValue_Param || !KindTest(E->TypeKind()) || !p->Used()) return false;
    if (p->IsSet() || p->IsPassedAsOutParam() || p->IsPassedAsVarParam()) return false;
    // A record whose field the routine sets could not be const.
    if (p->TypeKind() == PKT::ktRecord && p->AnyFieldSet()) return false;
    // A subprogram with unknown parameters may be given it as a var argument and change it.
    if (HasUnkParamRef(E)) return false;
    const TAbsSubprog* S = p->SubProgOwner();
    if (!S || !S->IsOverriding()) return true;
    return S->IsAbstractMethod() || (EventHandlersToo && IsFormOrControlEventHandler(S));
}

bool PrefixMissing(const TCheckCall& Call, std::initializer_list<EF> Types) {
    if (!HasParamType(Call.E, Types)) return false;
    return !ElementTextName(Call.E).starts_with(Call.Prefix);
}

// A FreeAndNil of a SysUtils unit.
bool IsSysUtilsFreeAndNil(const TPascalParameter* P) {
    const TAbsSubprog* S = P->SubProgOwner();
    if (!S || S->NameKey() != WellKnownNameKey(TWellKnownName::wnFreeAndNil)) return false;
    return PosTextFrom("SysUtils", RunQueries().ModuleNameOfLocation(P->DeclarationBeginsLoc()), 1) != 0;
}

std::vector<TLoc> RaiseLocations(const TCodeStructures& Structures) {
    std::vector<TLoc> raises;
    raises.reserve(static_cast<std::size_t>(Structures.Raises.Count()));
    for (const TStringLoc& r : Structures.Raises.Strings())
        raises.push_back(r.Location);
    return raises;
}

// The path gives the parameter's address away before it reads or sets it: to a routine (Fill(@AOut, N),
// Derive(Key, @Result)) or to a pointer (P := @AOut; P^ := 1). What the address reaches may set it.
bool AddressTakenBeforeRead(const TRefList& L, const TAbsElement* E) {
    for (const TRef& r : L) {
        if (AddressGivenAway(r, E)) return true;
        if (r.IsSet() || r.IsUnsafeRead()) return false;
    }
    return false;
}

} // namespace

bool WARN9_VarParamNeverSet(TCheckCall& Call) {
    const TPascalParameter* E = AsParameter(Call.E);
    StoreCrashContext("WARN9", Call.E);
    if (!E || E->IsManaged()) return false;
    // A variable declared absolute on it (d: TInt64Array absolute Dest) sets it under its own name.
    if (E->IsAbsoluteSource()) return false;
    // A record or object whose field is set, or whose own method is called (which may set it), is set in
    // part.
    if (IsValueStructure(E) &&
        (E->AnyFieldSet() || AnyRefOf(E, [E](const TRef& r) { return RecordMethodCalled(r, E); })))
        return false;
    // Of a type that is not known, a member written may be a record's field.
    if (E->TypeKind() == PKT::ktUnknown && AnyRefOf(E, [](const TRef& r) { return r.IsMemberWritten(); }))
        return false;
    if (!VarParamReadNeverSet(E, Call.Indexes) || HasUnkParamRef(E)) return false;
    // Its address taken, or freed by FreeAndNil: it may be set after all.
    if (AnyRefOf(E, [](const TRef& r) {
            return r.IsAfterAt() || (r.Tag3 && r.Tag3->IsExactlyParameter() &&
                                     IsSysUtilsFreeAndNil(static_cast<const TPascalParameter*>(r.Tag3)));
        }))
        return false;
    return !AssignedAsMethodPointer(E->SubProgOwner());
}

bool WARN10_VarParamPossiblyNeverSet(TCheckCall& Call) {
    const TPascalParameter* E = AsParameter(Call.E);
    StoreCrashContext("WARN10", Call.E);
    return E && VarParamReadNeverSet(E, Call.Indexes) && HasUnkParamRef(E);
}

bool WARN11_ValueParamSet(TCheckCall& Call) {
    StoreCrashContext("WARN11", Call.E);
    const TPascalParameter* E = AsParameter(Call.E);
    if (!E || E->ParamType() != EF::efValue_Param || !E->IsSet()) return false;
    // Given to the var parameter of an intrinsic routine that only reads it (Dispose(P), FreeMem(P),
    // Close(F)), the parameter keeps its value: that is no set.
    return AnyRefOf(E, [](const TRef& r) { return r.IsSet() && !VarArgumentOnlyRead(r); });
}

bool WARN12_ValueParamPossiblySet(TCheckCall& Call) {
    StoreCrashContext("WARN12", Call.E);
    const TPascalParameter* E = AsParameter(Call.E);
    return E && E->ParamType() == EF::efValue_Param && HasUnkParamRef(E);
}

bool WARN13_InterfaceParamWithoutConst(TCheckCall& Call) {
    const TPascalParameter* E = AsParameter(Call.E);
    return E && E->TypeKind() == PKT::ktInterface && E->ParamType() == EF::efValue_Param;
}

bool WARN51_OutParamReadBeforeSet(TCheckCall& Call) {
    const TPascalParameter* E = AsParameter(Call.E);
    if (!E || E->ParamType() != EF::efOut_Param || E->TypeKind() == PKT::ktRecord) return false;
    const TAbsSubprog* S = E->SubProgOwner();
    if (!S || IsFormOrControlEventHandler(S) || S->IsAbstractMethod()) return false;
    // Code the paths cannot see may set an out parameter (an assembler stub may also jump to a routine
    // that does): as for a function's result, it never says that the parameter stays unset.
    if (CodeNotSeen(S)) return false;
    TListOfRefLists lists;
    TPathListsInfo info;
    if (!PathRefLists(Call, E, S, true, lists, &info))
        return !info.TooComplex && !S->IsJustRaise(RaiseLocations(Call.Structures()));
    for (const IRefList& L : lists.Lists()) {
        // A path that raises or halts returns nothing to the caller, the parameter's value included.
        if (L->HasRaise() || L->HasHalt()) continue;
        // Set somewhere on a path that a goto took back up: whether before a read is not known.
        if (L->IsSet() && PathOutOfOrder(Call, S, *L)) continue;
        bool excused = false;
        if (L->IsSet()) {
            int index = -1;
            const TRef read = L->FirstUnsafeRead(index);
            // A read through its address (given to a routine that takes the address first) may be a set.
            excused = L->IsSetBeforeRead(index) || !read.IsDefined() || read.IsTypecasted() ||
                      read.IsUnkParam() || read.IsAfterAt();
        }
        // What a subprogram with unknown parameters is given first may be set by it.
        if (!excused && !L->IsSet()) {
            int index = -1;
            const TRef first = L->FirstRead(index);
            excused = first.IsDefined() && first.IsUnkParam();
        }
        if (!excused && AddressTakenBeforeRead(*L, E)) continue;
        if (!excused) return true;
    }
    return false;
}

bool OPTI1_MissingConstString(TCheckCall& Call) {
    StoreCrashContext("OPTI1", Call.E);
    return MissingConst(Call.E, IsStringKind, true);
}

bool OPTI2_MissingConstRecord(TCheckCall& Call) {
    StoreCrashContext("OPTI2", Call.E);
    return MissingConst(
        Call.E, [](PKT k) { return k == PKT::ktRecord; }, false);
}

bool OPTI3_MissingConstArray(TCheckCall& Call) {
    StoreCrashContext("OPTI3", Call.E);
    return MissingConst(
        Call.E, [](PKT k) { return k == PKT::ktArrayStat || k == PKT::ktArrayDyn; }, false);
}

bool OPTI8_VarCanBeOut(TCheckCall& Call) {
    const TPascalParameter* E = AsParameter(Call.E);
    StoreCrashContext("OPTI8", Call.E);
    if (!HasParamType(E, {EF::efVar_Param, EF::efUntypedVar_Param}) || E->TypeKind() == PKT::ktRecord)
        return false;
    const TAbsSubprog* S = E->SubProgOwner();
    if (!S || IsFormOrControlEventHandler(S)) return false;
    TListOfRefLists lists;
    TPathListsInfo info;
    PathRefLists(Call, E, S, true, lists, &info);
    // Every path must set the parameter first: paths left out at a limit may not.
    if (lists.Count() == 0 || info.PathsCut) return false;
    const bool array = E->TypeKind() == PKT::ktArrayStat || E->TypeKind() == PKT::ktArrayDyn;
    for (const IRefList& L : lists.Lists()) {
        int iS = -1, iR = -1;
        const TRef S0 = L->FirstSet(iS);
        const TRef R0 = L->FirstRead(iR);
        if (iR < 0 && iS < 0) return false;
        if (iR >= 0 && (iS < 0 || iR < iS)) return false;
        // Handed first to a routine that cannot be seen, which may read it: also an external routine,
        // which has no code here, or one of assembler code, which uses its parameters without naming
        // them (InterlockedCompareExchange(Target, ...) compares what Target holds).
        if (iS >= 0 && (S0.IsUnkParam() || VarArgumentOfCodeNotSeen(S0))) return false;
        // An element access sets only part of the array.
        if (array && ((S0.IsDefined() && S0.IsElementFollows()) || (R0.IsDefined() && R0.IsElementFollows())))
            return false;
    }
    if (AssignedAsMethodPointer(S)) return false;
    if (S->Owner() && (S->IsOverriding() || OwnerHasInterface(S))) return false;
    return true;
}

bool CONV24_ValueParamPrefix(TCheckCall& Call) {
    StoreCrashContext("CONV24", Call.E);
    return PrefixMissing(Call, {EF::efValue_Param});
}

bool CONV25_ConstParamPrefix(TCheckCall& Call) {
    StoreCrashContext("CONV25", Call.E);
    return PrefixMissing(Call, {EF::efConst_Param, EF::efUntypedConst_Param});
}

bool CONV26_OutParamPrefix(TCheckCall& Call) {
    StoreCrashContext("CONV26", Call.E);
    return PrefixMissing(Call, {EF::efOut_Param, EF::efUntypedOut_Param});
}

bool CONV27_VarParamPrefix(TCheckCall& Call) {
    StoreCrashContext("CONV27", Call.E);
    return PrefixMissing(Call, {EF::efVar_Param, EF::efUntypedVar_Param});
}

} // namespace rux
