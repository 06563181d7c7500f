#include "engine/checks/assignment_checks.h"

#include <algorithm>
#include <vector>

#include "engine/checks/element_refs.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/report_indexes.h"
#include "engine/checks/type_kinds.h"
#include "engine/model/analysis_globals.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/structure_queries.h"
#include "engine/parser/class_queries.h"
#include "engine/parser/type_kind_rules.h"
#include "engine/predefined/intrinsic_routine.h"
#include "engine/predefined/intrinsic_routines.h"
#include "engine/predefined/intrinsic_types.h"
#include "foundation/ascii_case.h"
#include "foundation/compiler_version.h"

namespace rux {

namespace {

using PKT = TPascalKindOfType;
using enum TKindType;

constexpr TKindSet kArgumentKinds{kfValParam, kfVarParam, kfOutParam, kfConstParam, kfUnkParam};

bool IsArgument(const TRef& R) {
    return R.Kind.ContainsAny(kArgumentKinds);
}

bool IsObjectKind(PKT Kind) {
    return Kind == PKT::ktClass || Kind == PKT::ktObject;
}

const TAbsTypedElement* AsTyped(const TAbsElement* E) {
    return E && E->IsTyped() ? static_cast<const TAbsTypedElement*>(E) : nullptr;
}

PKT BaseKindOf(const TAbsElement* E) {
    const TAbsTypedElement* t = AsTyped(E);
    return t ? t->BaseTypeKind() : PKT::ktUnknown;
}

// The kind of the value that a reference reads or sets: the element kind when an element of it is
// accessed or it is dereferenced, else its own kind.
PKT AccessedKind(const TAbsElement* E, const TRef& R) {
    return R.IsElementFollows() || R.Has(kfDereferenced) ? BaseKindOf(E) : E->TypeKind();
}

// The target's pointers, as the kind of an address (@X).
PKT AddressKind() {
    const TAnalysisGlobals* g = AnalysisGlobals();
    if (g && Is64BitTarget(g->Compiler())) return PKT::ktInt64;
    if (g && Is32BitTarget(g->Compiler())) return PKT::ktInt32;
    return PKT::ktInt16;
}

// A pointer or a class reference.
bool IsAddressValued(const TAbsElement* E) {
    return TypeKindIsPointer(E) || (E && E->TypeKind() == PKT::ktClassRef);
}

const TExpression* AsTree(const TBaseExpression* X) {
    return X && X->IsTree() ? static_cast<const TExpression*>(X) : nullptr;
}

// The kind of a function's result.
PKT ResultKind(const TAbsElement* F) {
    if (!F || !F->IsAnyFunction()) return PKT::ktUnknown;
    const TPascalVariable* result = static_cast<const TPascalFunction*>(F)->ResultVar();
    return result ? result->TypeKind() : PKT::ktUnknown;
}

// The value of an untyped integer constant (const Mask = $00FF00FF), when its declaration was folded.
bool UntypedConstantValue(const TAbsElement* E, std::int64_t& Value) {
    if (!E->IsExactlyConstant() || E->IsTypedConst() || E->IsEnumConst()) return false;
    const TExpressionList& values = static_cast<const TPascalConstant*>(E)->Expressions();
    if (values.empty() || !values.front() || values.front()->ValueType() != TExprValueType::vtInt64)
        return false;
    Value = values.front()->ValueAsInt64();
    return true;
}

bool AssignmentKindMismatch(const TReportIndexes& Indexes, const TAbsElement* E, const TRef& R) {
    const TAbsElement* T = R.Tag4;
    const TRef* tr = Indexes.FirstExplicitSetAt(T, R.Loc);
    if (!tr) return false;
    const PKT tk = AccessedKind(T, *tr);
    if (tk == PKT::ktPointer && tr->IsElementFollows()) return false;
    // An untyped constant has a value, not a type of its own: it fits every integer that holds it. The
    // value assigned is the constant's, or that of the constant expression around it (Flag + 1); in an
    // expression of variables (Size and Mask) the other operands decide what is assigned.
    if (std::int64_t value = 0; TAbsElement::IsIntegerKind(tk) && UntypedConstantValue(E, value)) {
        if (const TBaseExpression* source = R.Expression1()) {
            if (source->ValueType() != TExprValueType::vtInt64) return false;
            value = source->ValueAsInt64();
        }
        return ExceedsKindBounds(tk, value);
    }
    PKT sk;
    const TExpression* x = AsTree(R.Expression1());
    if (x && !x->ProcessedTokens().empty() && x->ProcessedTokens().front() == TExprToken::etAddressOf) {
        sk = AddressKind();
    } else {
        sk = E->IsExactlyFunction() || E->IsExactlyStrucFunction() || E->IsExactlyOperator()
                 ? ResultKind(E)
                 : AccessedKind(E, R);
        if (sk == PKT::ktPointer && R.IsElementFollows()) return false;
    }
    return KindsDoNotOverlap(sk, tk);
}

bool FunctionResultKindMismatch(const TAbsElement* E, const TRef& R) {
    const TExpression* x = AsTree(R.Expression1());
    // A set of an element (A[I] := ...) holds the index first, and the value assigned is not kept with
    // it: the index is no source of the value.
    if (!x || x->RawObjects().empty() ||
        (x->Typ() != TExprType::exAssignment && x->Typ() != TExprType::exAssignmentForLoop))
        return false;
    const TAbsElement* F = x->RawObjects().front();
    if (!F) return false;
    const bool function = F->IsAnyFunction();
    if (!function && F->TypeKind() != PKT::ktArrayStat && F->TypeKind() != PKT::ktArrayDyn) return false;
    const PKT tk = AccessedKind(E, R);
    if (tk == PKT::ktPointer && R.IsElementFollows()) return false;
    const PKT sk = function ? ResultKind(F) : BaseKindOf(F);
    if (!KindsDoNotOverlap(sk, tk)) return false;
    return !(function && IsIntegerValuedIntrinsic(F) && tk == PKT::ktUInt32);
}

// Every token as written reads a variable or a dot: the expression is a variable access alone. (The
// processed tokens would not do: a variable whose value is known there reads as that value.)
bool IsPlainVariableExpression(const TBaseExpression* X) {
    const TExpression* tree = AsTree(X);
    if (!tree) return false;
    return std::ranges::all_of(tree->RawTokens(),
                               [](TExprToken t) { return t == TExprToken::etVar || t == TExprToken::etDot; });
}

// A member reached after a point is the variable assigned only when the left side names it through the
// same objects: every object before the last point of the value (Self aside) is used on the left side of
// that line as well. FPlace.Tag := FConn.Place.Tag copies another object's Tag.
bool ReachedThroughLeftSideObjects(const TRef& Read) {
    const TExpression* x = AsTree(Read.Expression1());
    if (!x) return true;
    const auto& tokens = x->RawTokens();
    const auto& objects = x->RawObjects();
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] != TExprToken::etVar) continue;
        if (i == 0 && SameTextAscii(TExpression::JoinRawTexts(*x, 0, 0), "Self")) continue;
        const TAbsElement* O = i < objects.size() ? objects[i] : nullptr;
        const TRefList* refs = O ? RefsOf(O) : nullptr;
        if (!refs || std::none_of(refs->begin(), refs->end(), [&](const TRef& r) {
                return r.Loc == Read.Loc && r.Has(kfInAssignLeftSide);
            }))
            return false;
    }
    return true;
}

bool SizeMismatch(const TAbsElement* X, const TAbsElement* Y) {
    return (HasIntUpTo32Type(X) && HasInt64Type(Y)) || (HasIntUpTo32Type(Y) && HasInt64Type(X));
}

// The direction of a mismatch from the value's side (From) to the side that receives it.
std::string SizeDirection(const TAbsElement* From) {
    return HasIntUpTo32Type(From) ? "[32-bits passed to 64-bits]" : "[64-bits passed to 32-bits]";
}

// The routine takes integers of either size: the memory routines of System, SetLength and SizeOf,
// and the memory routines of the Windows unit.
bool IsSizeNeutralRoutine(const TAbsElement* S) {
    if (!S) return false;
    using IR = TIntrinsicRoutine;
    // FillChar, GetMem, FreeMem and ReallocMem take their counts and sizes as NativeInt, as Move does:
    // any integer is fine there.
    for (const IR r : {IR::irAllocMem, IR::irGetMemory, IR::irMove, IR::irSetLength_1, IR::irSetLength_2,
                       IR::irSizeOf, IR::irFillChar, IR::irGetMem, IR::irFreeMem, IR::irReallocMem})
        if (IsIntrinsicRoutineVar(S, r)) return true;
    const std::string name = ElementTextName(S);
    for (const char* windowsName :
         {"CopyMemory", "FillMemory", "GlobalAlloc", "GlobalReAlloc", "MoveMemory", "ZeroMemory"}) {
        if (!SameTextAscii(name, windowsName)) continue;
        std::string module = RunQueries().ModuleNameOfLocation(S->DeclarationBeginsLoc());
        if (const std::size_t dot = module.rfind('.'); dot != std::string::npos) module.erase(0, dot + 1);
        return SameTextAscii(module, "Windows");
    }
    return false;
}

const TPascalParameter* FormalParameter(const TRef& R) {
    return R.Tag3 && R.Tag3->IsExactlyParameter() ? static_cast<const TPascalParameter*>(R.Tag3) : nullptr;
}

bool Silenced(TLoc Loc) {
    return RunQueries().LineSilencedForAllReports(Loc);
}

} // namespace

bool STWA6_BadTypecast(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("STWA6", E);
    const TAbsBaseElement* base = AsBaseElement(E);
    const TRefList* refs = RefsOf(E);
    if (!refs) return false;
    const TCodeStructures& structures = Call.Structures();
    bool result = false;
    for (int i = 0; i < refs->Count(); ++i) {
        const TRef& R = (*refs)[i];
        if (!R.IsTypecasted() || !R.Tag1 || !R.Tag1->IsExactlyType()) continue;
        if (R.IsElementFollows() || R.IsSafeRead() || R.IsAlsoMemberAccess()) continue;
        // Only a variable that is the whole operand is cast: in PRow(G.Cells[Col, Y]) or Word(P[Len - 3])
        // the cast takes another value, of which the variable is a part.
        if (!R.Has(kfCastOperand)) continue;
        // A cast of a Variant converts its value (to an interface, a number, a string), as the run-time
        // library's conversion routines do; nothing is reinterpreted.
        if (E->TypeKind() == PKT::ktVariant) continue;
        // What is cast is what the pointer points to, not the variable.
        if (R.Has(kfDereferenced)) continue;
        const auto* P = static_cast<const TPascalType*>(R.Tag1);
        // One address taken for another (pointers, class references): the same size, whatever they
        // point to.
        if (IsAddressValued(E) && IsAddressValued(P)) continue;
        // A procedural variable, or what a call through it returns, given a pointer type: the variable
        // holds an address, and the type of the call's result is not at hand here.
        if (E->TypeKind() == PKT::ktProcedure && IsAddressValued(P)) continue;
        const TPascalType* BE = base->BottomType();
        const TPascalType* BP = P->BottomType();
        // A side whose type is not known (declared in a unit that was not found) cannot be judged.
        if (!BE || !BP || E->TypeKind() == PKT::ktUnknown || P->TypeKind() == PKT::ktUnknown) continue;
        const TPascalType* root = PredefRootClass();
        const TPascalType* rootE = RootAncestorOf(BE);
        const bool related = BE == BP || BE->BaseType() == BP || BP->BaseType() == BE || BE == root ||
                             BP == root || (rootE && rootE == RootAncestorOf(BP));
        bool accepted = related && DescendsFromOrIs(BP, BE);
        if (!accepted && !(IsObjectKind(P->TypeKind()) && E->IsClassObjectVar())) {
            std::int32_t size = 0;
            if (PredefinedTypeSize(BP, size))
                accepted = size >= static_cast<const TAbsTypedElement*>(E)->GetSizeInBytes();
            else if (BP->IsRecord())
                continue; // a record with a field of unknown size (a static array, a set): not judged
        }
        if (accepted) continue;
        // A cast guarded by an "is" test of the same type in the same if statement.
        std::int32_t k = -1;
        if (base->HasEarlierIsTest(i, k) && (*refs)[k].Tag1 == R.Tag1) {
            TStructure* here = nullptr;
            TStructure* there = nullptr;
            if (FindCondStructureAt(structures, R.Loc, here) && here && here->IsIfStructure() &&
                FindCondStructureAt(structures, (*refs)[k].Loc, there) && there == here)
                continue;
        }
        Call.Locs.AddLocation(R.Loc);
        result = true;
    }
    return result;
}

bool STWA8_SameIdentifierForParams(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("STWA8", E);
    const PKT kind = E->TypeKind();
    if (kind != PKT::ktAnsiString && kind != PKT::ktUnicodeString && kind != PKT::ktArrayDyn) return false;
    const TRefList* refs = RefsOf(E);
    if (!refs) return false;
    bool result = false;
    for (const TRef& R : *refs) {
        if (!R.IsOutParam()) continue;
        const TPascalParameter* out = FormalParameter(R);
        for (const TRef& R2 : *refs) {
            if (!R2.Kind.ContainsAny({kfValParam, kfVarParam, kfConstParam, kfUnkParam}) || R2.Loc != R.Loc)
                continue;
            const TPascalParameter* other = FormalParameter(R2);
            if (out && other && out->SubProgOwner() && out->SubProgOwner() == other->SubProgOwner()) {
                Call.Locs.AddLocation(R2.Loc);
                result = true;
            }
        }
    }
    return result;
}

bool WARN52_BadAssignment(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("WARN52", E);
    if (!Call.RunWideLocs) return false;
    const PKT kind = E->TypeKind();
    if (kind == PKT::ktProcedure || kind == PKT::ktVariant) return false;
    const TRefList* refs = RefsOf(E);
    if (!refs) return false;
    const bool suppressedLines = Call.Context.Options().SuppressedLines;
    bool result = false;
    for (const TRef& R : *refs) {
        if (R.IsImplicit()) continue;
        bool found = false;
        if (R.IsRead() && R.IsAssignSource() && R.Tag4)
            found = AssignmentKindMismatch(Call.Indexes, E, R);
        else if (R.IsSet() && !IsArgument(R))
            found = FunctionResultKindMismatch(E, R);
        if (!found) continue;
        Call.RunWideLocs->AddLocation(R.Loc);
        if (Call.RunWideObjs) Call.RunWideObjs->push_back(E);
        if (!(suppressedLines && RunQueries().LineSilenced(R.Loc, TDgxReport::prWarnings, 52))) result = true;
    }
    return result;
}

bool WARN61_AssignedToItself(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("WARN61", E);
    const TRefList* refs = RefsOf(E);
    if (!refs) return false;
    // The reads of E as the whole value assigned to E, by line (in list order within a line): each set
    // looks up its own line instead of walking every reference.
    std::vector<const TRef*> reads;
    for (const TRef& R2 : *refs) {
        if (!R2.IsRead() || !R2.IsAssignSource() || R2.Tag4 != E || R2.Has(kfNotSelf)) continue;
        if (R2.Expression1() &&
            (!IsPlainVariableExpression(R2.Expression1()) || !ReachedThroughLeftSideObjects(R2)))
            continue;
        // No expression is recorded inside an anonymous method: what is assigned there is not known to be
        // the variable alone (Total := Total + 3).
        if (!R2.Expression1() && R2.Has(kfInAnonymousCode)) continue;
        // The read of Inc(X) or Dec(X) is the step's own, not the source of another set on its line.
        if (const TPascalParameter* p = FormalParameter(R2))
            if (IsIntrinsicInc(p->SubProgOwner()) || IsIntrinsicDec(p->SubProgOwner())) continue;
        reads.push_back(&R2);
    }
    if (reads.empty()) return false;
    const auto byLoc = [](const TRef* A, const TRef* B) { return A->Loc < B->Loc; };
    std::stable_sort(reads.begin(), reads.end(), byLoc);
    bool result = false;
    for (const TRef& R : *refs) {
        if (!R.IsSet() || R.Has(kfNotSelf) || R.IsForInit1()) continue;
        if (const TPascalParameter* p = FormalParameter(R))
            if (IsIntrinsicInc(p->SubProgOwner()) || IsIntrinsicDec(p->SubProgOwner())) continue;
        const auto [first, last] = std::equal_range(reads.begin(), reads.end(), &R, byLoc);
        for (auto it = first; it != last; ++it) {
            Call.Locs.AddLocation((*it)->Loc);
            result = true;
        }
    }
    return result;
}

bool WARN63_ParamSizeMismatch(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("WARN63", E);
    if (E->IsExactlyConstant() && !E->IsTypedConst()) return false;
    const TRefList* refs = RefsOf(E);
    if (!refs) return false;
    // Each place gets the direction of the two sides compared there.
    const auto add = [&](TLoc Loc, const TAbsElement* From) {
        Call.Locs.AddLocation(Loc);
        Call.Entries.push_back({SizeDirection(From), nullptr});
    };
    for (const TRef& R : *refs) {
        if (IsArgument(R)) {
            const TPascalParameter* P = FormalParameter(R);
            if (!P) continue;
            if (SizeMismatch(E, P)) {
                if (!IsSizeNeutralRoutine(P->SubProgOwner())) add(R.Loc, E);
            } else if (R.IsTypecasted() && SizeMismatch(R.Tag1, P)) {
                add(R.Loc, R.Tag1);
            }
        } else if (R.IsSet()) {
            const TExpression* x = AsTree(R.Expression1());
            if (!x || x->RawTokens().empty() || x->RawTokens().front() != TExprToken::etSubCall ||
                x->RawObjects().empty())
                continue;
            const TAbsElement* F = x->RawObjects().front();
            if (!F || !F->IsAnyFunction()) continue;
            const TPascalVariable* result = static_cast<const TPascalFunction*>(F)->ResultVar();
            if (SizeMismatch(E, result) && !IsSizeNeutralRoutine(F)) add(R.Loc, result);
        }
    }
    return Call.Locs.AnyItems();
}

bool REDU16_ShortenBoolAssignment(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("REDU16", E);
    const TRefList* refs = RefsOf(E);
    if (!refs) return false;
    const auto plainBoolSet = [](const TRef& r) {
        return r.IsSet() && r.Has(kfBool) && !r.IsVarParam() && !r.IsOutParam();
    };
    // The lines of the plain sets: the second set of a pair is two lines below the first.
    std::vector<TLoc> setLines;
    for (const TRef& r : *refs)
        if (plainBoolSet(r)) setLines.push_back(r.Loc);
    if (setLines.size() < 2) return false;
    std::sort(setLines.begin(), setLines.end());
    const TCodeStructures& structures = Call.Structures();
    bool result = false;
    for (const TRef& A : *refs) {
        if (!plainBoolSet(A)) continue;
        const TLoc below = BuildLoc(A.Loc.GetModule(), A.Loc.GetLine() + 2);
        if (!std::binary_search(setLines.begin(), setLines.end(), below)) continue;
        std::int32_t start = 0, stop = -1;
        if (!structures.GetStartStopIndexa(A.Loc.GetModule(), TStructureType::stIf, start, stop)) continue;
        const std::int32_t last =
            std::min(stop, static_cast<std::int32_t>(structures.IfStructures.size()) - 1);
        for (std::int32_t s = std::max(start, 0); s <= last; ++s) {
            const TIfStructure* If = structures.IfStructures[static_cast<std::size_t>(s)].get();
            // Each branch must be that one assignment: a branch of more statements, or of a structured
            // statement (a try, a nested if), does more than set the Boolean.
            if (!If || !If->LocInMainBlock(A.Loc) || !If->HasElseBlock() || !If->SimpleMain() ||
                !If->SimpleElse())
                continue;
            if (LocBetween(below, If->ElseBlock()->StartLoc(), If->StopLoc()) && !Silenced(A.Loc) &&
                !Silenced(below)) {
                Call.Locs.AddLocation(A.Loc);
                result = true;
            }
        }
    }
    return result;
}

} // namespace rux
