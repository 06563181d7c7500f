#include "engine/checks/variable_checks.h"

#include "engine/checks/element_refs.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/path_ref_lists.h"
#include "engine/checks/report_filter.h"
#include "engine/checks/subprogram_queries.h"
#include "engine/checks/usage_in_sub.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/base_expression.h"
#include "engine/model/structures/case_structure.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/structure_queries.h"
#include "foundation/compiler_version.h"

namespace rux {

namespace {

using PKT = TPascalKindOfType;
using EF = TElementFlags;

bool KindIn(const TAbsElement* E, std::initializer_list<PKT> Kinds) {
    const PKT k = E->TypeKind();
    for (const PKT c : Kinds)
        if (c == k) return true;
    return false;
}

const TAbsPascalVariable* AsVariable(const TAbsElement* E) {
    return E->IsAnyVariableKind() ? static_cast<const TAbsPascalVariable*>(E) : nullptr;
}

// A record variable whose type has a method called at the reference: the call may set it.
bool RecordMethodCalledAt(const TAbsElement* E, const TRef& R) {
    if (E->TypeKind() != PKT::ktRecord) return false;
    const TAbsBaseElement* base = AsBaseElement(E);
    const TPascalType* type = base ? base->PasType() : nullptr;
    return type && type->MethodCalledAt(R.Loc, R.Loc);
}

// The list holds a reference that sets E, as far as the path shows: a set, a var or out argument, a
// member or element written, what counts as setting a record, or its address taken (what is written
// through the address is not followed).
bool PathSets(const TRefList& L, const TAbsElement* E) {
    for (int i = 0; i < L.Count(); ++i)
        if (L.IsConsideredSet(i, E) || L[i].IsVarParam() || L[i].IsOutParam() || SetsPart(L[i], E) ||
            L[i].IsAfterAt() || RecordMethodCalled(L[i], E))
            return true;
    return false;
}

// A var argument of V that the routine it goes to may read: the value V holds there is used.
bool VarArgumentRead(const TCheckCall& Call, const TAbsPascalVariable* V) {
    if (!AnyRefOf(V, [](const TRef& r) { return r.IsVarParam(); })) return false;
    TUsageInSubAnalyzer analyzer(Call.CodeHandler(), Call.CodePaths());
    const TAbsSubprog* owner = SubProgOwnerOf(V);
    return AnyRefOf(V, [&](const TRef& r) { return analyzer.VarArgumentMayBeRead(r, V, owner); });
}

// WARN7: along the path, E is read before anything sets it.
bool ReadBeforeSetOnPath(const TRefList& L, const TAbsElement* E) {
    for (int i = 0; i < L.Count(); ++i) {
        const TRef& r = L[i];
        if (r.IsUnkParam() || r.Has(TKindType::kfInAnonymousCode)) return false;
        if (L.IsConsideredSet(i, E)) return false;
        // Its address taken: it may be set through that address, which the paths do not follow.
        if (r.IsAfterAt()) return false;
        // A member written: for a record the fields set are counted (IsConsideredSet); for any other
        // kind, a type not known among them, it counts as setting the variable, as a member read ends
        // the walk below, and so does a member of a cast to a type not known.
        if (SetsPart(r, E) && (E->TypeKind() != PKT::ktRecord || r.IsMemberWritten())) return false;
        if (RecordMethodCalled(r, E)) return false;
        // A property of the record written through its setter: the setter may set any part of it.
        if (r.InAssignLeftSide() && RecordMethodCalledAt(E, r)) return false;
        if (r.IsSafeRead() || r.InAssignLeftSide()) continue;
        if (r.IsTypecasted()) return false;
        if (r.IsAlsoMemberAccess() && E->TypeKind() != PKT::ktRecord) return false;
        if (RecordMethodCalledAt(E, r)) return false;
        if (r.IsRead()) return !r.IsAssignTarget();
    }
    return false;
}

// WARN8: along the path, a subprogram whose parameters are unknown is given E before anything sets it
// and before E is read plainly (a plain read first is WARN7's finding). A path without such a call is
// no finding.
bool UnkParamBeforeSetOnPath(const TRefList& L, const TAbsElement* E) {
    for (const TRef& r : L) {
        if (r.IsSet() || r.IsAfterAt() || RecordMethodCalled(r, E)) return false;
        if (r.IsSafeRead() || r.InAssignLeftSide()) continue;
        if (r.IsElementFollows() || r.IsTypecasted()) return false;
        if (r.IsAlsoMemberAccess() && E->TypeKind() != PKT::ktRecord) return false;
        if (r.IsAssignSource() && E->TypeKind() == PKT::ktArrayStat) return false;
        if (RecordMethodCalledAt(E, r)) return false;
        if (r.IsUnkParam()) return true;
        if (r.IsRead()) return false;
    }
    return false;
}

// The outermost loop of the structures that holds Loc; nil when none does.
const TStructure* OutermostLoopAt(TLoc Loc, const TCodeStructures& Structures) {
    const TStructure* found = nullptr;
    std::vector<std::int32_t> holding;
    const auto consider = [&](const auto& list, TStructureType type) {
        const TStructureStartOrder* order = Structures.StartsOf(type);
        if (!order) return;
        order->Holding(Loc, holding);
        for (const std::int32_t i : holding) {
            const TStructure* s = list[static_cast<std::size_t>(i)].get();
            if (!found || s->LocInStructure(found->StartLoc())) found = s;
        }
    };
    consider(Structures.ForStructures, TStructureType::stFor);
    consider(Structures.WhileStructures, TStructureType::stWhile);
    consider(Structures.RepeatStructures, TStructureType::stRepeat);
    return found;
}

// A read before the set (index Before) on the path, within Lo .. Hi and not after Limit. A read on the
// set's own line counts: in X := F(X) it comes first, and the next round reads the value set.
bool ReadBetweenBefore(const TRefList& L, int Before, TLoc Lo, TLoc Hi, TLoc Limit) {
    for (int k = Before - 1; k >= 0; --k) {
        const TRef& r = L[k];
        if (r.IsRead() && LocBetween(r.Loc, Lo, Hi) && r.Loc <= Limit) return true;
    }
    return false;
}

// S (at index iS) was set inside a local routine whose code reads the variable too, and an earlier call
// of that routine on the path read it: the next call reads what this one set.
bool ReadByNextCall(const TRefList& L, int iS, const TRef& S) {
    if (!S.IsCalledLocal() || !S.Tag1) return false;
    for (int k = iS - 1; k >= 0; --k) {
        const TRef& r = L[k];
        if (r.IsRead() && r.IsCalledLocal() && r.Tag1 == S.Tag1 && r.Loc < S.Loc) return true;
    }
    return false;
}

// WARN46: the last value that the path gives E is never read.
bool SetNotLaterUsedOnPath(const TRefList& L, const TCodeStructures& Structures) {
    if (L.IsOnlyOutOrVarParam()) return false;
    int iS = -1;
    const TRef S = L.LastSet(iS);
    // A var argument that the called routine only reads is no set on the path, yet it is what last takes
    // the variable: as with any var argument, the value may be read there.
    for (int i = L.Count() - 1; i > iS; --i)
        if (L[i].IsVarParam()) return false;
    if (iS < 0) return true;
    // A var argument may read the value; a set in a with-block of an object whose type is not known may
    // set the object's member instead.
    if (S.IsVarParam() || S.IsUnkParam()) return false;
    // A value set in a loop is read again in the next round by the reads before it in that loop.
    if (S.InLoop() || S.IsFreed()) {
        if (const TBaseExpression* x = S.Expression1())
            if (const TStructure* st = x->Structure())
                if (ReadBetweenBefore(L, iS, st->StartLoc(), st->StopLoc(), S.Loc)) return false;
    }
    // A set made by a local routine stands at the call: the call's loop is the one that goes round.
    if (S.InLoop() || S.IsCalledLocal())
        if (const TStructure* loop = OutermostLoopAt(S.Loc, Structures))
            if (ReadBetweenBefore(L, iS, loop->StartLoc(), loop->StopLoc(), S.Loc)) return false;
    if (ReadByNextCall(L, iS, S)) return false;
    int iR = -1;
    L.NextRead(iS + 1, iR);
    return iR < 0;
}

// The first flag of the zero-initialisation group that E carries, efNone when none.
TElementFlags FirstZeroInitFlag(const TAbsElement* E) {
    for (const EF f : {EF::efZeroInitField, EF::efProbably_ZeroInitField, EF::efZeroInitString,
                       EF::efProbably_ZeroInitString})
        if (E->HasFlag(f)) return f;
    return EF::efNone;
}

bool InitEmptyString(const TAbsElement* E, TElementFlags Flag) {
    return E->IsLocal() && !E->IsAbsolute() && FirstZeroInitFlag(E) == Flag && !E->IsExactlyField() &&
           KindIn(E, {PKT::ktAnsiString, PKT::ktUnicodeString});
}

// Inline variables came with Delphi 10.3.
bool TargetHasInlineVariables() {
    return IsCompilerAbove(static_cast<int>(TCompilerVersion::D102Linux64));
}

bool IsForLoopVar(const TAbsElement* E) {
    return E->HasFlag(EF::efIsForLoopVar);
}

// One block of a conditional statement: its lines, and whether it is the main block (then-branch or
// case label) or the else part.
struct TCondBlock {
    TLoc Start;
    TLoc Stop;
    bool Main;
};

// R lies in the block; on a line that a main block shares with its else part, the reference's own
// branch decides.
bool BlockHolds(const TCondBlock& B, const TRef& R) {
    if (!LocBetween(R.Loc, B.Start, B.Stop)) return false;
    if (B.Main && R.Loc == B.Stop && R.InIfElse()) return false;
    if (!B.Main && R.Loc == B.Start && R.InIfMain()) return false;
    return true;
}

// The largest block of the module's if statements and case labels that holds R; false when none does.
bool OutermostCondBlockAt(const TRef& R, const TCodeStructures& Structures, TCondBlock& Found) {
    bool any = false;
    const auto consider = [&](const TCondBlock& b) {
        if (!BlockHolds(b, R)) return;
        if (!any || (b.Start <= Found.Start && Found.Stop <= b.Stop)) Found = b;
        any = true;
    };
    const auto blocksOf = [&](const TCondStructure& s, bool withElse) {
        if (const TStrucBlock* main = s.MainBlock()) consider({main->StartLoc(), main->StopLoc(), true});
        if (withElse && s.ElseBlock()) consider({s.ElseBlock()->StartLoc(), s.ElseBlock()->StopLoc(), false});
    };
    const TModuleIndex module = R.Loc.GetModule();
    std::int32_t start = 0, stop = -1;
    if (Structures.GetStartStopIndexa(module, TStructureType::stIf, start, stop)) {
        const std::int32_t last =
            std::min(stop, static_cast<std::int32_t>(Structures.IfStructures.size()) - 1);
        for (std::int32_t i = std::max(start, 0); i <= last; ++i)
            if (const TIfStructure* s = Structures.IfStructures[static_cast<std::size_t>(i)].get())
                if (s->LocInStructure(R.Loc)) blocksOf(*s, true);
    }
    if (Structures.GetStartStopIndexa(module, TStructureType::stCase, start, stop)) {
        const std::int32_t last =
            std::min(stop, static_cast<std::int32_t>(Structures.CaseStructures.size()) - 1);
        for (std::int32_t i = std::max(start, 0); i <= last; ++i) {
            const TCaseStructure* c = Structures.CaseStructures[static_cast<std::size_t>(i)].get();
            if (!c || !c->LocInStructure(R.Loc)) continue;
            const auto& labels = c->CaseLabels();
            for (std::size_t l = 0; l < labels.size(); ++l)
                if (labels[l]) blocksOf(*labels[l], l + 1 == labels.size());
        }
    }
    return any;
}

// A field or property instance is a member reached through a variable (Node.CheckType), not a local
// identifier of the routine: only the variable itself is one.
bool IsMemberInstance(const TAbsElement* E) {
    return E->IsExactlyFieldInstance() || E->IsExactlyPropertyInstance();
}

} // namespace

bool WARN3_WARN4_ReadButNeverSet(TCheckCall& Call, bool Possibly) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("WARN3", E);
    if (!PassesReportFilter(Call.Context, E, TDgxReport::prWarnings, Possibly ? 4 : 3)) return false;
    // The handler of an exception sets its variable; a variable of a type that is not known (declared in
    // a unit that was not found) may be managed, and set before its first use.
    if (E->ExceptionVar() || E->TypeKind() == PKT::ktUnknown) return false;
    // What the paths can show is in the references themselves: a set, a var or out argument or a member
    // written sets the variable on some path, and WARN4 needs a subprogram with unknown parameters given
    // it.
    if (AnyRefOf(E, [&](const TRef& r) {
            return r.IsSet() || r.IsVarParam() || r.IsOutParam() || SetsPart(r, E) || r.IsAfterAt() ||
                   (r.InAssignLeftSide() && RecordMethodCalledAt(E, r));
        }))
        return false;
    if (Possibly && !HasUnkParamRef(E)) return false;
    TListOfRefLists lists;
    if (!PathRefLists(Call, E, SubProgOwnerOf(E), false, lists)) return false;
    // Set on some path: neither check. What a subprogram with unknown parameters is given may be set
    // by it, which is WARN4's finding and never WARN3's.
    bool unknown = false, read = false;
    for (const IRefList& L : lists.Lists()) {
        if (PathSets(*L, E)) return false;
        for (const TRef& r : *L)
            unknown = unknown || r.IsUnkParam();
        int index = -1;
        read = read || L->IsUnsafeReadBeforeWritten(E, index);
    }
    return Possibly ? unknown : read && !unknown;
}

bool WARN5_SetNeverRead(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("WARN5", E);
    const TAbsPascalVariable* v = AsVariable(E);
    if (!v || E->IsExactlyParameter() || E->IsExactlyProperty() || E->IsExactlyFieldInstance() ||
        E->IsExactlyField())
        return false;
    // A variable declared absolute on another one (on a parameter, on the result) writes that one: what
    // reads the value is the other name's references.
    if (E->IsAbsolute() || v->NumReads() != 0) return false;
    if (HasUnkParamRef(E)) return false;
    if (v->HasParameterOwner() || !v->IsSet()) return false;
    if (IsForLoopVar(E) || E->FormRef() || E->HasFlag(EF::efIsVariantField)) return false;
    return !VarArgumentRead(Call, v);
}

bool WARN6_SetPossiblyNeverRead(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("WARN6", E);
    const TAbsPascalVariable* v = AsVariable(E);
    if (!v || E->IsExactlyParameter() || E->IsExactlyProperty() || E->IsExactlyFieldInstance() ||
        E->IsExactlyField())
        return false;
    // What a subprogram with unknown parameters is given counts as read as well; only the plain reads
    // say that the variable is referenced.
    const int plainReads = CountRefsOf(E, [](const TRef& r) { return r.IsRead() && !r.IsUnkParam(); });
    if (E->IsAbsoluteSource() || plainReads != 0) return false;
    if (!v->IsSet() || !HasUnkParamRef(E)) return false;
    if (v->IsPassedAsVarParam() || v->IsPassedAsOutParam()) return false;
    return !v->HasParameterOwner() && !IsForLoopVar(E) && !E->FormRef() && !E->HasFlag(EF::efIsVariantField);
}

bool WARN7_WARN8_ReadBeforeSet(TCheckCall& Call, bool Possibly) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("WARN7", E);
    if (!PassesReportFilter(Call.Context, E, TDgxReport::prWarnings, Possibly ? 8 : 7)) return false;
    // Set by the handler of an exception; of a type that is not known, it may be managed.
    if (E->ExceptionVar() || E->TypeKind() == PKT::ktUnknown) return false;
    // A path can only read what the references read: a read, or a var argument that the called routine
    // may read; WARN8 needs a subprogram with unknown parameters given the variable.
    if (Possibly ? !HasUnkParamRef(E)
                 : !AnyRefOf(E, [](const TRef& r) { return r.IsUnsafeRead() || r.IsVarParam(); }))
        return false;
    TListOfRefLists lists;
    const TAbsSubprog* owner = SubProgOwnerOf(E);
    if (!PathRefLists(Call, E, owner, false, lists)) return false;
    for (const IRefList& L : lists.Lists()) {
        if (PathOutOfOrder(Call, owner, *L)) continue;
        if (Possibly ? UnkParamBeforeSetOnPath(*L, E) : ReadBeforeSetOnPath(*L, E)) return true;
    }
    return false;
}

bool WARN14_Absolute(TCheckCall& Call) {
    StoreCrashContext("WARN14", Call.E);
    return Call.E->IsAbsoluteTarget();
}

bool WARN25_BadThreadVar(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    return E->HasFlag(EF::efIsThreadVar) &&
           KindIn(E, {PKT::ktArrayDyn, PKT::ktInterface, PKT::ktPAnsiChar, PKT::ktPWideChar, PKT::ktPointer,
                      PKT::ktProcedure, PKT::ktAnsiString, PKT::ktUnicodeString});
}

bool WARN46_SetNotLaterUsed(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("WARN46", E);
    const TAbsPascalVariable* v = AsVariable(E);
    // Setting a property is a call of its writer: it is used when it is set.
    if (!v || E->IsExactlyFieldInstance() || E->IsExactlyPropertyInstance() || !E->IsLocal() ||
        E->IsAbsolute() || !v->IsSet())
        return false;
    const TAbsSubprog* owner = v->SubProgOwner();
    if (!owner || SubprogramDeclaresLabel(owner) || IsForLoopVar(E)) return false;
    // An anonymous method may read the value whenever it is called.
    if (AnyRefOf(E, [](const TRef& r) { return r.Has(TKindType::kfInAnonymousCode); })) return false;
    TListOfRefLists lists;
    TPathListsInfo info;
    // Every path must leave the last value unused: paths left out at a limit may not.
    if (!PathRefLists(Call, E, owner, false, lists, &info) || info.PathsCut) return false;
    for (const IRefList& L : lists.Lists())
        if (!SetNotLaterUsedOnPath(*L, Call.Structures())) return false;
    return lists.Count() > 0;
}

bool WARN54_SetBeforeOutParam(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("WARN54", E);
    const TAbsSubprog* owner = SubProgOwnerOf(E);
    if (!owner || !AnyRefOf(E, [](const TRef& r) { return r.IsOutParam(); })) return false;
    TListOfRefLists lists;
    if (!PathRefLists(Call, E, owner, false, lists)) return false;
    for (const IRefList& L : lists.Lists()) {
        int index = -1;
        if (!L->IsSetAndPassedOut(index) || (*L)[index].IsImplicit() || PathOutOfOrder(Call, owner, *L))
            continue;
        Call.Locs.AddLocation((*L)[index].Loc);
        return true;
    }
    return false;
}

bool REDU4_SetAndReadOnce(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("REDU4", E);
    const TRefList* refs = RefsOf(E);
    if (!E->IsLocal() || E->IsAbsolute() || IsForLoopVar(E) || !refs || IsMemberInstance(E)) return false;
    if (refs->GetNumReads() != 1 || HasUnkParamRef(E) || HasAsmRef(E) || refs->GetNumSet() != 1) return false;
    if (const TAbsPascalVariable* v = AsVariable(E);
        v && (v->IsPassedAsVarParam() || v->IsPassedAsOutParam()))
        return false;
    int index = -1;
    if (refs->FirstSet(index).IsImplicit()) return false;
    const TRef read = refs->FirstRead(index);
    if (read.IsImplicit() || read.IsFreed() || read.InConditionalCode()) return false;
    return !WithinLoopBody(read.Loc, Call.Structures());
}

bool REDU5_PossiblySetAndReadOnce(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("REDU5", E);
    const TRefList* refs = RefsOf(E);
    if (!E->IsLocal() || E->IsAbsolute() || IsForLoopVar(E) || !refs || IsMemberInstance(E)) return false;
    // REDU4's question, where the one read is what a subprogram with unknown parameters is given (it
    // counts as a read): set once, then handed once to such a subprogram, which may only read it.
    if (CountRefsOf(E, [](const TRef& r) { return r.IsUnkParam(); }) != 1) return false;
    if (refs->GetNumReads() != 1 || refs->GetNumSet() != 1 || HasAsmRef(E)) return false;
    if (const TAbsPascalVariable* v = AsVariable(E);
        v && (v->IsPassedAsVarParam() || v->IsPassedAsOutParam()))
        return false;
    int index = -1;
    if (refs->FirstSet(index).IsImplicit()) return false;
    const TRef read = refs->FirstRead(index);
    if (!read.IsUnkParam() || read.IsImplicit() || read.IsFreed() || read.InConditionalCode()) return false;
    return !WithinLoopBody(read.Loc, Call.Structures());
}

namespace {

// A set of the variable itself: A[I] := X and P^ := X write through it.
bool SetsWhole(const TRef& R) {
    return R.IsSet() && !R.IsElementFollows() && !R.Has(TKindType::kfDereferenced);
}

} // namespace

bool REDU6_REDU7_SetTwice(TCheckCall& Call, bool Possibly) {
    const TAbsElement* E = Call.E;
    StoreCrashContext(Possibly ? "REDU7" : "REDU6", E);
    if (E->IsExactlyFieldInstance() || E->IsExactlyPropertyInstance()) return false;
    if (!E->IsLocal() || E->IsAbsolute()) return false;
    if (E->IsExactlyConstant() && !E->IsTypedConst()) return false;
    if (IsForLoopVar(E) || KindIn(E, {PKT::ktArrayStat, PKT::ktArrayDyn, PKT::ktRecord})) return false;
    if (AsVariable(E) && E->TypeKind() == PKT::ktPointer) {
        const TPascalType* type = AsBaseElement(E)->PasType();
        const TPascalType* base = type ? type->BaseType() : nullptr;
        if (base && base->PasTypeKind() == PKT::ktRecord) return false;
    }
    const TRefList* refs = RefsOf(E);
    if (!refs) return false;
    const TCodeStructures& structures = Call.Structures();
    // The subprogram of each reference is looked up once: as B of one pair and A of the next.
    const TAbsSubprog* subOfB = refs->Count() > 1 ? SubprogramAtLoc((*refs)[0].Loc) : nullptr;
    for (int i = 0; i + 1 < refs->Count(); ++i) {
        const TRef& A = (*refs)[i];
        const TRef& B = (*refs)[i + 1];
        // The pair is judged when it lies outside conditional statements and try bodies: two references
        // of different subprograms end the walk there, two sets in one subprogram (outside loops) are
        // the finding. The cheap questions come first; the walks over the statements only for a pair
        // that they would decide.
        const TAbsSubprog* subOfA = subOfB;
        subOfB = SubprogramAtLoc(B.Loc);
        const bool otherSubprogram = subOfA != subOfB;
        if (!otherSubprogram) {
            if (A.InLoop() || B.InLoop()) continue;
            // A set in an anonymous method's body runs when the method is called, not in this order.
            if (A.Has(TKindType::kfInAnonymousCode) || B.Has(TKindType::kfInAnonymousCode)) continue;
            const bool twice = Possibly
                                   ? (SetsWhole(A) && B.IsUnkParam()) || (A.IsUnkParam() && SetsWhole(B)) ||
                                         (A.IsUnkParam() && B.IsUnkParam())
                                   : SetsWhole(A) && SetsWhole(B) && !A.IsVarParam() && !B.IsVarParam() &&
                                         !A.IsUnkParam() && !B.IsUnkParam();
            if (!twice) continue;
        }
        if (WithinIfStatement(A.Loc, structures) || WithinIfStatement(B.Loc, structures) ||
            WithinCaseStatement(A.Loc, structures) || WithinCaseStatement(B.Loc, structures) ||
            LocInTryBody(A.Loc, structures) || WithinExceptPart(B.Loc, structures))
            continue;
        // The first value is still seen when the try that holds the second set is left by an exception
        // (its finally or except part may read it), or, for a parameter, by an Exit in between.
        if (!otherSubprogram && LocInTryBody(B.Loc, structures)) continue;
        TLoc exitLoc;
        if (!otherSubprogram && E->IsExactlyParameter() && FindExitCallBetween(A.Loc, B.Loc, exitLoc))
            continue;
        return !otherSubprogram;
    }
    return false;
}

bool REDU10_InitEmptyString(TCheckCall& Call) {
    StoreCrashContext("REDU10", Call.E);
    return InitEmptyString(Call.E, EF::efZeroInitString);
}

bool REDU11_PossiblyInitEmptyString(TCheckCall& Call) {
    StoreCrashContext("REDU11", Call.E);
    return InitEmptyString(Call.E, EF::efProbably_ZeroInitString);
}

bool OPTI10_CanBeInline(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("OPTI10", E);
    if (!TargetHasInlineVariables()) return false;
    if (E->HasFlag(EF::efIsInlineVar) || !E->IsManaged() || !E->IsLocal()) return false;
    const TRefList* refs = RefsOf(E);
    if (!refs || !refs->AnyItems()) return false;
    for (const TRef& r : *refs)
        if (!r.InConditionalCode()) return false;
    // One block of one conditional statement must hold every reference: the variable can then be
    // declared inline there.
    TCondBlock block;
    if (!OutermostCondBlockAt((*refs)[0], Call.Structures(), block)) return false;
    bool outsideLoop = false;
    for (const TRef& r : *refs) {
        if (!BlockHolds(block, r)) return false;
        outsideLoop = outsideLoop || !r.InLoop();
    }
    return outsideLoop;
}

bool OPTI11_InlinedInLoop(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("OPTI11", E);
    return TargetHasInlineVariables() && E->HasFlag(EF::efIsInlineVar) && E->IsManaged() && E->IsLocal() &&
           !IsForLoopVar(E) && WithinLoopBody(E->DeclarationBeginsLoc(), Call.Structures());
}

} // namespace rux
