#include "engine/checks/object_lifetime_checks.h"

#include "engine/checks/code_path.h"
#include "engine/checks/code_paths_handler.h"
#include "engine/checks/element_refs.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/flow_utilities.h"
#include "engine/checks/path_ref_lists.h"
#include "engine/checks/report_indexes.h"
#include "engine/checks/subprogram_queries.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/members.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/base_expression.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/code_structures.h"
#include "engine/model/structures/structure.h"
#include "engine/model/structures/structure_queries.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/ascii_case.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

using PKT = TPascalKindOfType;

bool IsObjectKind(PKT Kind) {
    return Kind == PKT::ktClass || Kind == PKT::ktObject;
}

bool IsArrayKind(PKT Kind) {
    return Kind == PKT::ktArrayStat || Kind == PKT::ktArrayDyn;
}

// A variable (of any variable class) whose type is a class or an old-style object.
bool IsObjectVariable(const TAbsElement* E) {
    return E->IsAnyVariableKind() && IsObjectKind(E->TypeKind());
}

// An anonymous method refers to the variable: what it does with it happens when the method is called,
// which the paths do not show.
bool UsedInAnonymousCode(const TAbsElement* E) {
    return AnyRefOf(E, [](const TRef& r) { return r.Has(TKindType::kfInAnonymousCode); });
}

// The line is left out of the reports of check MEMOn (or of every report).
bool SilencedForMemo(TLoc Loc, int N) {
    return RunQueries().LineSilenced(Loc, TDgxReport::prMemory, N);
}

bool Silenced(TLoc Loc) {
    return RunQueries().LineSilencedForAllReports(Loc);
}

// The type is TControl or descends from it: controls are freed by their owners.
bool IsControlType(const TPascalType* Type) {
    const TPascalType* control = DeclaredTControlType();
    if (!control) return false;
    int steps = 0;
    for (const TAbsTypedElement* t = Type; t && steps < kMaxLinkChain; t = t->Owner(), ++steps)
        if (t == control) return true;
    return false;
}

// The first reference at or after From (clipped to the list) that a subprogram with unknown parameters
// is given; Count when there is none.
int NextUnkParam(const TRefList& L, int From) {
    for (int i = std::max(From, 0); i < L.Count(); ++i)
        if (L[i].IsUnkParam()) return i;
    return L.Count();
}

// A reference that the call of a nested routine brings in from a branch or an except part of that
// routine: the caller's paths do not show whether it happens there.
bool MayNotHappen(const TRef& R) {
    return R.IsCalledLocal() && (R.InConditionalCode() || R.InExcept());
}

// The path creates or frees the object in a nested routine's branch or except part.
bool CreatesOrFreesMaybe(const TRefList& L) {
    return std::any_of(L.begin(), L.end(),
                       [](const TRef& r) { return (r.IsCreated() || r.IsFreed()) && MayNotHappen(r); });
}

// The if statement's condition: the expression of a reference of First in it.
const TExpression* ConditionOf(const TIfStructure& If, const TAbsElement* First) {
    const TRefList* refs = RefsOf(First);
    if (!refs || !If.MainBlock()) return nullptr;
    for (const TRef& q : *refs) {
        if (!q.InIfCondition() || !LocBetween(q.Loc, If.StartLoc(), If.MainBlock()->StartLoc()) ||
            !IsTreeExpression(q.Expression1()))
            continue;
        const TExpression* root = static_cast<const TExpression*>(q.Expression1());
        while (root->Parent())
            root = root->Parent();
        return root;
    }
    return nullptr;
}

// The set copies a value that an if statement around it has tested for nil (P := Items[H] in the else
// branch of if Items[H] = nil, in the then branch of if Assigned(Items[H])), and nothing between the
// test and the set may have changed it: no set of what the value reads, no call that may run in
// between (the value is a function's answer, which a call may change; a read of a property, through
// its field or its getter, changes nothing), no loop inside the branch that comes back to the set.
bool SetFromValueTestedNotNil(const TRef& R, const TCodeStructures& Structures) {
    if (!IsTreeExpression(R.Expression1())) return false;
    const TExpression& value = *static_cast<const TExpression*>(R.Expression1());
    if (value.RawObjects().empty() || !value.RawObjects()[0]) return false;
    for (const TIfStructure* If : IfStructuresHolding(R.Loc, Structures)) {
        const TStrucBlock* elseBlock = If->ElseBlock();
        const bool inMain = If->LocInMainBlock(R.Loc);
        const bool inElse = elseBlock && LocBetween(R.Loc, elseBlock->StartLoc(), If->StopLoc());
        if (inMain == inElse) continue;
        const TExpression* cond = ConditionOf(*If, value.RawObjects()[0]);
        if (!cond || !cond->ShowsNotNil(value, inMain)) continue;
        const TLoc from = inMain ? If->StartLoc() : elseBlock->StartLoc();
        if (!value.PartSetBetween(from, R.Loc) && !CallMayRunBetween(from, R.Loc, Structures) &&
            !LoopStartingAfterHolds(from, R.Loc, Structures))
            return true;
    }
    return false;
}

// The set is the variable's value from a function that may answer nil, not tested for nil before.
bool SetFromFunctionThatMayReturnNil(const TRef& R, const TCodeStructures& Structures) {
    if (!R.IsSet() || !R.Tag4 || !R.Tag4->IsAnyFunction()) return false;
    return FunctionMayReturnNil(static_cast<const TPascalFunction*>(R.Tag4), Structures) &&
           !SetFromValueTestedNotNil(R, Structures);
}

// The reference may leave the variable nil: it frees it, sets it to nil or to what a function that may
// answer nil returns. A field's implicit set is a set of the object that holds it (Conn := FindConn):
// that one may be nil, not the field, and a member reached through it is the owner's question.
bool IsNilSource(const TRef& R, const TCodeStructures& Structures) {
    if (R.IsImplicit()) return false;
    return R.IsFreed() || R.IsSetToNil() || SetFromFunctionThatMayReturnNil(R, Structures);
}

// The path ran the main branch of the if statement, told by the first line of that branch.
bool PathRanMainBranch(const TCodePath& P, const TAbsSubprog* Sub, const TIfStructure& If) {
    const TStrucBlock* main = If.MainBlock();
    if (!main || main->StartLoc().IsUndefined()) return false;
    const TExpandedLine line = main->StartLoc().GetLine();
    return P.BranchTaken(Sub, line, line) == 1;
}

// The type test at Test (if P is T, if not (P is T)), which is false for nil, held where the path of L
// reaches B: B lies in the branch the test's truth selects, or after the if statement on a path that
// ran the branch where it held (told by the path's lines).
bool PathPassedTypeTest(const TCheckCall& Call, const TAbsSubprog* Sub, const TRefList& L, const TRef& Test,
                        const TRef& B, const TAbsElement* E) {
    if (!Test.InIfCondition() || !IsTreeExpression(Test.Expression1())) return false;
    const TExpression* cond = static_cast<const TExpression*>(Test.Expression1());
    while (cond->Parent())
        cond = cond->Parent();
    const bool whenTrue = cond->ShowsTypeTestHolds(E, true);
    if (!whenTrue && !cond->ShowsTypeTestHolds(E, false)) return false;
    for (const TIfStructure* If : IfStructuresHolding(Test.Loc, Call.Structures())) {
        const TStrucBlock* main = If->MainBlock();
        if (!main || !LocBetween(Test.Loc, If->StartLoc(), main->StartLoc())) continue;
        const TStrucBlock* elseBlock = If->ElseBlock();
        if (If->LocInMainBlock(B.Loc)) return whenTrue;
        if (elseBlock && LocBetween(B.Loc, elseBlock->StartLoc(), If->StopLoc())) return !whenTrue;
        if (!(If->StopLoc() < B.Loc)) return false;
        const TCodePath* P = FindCodePathByID(Call.CodePaths().Process(Sub), L.GetID());
        return P && PathRanMainBranch(*P, Sub, *If) == whenTrue;
    }
    return false;
}

// A type test of E between I and J that held on the path, with no set of E to nil after it.
bool TypeTestGuards(const TCheckCall& Call, const TAbsSubprog* Sub, const TRefList& L, int I, int J,
                    const TAbsElement* E) {
    for (int k = J - 1; k > I; --k) {
        const TRef& r = L[k];
        if (r.IsSet()) return false;
        if (PathPassedTypeTest(Call, Sub, L, r, L[J], E)) return true;
    }
    return false;
}

// A reference that the call of a local routine brings in on the line of At: the call and At share the
// line, and which of them runs first the paths cannot tell (try Inner; finally L.Free; end;).
bool CalledOnLineOf(const TRef& R, const TRef& At) {
    return R.IsCalledLocal() && R.Loc == At.Loc;
}

// The first member access after the nil source at I that no test for nil guards; -1 when a set, a
// creation, a subprogram with unknown parameters or the variable's address given away (either of which
// may set the variable) comes first.
int UnguardedMemberAccessAfter(const TCheckCall& Call, const TAbsSubprog* Sub, const TRefList& L, int I,
                               const TAbsElement* E) {
    for (int j = I + 1; j < L.Count(); ++j) {
        const TRef& B = L[j];
        if (B.IsSet()) {
            const TBaseExpression* x = B.Expression1();
            if (!(x && x->ValueType() == TExprValueType::vtNil)) return -1;
        }
        if (B.IsCreated() || B.IsUnkParam() || AddressGivenAway(B, E)) return -1;
        if (B.IsSafeRead() || B.IsFreed() || B.IsAfterAt() || !B.IsAlsoMemberAccess() ||
            CalledOnLineOf(B, L[I]))
            continue;
        if (L.IsCheckForNotNilBetween(I, j, E) || L.IsCheckForNilBetween(I, j, E) ||
            TypeTestGuards(Call, Sub, L, I, j, E))
            return -1;
        return j;
    }
    return -1;
}

// The reference is the whole source of an assignment: the object itself is copied to the target.
bool IsHandedOnByAssignment(const TRef& R) {
    return R.IsRead() && R.IsAssignSource() && !R.Has(TKindType::kfAlsoMemberAccess) &&
           !R.Has(TKindType::kfElementFollows);
}

// IWork(Obj): the object is taken by an interface reference, whose count frees it. PItem(Obj) or
// Pointer(Obj): its address goes on as a plain pointer (a node's data, an item of a pointer list), which
// may keep it where the paths do not show.
bool HandedAsInterfaceOrPointer(const TRef& R) {
    if (!R.Has(TKindType::kfCastOperand) || !R.Tag1) return false;
    const PKT kind = R.Tag1->TypeKind();
    return kind == PKT::ktInterface || kind == PKT::ktPointer;
}

// A parameter of the subprogram is referenced on the line of Loc.
bool ParameterUsedOnLine(const TAbsSubprog* Sub, TLoc Loc) {
    for (int32_t i = 0; i < Sub->NumParameters(); ++i)
        if (const TAbsElement* p = Sub->GetParam(i))
            if (AnyRefOf(p, [&](const TRef& r) { return r.Loc.ModuleLine == Loc.ModuleLine; })) return true;
    return false;
}

// A field of the method's class (or of an ancestor) is named on the line of Loc and set in the method on
// a line that names a parameter: FMapping := Map; FMapping.Views.Add(Self).
bool FieldFromParameterOnLine(const TAbsSubprog* Sub, TLoc Loc) {
    const TAbsTypedElement* owner = Sub->Owner();
    int steps = 0;
    for (const TAbsTypedElement* t = owner; t && t->IsExactlyType() && steps < kMaxLinkChain;
         t = t->Owner(), ++steps) {
        for (const TAbsBaseElement* m : static_cast<const TPascalType*>(t)->Members().Items()) {
            if (!m || !m->IsExactlyField()) continue;
            if (!AnyRefOf(m, [&](const TRef& r) { return r.Loc.ModuleLine == Loc.ModuleLine; })) continue;
            if (AnyRefOf(m, [&](const TRef& r) {
                    return r.IsSet() && SubprogramAtLoc(r.Loc) == Sub && ParameterUsedOnLine(Sub, r.Loc);
                }))
                return true;
        }
    }
    return false;
}

// What is written on the line of Loc reaches a parameter of the subprogram: the line names a parameter,
// a local variable that a line naming a parameter names too (Sym := Table.Make; Sym.Owner := Self;
// Table.Add(Sym)), or a field that the subprogram sets from a parameter.
bool ParameterReachedOnLine(const TAbsSubprog* Sub, TLoc Loc, const TReportIndexes& Indexes) {
    if (ParameterUsedOnLine(Sub, Loc)) return true;
    for (const TAbsElement* v : Indexes.VariablesOf(Sub)) {
        if (!AnyRefOf(v, [&](const TRef& r) { return r.Loc.ModuleLine == Loc.ModuleLine; })) continue;
        if (AnyRefOf(v, [&](const TRef& r) { return ParameterUsedOnLine(Sub, r.Loc); })) return true;
    }
    return FieldFromParameterOnLine(Sub, Loc);
}

// The constructor gives the new object to what it was given, TItem.Create(Owner) doing Owner.Add(Self):
// Self (a reference of the class in the method's code) is an argument or the source of an assignment
// (Sym.Owner := Self) on a line that reaches a parameter of the method; with BareReads, also a value
// read there (an argument of a routine not known). A reference of the class is also its name used as a
// type (Source is TMovie), so only constructors, which rarely test their own class, take bare reads.
// Self handed to a helper the object makes for itself (FTools := TTools.Create(Self)) keeps nothing
// alive.
bool MethodGivesSelfToParameter(const TAbsSubprog* Method, const TReportIndexes& Indexes, bool BareReads);

// The constructor gives Self to what a parameter reaches, here or in a constructor it calls
// (inherited Create(AOwner)).
bool MethodGivesSelfToParameter(const TAbsSubprog* Method, const TReportIndexes& Indexes, bool BareReads) {
    const TAbsTypedElement* owner = Method->Owner();
    // Self as a value: read whole, not on the left of an assignment, not tested.
    const auto asValue = [BareReads](const TRef& r) {
        return BareReads && r.IsRead() &&
               !r.Kind.ContainsAny({TKindType::kfInAssignLeftSide, TKindType::kfInIfCondition,
                                    TKindType::kfIs, TKindType::kfElementFollows});
    };
    if (const TRefList* refs = owner ? owner->RefsOrNil() : nullptr)
        for (const TRef& r : *refs)
            if (!r.IsAlsoMemberAccess() && (HasParamKind(r.Kind) || r.IsAssignSource() || asValue(r)) &&
                SubprogramAtLoc(r.Loc) == Method && ParameterReachedOnLine(Method, r.Loc, Indexes))
                return true;
    return false;
}

bool ConstructorKeepsSelf(const TAbsElement* Ctor, const TReportIndexes& Indexes, int Depth = 0) {
    if (!Ctor || !Ctor->IsExactlyConstructor() || Depth > 8) return false;
    const auto* ctor = static_cast<const TAbsSubprog*>(Ctor);
    const TAbsTypedElement* owner = ctor->Owner();
    if (MethodGivesSelfToParameter(ctor, Indexes, true)) return true;
    // Only a constructor of the class or an ancestor works on the same object.
    const auto* type = owner && owner->IsExactlyType() ? static_cast<const TPascalType*>(owner) : nullptr;
    if (const TSubprogList* calls = type ? ctor->Calls() : nullptr)
        for (const TAbsSubprog* c : *calls)
            if (c != ctor && c && c->IsExactlyConstructor() && c->Owner() &&
                DescendsFromOrIs(c->Owner(), type) && ConstructorKeepsSelf(c, Indexes, Depth + 1))
                return true;
    return false;
}

// A method of the object's class called on the line of a member access of the object, or the setter of
// a property written there, gives Self to what its parameter reaches: Layer.Document := Doc with a
// setter doing FDocument := Value; FDocument.AddLayer(Self), which makes the document the layer's owner.
bool MemberKeepsSelf(const TRef& R, const TAbsElement* E, const TReportIndexes& Indexes) {
    if (!R.IsAlsoMemberAccess() || R.IsCreated() || R.IsFreed() || !E->IsAnyVariableKind()) return false;
    int steps = 0;
    for (const TAbsTypedElement* t = static_cast<const TAbsTypedElement*>(E)->PasType();
         t && t->IsExactlyType() && steps < kMaxLinkChain; t = t->Owner(), ++steps) {
        for (const TAbsBaseElement* m : static_cast<const TPascalType*>(t)->Members().Items()) {
            if (!m || !m->IsSubprog() || m->IsExactlyConstructor() || m->IsExactlyDestructor()) continue;
            if (!AnyRefOf(m, [&](const TRef& r) { return r.Loc.ModuleLine == R.Loc.ModuleLine; })) continue;
            if (MethodGivesSelfToParameter(static_cast<const TAbsSubprog*>(m), Indexes, false)) return true;
        }
    }
    return false;
}

// The expression or one of its arguments, at any depth, is an argument that is the object cast to a
// class, whole: Make(TStream(S)).
bool HoldsCastArgument(const TExpression& X, const TAbsElement* E, int Depth = 0) {
    using ET = TExprToken;
    if (X.Typ() == TExprType::exParam) {
        const TExprTokenView tokens = X.RawTokens();
        const TObjectView objects = X.RawObjects();
        if (tokens.size() == 4 && tokens[0] == ET::etType && tokens[1] == ET::etLeftParen &&
            tokens[2] == ET::etVar && objects[2] == E && tokens[3] == ET::etRightParen)
            return true;
    }
    if (Depth > 32) return false;
    for (const auto& child : X.Children())
        if (child && child->IsTree() &&
            HoldsCastArgument(static_cast<const TExpression&>(*child), E, Depth + 1))
            return true;
    return false;
}

// TMyFilter.Create(TStream(S)): the object cast to a class is given to the routine as it is, which may
// keep it (a filter that frees the stream it wraps) as it may keep an object given without the cast.
bool HandedThroughCast(const TRef& R, const TAbsElement* E) {
    if (!R.Has(TKindType::kfCastOperand) || !R.Tag1 || !IsObjectKind(R.Tag1->TypeKind())) return false;
    const TBaseExpression* x = R.Expression1();
    return IsTreeExpression(x) && HoldsCastArgument(static_cast<const TExpression&>(*x), E);
}

// The path hands the object E on: to a subprogram (as it is or cast to a class), to something it is
// assigned to, to an interface reference or as a plain pointer, or to what its constructor gives it to.
bool HandsOn(const TRef& R, const TAbsElement* E, const TReportIndexes& Indexes) {
    return (HasParamKind(R.Kind) && !R.IsAlsoMemberAccess()) || IsHandedOnByAssignment(R) ||
           HandedAsInterfaceOrPointer(R) || HandedThroughCast(R, E) ||
           (R.IsCreated() && ConstructorKeepsSelf(R.Tag2, Indexes)) || MemberKeepsSelf(R, E, Indexes);
}

// The first reference from From on that gives the object to a subprogram or assigns it to something
// else; the list's count when there is none.
int NextHandedOn(const TRefList& L, int From, const TAbsElement* E, const TReportIndexes& Indexes) {
    for (int i = std::max(From, 0); i < L.Count(); ++i)
        if (HandsOn(L[i], E, Indexes)) return i;
    return L.Count();
}

// Every ancestor of the class is declared in the code found, up to the root class: its constructors are
// the ones the analysis sees. A class whose ancestry leaves that code (a form or a control of a library
// whose sources are missing: the ancestor is a name that stands for nothing seen) may have a constructor
// that the analysis cannot see.
bool AncestryKnown(const TAbsTypedElement* Type) {
    const TPascalType* root = PredefRootClass();
    int steps = 0;
    for (const TAbsTypedElement* t = Type; t && steps < kMaxLinkChain; t = t->Owner(), ++steps) {
        if (!t->HasSource()) return false;
        if (t == root) return true;
    }
    return false;
}

// The argument at positions First .. Last of the call may be an owner: Self, a name the analysis could
// not resolve, or a designator (Form.Panel) whose last element is an object or of a type not known.
bool MayBeOwnerArgument(const TExpression& X, std::size_t First, std::size_t Last) {
    using ET = TExprToken;
    const TExprTokenView tokens = X.RawTokens();
    const TObjectView objects = X.RawObjects();
    if (First > Last || Last >= tokens.size()) return false;
    for (std::size_t i = First; i <= Last; ++i) {
        const ET t = tokens[i];
        const bool name = t == ET::etSymbol || t == ET::etVar;
        if (!(name && (i - First) % 2 == 0) && !(t == ET::etDot && (i - First) % 2 == 1)) return false;
    }
    if (tokens[Last] == ET::etDot) return false;
    const TAbsElement* last = objects[Last];
    if (!last) return true;
    if (!last->IsAnyVariableKind()) return false;
    const PKT kind = last->TypeKind();
    return IsObjectKind(kind) || kind == PKT::ktUnknown;
}

// The constructor gives its parameter at Index to the constructor it inherits, which the code found does
// not show: it calls inherited, no constructor of an ancestor is among its calls (the ancestor's unit
// was not found), and the parameter goes to a routine not found there, or to every one of them with a
// bare inherited. A constructor of an ancestor that is shown and gives the parameter it receives on in
// the same way counts alike (TPart.Create(C) doing inherited Create(C) into TBasePart.Create(C), which
// hands C to TCollectionItem's).
bool ParameterToInheritedNotShown(const TAbsSubprog* Ctor, std::int32_t Index, int Depth = 0) {
    if (!Ctor || !Ctor->IsExactlyConstructor() || Depth > 8 || Index < 0 || Index >= Ctor->NumParameters())
        return false;
    const TAbsElement* param = Ctor->GetParam(Index);
    if (!param) return false;
    const TAbsTypedElement* owner = Ctor->Owner();
    const auto* type = owner && owner->IsExactlyType() ? static_cast<const TPascalType*>(owner) : nullptr;
    if (!type) return false;
    bool ancestorCalled = false;
    if (const TSubprogList* calls = Ctor->Calls())
        for (const TAbsSubprog* c : *calls) {
            if (c == Ctor || !c || !c->IsExactlyConstructor() || !c->Owner() || c->Owner() == type ||
                !DescendsFromOrIs(c->Owner(), type))
                continue;
            ancestorCalled = true;
            // The parameter given to the ancestor's constructor: what that one does with it decides.
            for (std::int32_t j = 0; j < c->NumParameters(); ++j)
                if (AnyRefOf(param, [&](const TRef& r) { return r.Tag3 && r.Tag3 == c->GetParam(j); }) &&
                    ParameterToInheritedNotShown(c, j, Depth + 1))
                    return true;
        }
    if (ancestorCalled || !Ctor->InheritedCalled()) return false;
    if (param->MustKeep()) {
        // A bare inherited calls the ancestor's constructor of the same name with the same arguments:
        // one that the code shows decides.
        TAbsBaseElement* namesake = nullptr;
        const TAbsTypedElement* ancestor = type->Owner();
        if (ancestor && ancestor->IsExactlyType() &&
            static_cast<const TPascalType*>(ancestor)->Members().GetMember(
                Ctor->NameKey(), namesake, TPascalIdKind::ikUnknown, Ctor->NumParameters(), true) &&
            namesake && namesake->IsExactlyConstructor())
            return ParameterToInheritedNotShown(static_cast<const TAbsSubprog*>(namesake), Index, Depth + 1);
        return true;
    }
    return AnyRefOf(
        param, [&](const TRef& r) { return r.IsUnkParam() && !r.Tag1 && SubprogramAtLoc(r.Loc) == Ctor; });
}

// The position just after the designator that names the class of the creation: after the constructor
// Ctor where the expression shows it, else after a cast that leads it (TItemClass(C).Create(Self): the
// cast's parentheses hold the class reference, not the constructor's arguments).
std::size_t AfterConstructor(const TExpression& X, const TAbsElement* Ctor) {
    using ET = TExprToken;
    const TExprTokenView tokens = X.RawTokens();
    const TObjectView objects = X.RawObjects();
    if (Ctor)
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (objects[i] == Ctor) return i + 1;
    if (tokens.size() < 2 || tokens[0] != ET::etType || tokens[1] != ET::etLeftParen) return 0;
    int depth = 0;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i] == ET::etLeftParen) ++depth;
        if (tokens[i] == ET::etRightParen && --depth == 0) return i + 1;
    }
    return 0;
}

// The tokens First .. Last of the argument at Index of the argument list that follows position From;
// false when the list has no such argument.
bool ArgumentTokens(const TExpression& X, std::size_t From, std::int32_t Index, std::size_t& First,
                    std::size_t& Last) {
    using ET = TExprToken;
    const TExprTokenView tokens = X.RawTokens();
    const auto opens = [](ET t) {
        return t == ET::etLeftParen || t == ET::etLeftSubParen || t == ET::etLeftBracket ||
               t == ET::etKnownFuncLParen || t == ET::etUnkLeftParen;
    };
    const auto closes = [](ET t) {
        return t == ET::etRightParen || t == ET::etRightSubParen || t == ET::etRightBracket ||
               t == ET::etKnownFuncRParen || t == ET::etUnkRightParen;
    };
    std::size_t open = From;
    while (open < tokens.size() && tokens[open] != ET::etLeftParen && tokens[open] != ET::etLeftSubParen)
        ++open;
    std::int32_t argument = 0;
    int depth = 0;
    std::size_t from = open + 1;
    for (std::size_t i = open + 1; i < tokens.size(); ++i) {
        const ET t = tokens[i];
        if (opens(t)) {
            ++depth;
        } else if (depth > 0 && closes(t)) {
            --depth;
        } else if (depth == 0 && (t == ET::etComma || closes(t))) {
            if (argument == Index) {
                if (i == from) return false;
                First = from;
                Last = i - 1;
                return true;
            }
            if (t != ET::etComma) return false;
            ++argument;
            from = i + 1;
        }
    }
    return false;
}

// The argument at Index of the creation through the constructor Ctor may be the new object's owner:
// Self, or what MayBeOwnerArgument takes for one.
bool OwnerArgumentAt(const TExpression& X, const TAbsElement* Ctor, std::int32_t Index) {
    std::size_t first = 0, last = 0;
    if (!ArgumentTokens(X, AfterConstructor(X, Ctor), Index, first, last)) return false;
    if (first == last && SameTextAscii(Trim(TExpression::JoinRawTexts(X, static_cast<std::int32_t>(first),
                                                                      static_cast<std::int32_t>(first))),
                                       "self"))
        return true;
    return MayBeOwnerArgument(X, first, last);
}

// The class whose constructor the creation calls: the one it names (TPicker.Create) or casts to
// (TPicker(C).Create), the one a class reference it names or casts to refers to
// (TPickerClass(C).Create, FPickerClass.Create), else the variable's own.
const TAbsTypedElement* CreatedClass(const TExpression& X, const TAbsElement* E) {
    using ET = TExprToken;
    const TExprTokenView tokens = X.RawTokens();
    const TObjectView objects = X.RawObjects();
    const TAbsTypedElement* type = nullptr;
    if (!objects.empty() && objects[0] && objects[0]->IsExactlyType())
        type = static_cast<const TAbsTypedElement*>(objects[0]);
    else if (tokens.size() > 2 && tokens[0] == ET::etVar && tokens[1] == ET::etDot && objects[0] &&
             objects[0]->IsClassRefVar())
        type = AsBaseElement(objects[0])->PasType();
    if (type && type->IsClassRef()) type = type->BaseType();
    return type ? type : AsBaseElement(E)->PasType();
}

// The creation makes an object of a class whose ancestry is not known, through a constructor that the
// code found does not show, with an argument that may be its owner (TPicker.Create(Self), with the
// form's library not found): TComponent's constructor gives the object to its owner, who frees it, and
// whether this one is such a constructor cannot be told. A constructor that is shown but gives the
// parameter on to the inherited one that is not (TPart.Create(Collection) doing inherited
// Create(Collection), TCollectionItem's unit not found) leaves the same question open for the argument
// given to that parameter.
bool CreationMayGiveToOwner(const TRef& R, const TAbsElement* E) {
    if (!R.IsSet() || !R.IsCreated() || !IsTreeExpression(R.Expression1())) return false;
    const auto& x = static_cast<const TExpression&>(*R.Expression1());
    const TAbsTypedElement* type = CreatedClass(x, E);
    if (!type || AncestryKnown(type)) return false;
    // A constructor of the code found that takes the arguments is the one that runs: what it does with
    // them is judged as the constructor shows (an owner parameter, Self handed to one), up to the
    // inherited constructor that it shows it calls.
    if (const TAbsElement* ctor = R.Tag2; ctor && ctor->IsExactlyConstructor() && ctor->Declared() &&
                                          static_cast<const TAbsSubprog*>(ctor)->NumParameters() > 0) {
        const auto* shown = static_cast<const TAbsSubprog*>(ctor);
        for (std::int32_t i = 0; i < shown->NumParameters(); ++i)
            if (ParameterToInheritedNotShown(shown, i) && OwnerArgumentAt(x, ctor, i)) return true;
        return false;
    }
    return OwnerArgumentAt(x, R.Tag2, 0);
}

// The path holds such a creation.
bool CreatedWithOwnerNotKnown(const TRefList& L, const TAbsElement* E) {
    return std::any_of(L.begin(), L.end(), [&](const TRef& r) { return CreationMayGiveToOwner(r, E); });
}

// Only paths that the enumeration left unfinished at its limit made the list: such a path runs through
// both branches of the statements after the stop, so what it shows in sequence (two creations, a free
// and a read, a nil source and a member access) may lie in branches that exclude each other.
bool OnCutPath(const TPathListsInfo& Info, const TRefList& L) {
    return Info.PathsCut && L.GetFlags().Contains(TRefListFlag::rfUnfinishedOnly);
}

} // namespace

bool STWA5_BadPointerUsage(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("STWA5", E);
    const TAbsSubprog* owner = SubProgOwnerOf(E);
    if (!owner || !E->IsLocal() || !E->IsAnyVariableKind() || E->IsAbsolute() ||
        E->IsExactlyPropertyInstance() || UsedInAnonymousCode(E))
        return false;
    const PKT kind = E->TypeKind();
    if (!IsObjectKind(kind) && kind != PKT::ktPAnsiChar && kind != PKT::ktPWideChar && kind != PKT::ktPointer)
        return false;
    const TCodeStructures& structures = Call.Structures();
    if (!AnyRefOf(E, [&](const TRef& r) { return IsNilSource(r, structures); })) return false;
    TListOfRefLists lists;
    TPathListsInfo info;
    if (!PathRefLists(Call, E, owner, false, lists, &info)) return false;
    bool result = false;
    for (const IRefList& L : lists.Lists()) {
        if (L->Count() < 2 || OnCutPath(info, *L)) continue;
        for (int i = 0; i + 1 < L->Count(); ++i) {
            const TRef& A = (*L)[i];
            if (!IsNilSource(A, structures) || MayNotHappen(A)) continue;
            // The path is done after its first nil source.
            const int j = UnguardedMemberAccessAfter(Call, owner, *L, i, E);
            if (j >= 0 && !Call.Locs.ExistsLocation((*L)[j].Loc)) {
                Call.Locs.AddLocation((*L)[j].Loc);
                result = true;
            }
            break;
        }
    }
    return result;
}

bool WARN53_MixesInterfaceAndObject(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("WARN53", E);
    const PKT kind = E->TypeKind();
    const bool array = IsArrayKind(kind);
    if (kind != PKT::ktInterface && !IsObjectVariable(E) && !array) return false;
    const TAbsTypedElement* typed = static_cast<const TAbsTypedElement*>(E);
    const PKT elementKind = array ? typed->BaseTypeKind() : PKT::ktUnknown;
    const TRefList* refs = RefsOf(E);
    if (!refs) return false;
    for (const TRef& R : *refs) {
        const TAbsElement* P = R.Tag1;
        if (!P) continue;
        using enum TKindType;
        if (!R.Kind.ContainsAny(
                {kfAssignTarget, kfTypecasted, kfConstParam, kfValParam, kfOutParam, kfVarParam, kfUnkParam}))
            continue;
        bool mixed = false;
        if (IsObjectKind(P->TypeKind())) {
            mixed = R.IsElementFollows() ? array && elementKind == PKT::ktInterface
                                         : !R.IsAlsoMemberAccess() && kind == PKT::ktInterface;
        } else if (P->TypeKind() == PKT::ktInterface) {
            mixed = R.IsElementFollows() ? array && elementKind == PKT::ktClass : kind == PKT::ktClass;
        }
        if (mixed) Call.Locs.AddLocation(R.Loc);
    }
    return Call.Locs.AnyItems();
}

bool MEMO1_MEMO2_UnprotectedFree(TCheckCall& Call, bool Local) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("MEMO1", E);
    const int n = Local ? 1 : 2;
    const TRefList* refs = RefsOf(E);
    if (!refs || !refs->AnyItems() || E->IsAbsolute() || E->IsLocal() != Local) return false;
    TExpandedLine creationLine = -1;
    bool created = false;
    for (const TRef& r : *refs)
        if (r.IsCreated() && !SilencedForMemo(r.Loc, n)) {
            creationLine = r.Loc.GetLine();
            created = true;
            break;
        }
    if (!created) return false;
    const TCodeStructures& structures = Call.Structures();
    for (const TRef& r : *refs) {
        if (!r.IsFreed() || SilencedForMemo(r.Loc, n) || !FreeIsUnprotected(r.Loc, structures)) continue;
        // A free on the line right after the creation has nothing between them that could fail.
        if (r.Loc.GetLine() != LineAfter(creationLine)) return true;
    }
    return false;
}

bool MEMO3_CreatedInTry(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("MEMO3", E);
    const TRefList* refs = RefsOf(E);
    if (!refs) return false;
    const TCodeStructures& structures = Call.Structures();
    for (const TRef& A : *refs) {
        if (!A.IsSet() || !A.IsCreated()) continue;
        std::int32_t start = 0, stop = -1;
        if (!structures.GetStartStopIndexa(A.Loc.GetModule(), TStructureType::stTry, start, stop)) continue;
        const std::int32_t last =
            std::min(stop, static_cast<std::int32_t>(structures.TryStructures.size()) - 1);
        for (std::int32_t t = std::max(start, 0); t <= last; ++t) {
            const TTryStructure* T = structures.TryStructures[static_cast<std::size_t>(t)].get();
            if (!T || !T->LocInMainBlock(A.Loc) || T->FinallyLine() < 0) continue;
            const TLoc finallyLoc = BuildLoc(T->StartLoc().GetModule(), T->FinallyLine());
            for (const TRef& B : *refs)
                if (B.IsRead() && B.IsFreed() && !Silenced(B.Loc) &&
                    LocBetween(B.Loc, finallyLoc, T->StopLoc()))
                    return true;
        }
    }
    return false;
}

bool MEMO4_UnbalancedCreateFree(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("MEMO4", E);
    const PKT kind = E->TypeKind();
    // A property of an object is not an object the routine owns: its instance is never judged.
    if (E->IsExactlyPropertyInstance()) return false;
    // Nor is a field of a parameter: the caller's record or object holds it when the routine is done.
    if (E->IsExactlyFieldInstance() && static_cast<const TAbsPascalVariable*>(E)->HasParameterOwner())
        return false;
    if (E->IsExactlyField() || kind == PKT::ktInterface || kind == PKT::ktAnsiString ||
        kind == PKT::ktShortString || kind == PKT::ktUnicodeString || kind == PKT::ktWideString ||
        IsArrayKind(kind))
        return false;
    const TAbsSubprog* owner = SubProgOwnerOf(E);
    if (!owner || IsControlType(AsBaseElement(E)->PasType())) return false;
    // Without a creation or a free every path has as many of one as of the other.
    if (!AnyRefOf(E, [](const TRef& r) { return r.IsCreated() || r.IsFreed(); }) || UsedInAnonymousCode(E))
        return false;
    TListOfRefLists lists;
    TPathListsInfo info;
    if (!PathRefLists(Call, E, owner, false, lists, &info)) return false;
    for (const IRefList& L : lists.Lists()) {
        if (OnCutPath(info, *L)) continue;
        // An object given to a routine may be kept by it (added to a list, handed to an owner) or freed
        // there: a path that passes it on is not judged.
        if (std::any_of(L->begin(), L->end(), [](const TRef& r) { return HasParamKind(r.Kind); })) continue;
        // Nor is one that assigns the object itself elsewhere (to the result, a field, a list's item, an
        // interface reference) or casts it to an interface or a pointer, or whose constructor gives it to an
        // owner: that one may keep it.
        if (std::any_of(L->begin(), L->end(), [&](const TRef& r) { return HandsOn(r, E, Call.Indexes); }))
            continue;
        if (CreatesOrFreesMaybe(*L)) continue;
        if (L->GetNumCreated() != L->GetNumFreed() && L->GetNumSetPure() == 0 && !L->HasRaise() &&
            !L->CreatedFreedInEvents() && !L->CreatedWithOwner() && !CreatedWithOwnerNotKnown(*L, E))
            return true;
    }
    return false;
}

bool MEMO5_CreatedTwice(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("MEMO5", E);
    const TAbsSubprog* owner = SubProgOwnerOf(E);
    const TRefList* refs = RefsOf(E);
    if (!refs || !refs->AnyItems() || !owner || !E->IsLocal() || E->IsAbsolute() ||
        E->IsExactlyPropertyInstance())
        return false;
    // An interface reference releases the object it held when it is set again.
    if (E->TypeKind() == PKT::ktInterface) return false;
    if (!AnyRefOf(E, [](const TRef& r) { return r.IsCreated(); }) || UsedInAnonymousCode(E)) return false;
    TListOfRefLists lists;
    TPathListsInfo info;
    if (!PathRefLists(Call, E, owner, false, lists, &info)) return false;
    for (const IRefList& L : lists.Lists()) {
        if (CreatesOrFreesMaybe(*L) || OnCutPath(info, *L)) continue;
        int i = -1;
        L->FirstCreated(i);
        while (i >= 0) {
            int j = -1;
            L->NextCreated(i + 1, j);
            if (j < 0) break;
            // A subprogram given the object in between (which may keep or free it), or an assignment of
            // the object to something else, hands the first object on; so does its constructor when it
            // gives the object to an owner, or may give it to one that the code found does not show.
            const bool handedOn =
                NextHandedOn(*L, i, E, Call.Indexes) < j || CreationMayGiveToOwner((*L)[i], E);
            if (!L->IsFreedBetween(i, j) && !handedOn && !SilencedForMemo((*L)[j].Loc, 5)) return true;
            i = j;
        }
    }
    return false;
}

bool MEMO6_ReadBeforeCreated(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("MEMO6", E);
    const TRefList* refs = RefsOf(E);
    if (E->ExceptionVar() || !refs || !refs->AnyItems() || E->IsExactlyField() ||
        E->IsExactlyFieldInstance() || E->IsExactlyPropertyInstance())
        return false;
    if (!E->IsLocal() || E->IsAbsolute() || !IsObjectVariable(E) || UsedInAnonymousCode(E)) return false;
    TListOfRefLists lists;
    TPathListsInfo info;
    const TAbsSubprog* owner = SubProgOwnerOf(E);
    if (!PathRefLists(Call, E, owner, false, lists, &info)) return false;
    for (const IRefList& L : lists.Lists()) {
        if (OnCutPath(info, *L)) continue;
        int iR = -1, iC = -1, iS = -1;
        const TRef R = L->FirstUnsafeRead(iR);
        const TRef C = L->FirstCreated(iC);
        const TRef S = L->FirstSet(iS);
        if (iR < 0 || SilencedForMemo(R.Loc, 6)) continue;
        // A subprogram with unknown parameters that is given the variable first may create it.
        if (NextUnkParam(*L, 0) <= iR) continue;
        if (iC < 0 && iS < 0) return true;
        if (iC >= 0 && iR < iC && (iS < 0 || iS >= iC)) return !SilencedForMemo(C.Loc, 6);
        if (iS >= 0 && iR < iS && (iC < 0 || iC >= iS)) return !SilencedForMemo(S.Loc, 6);
    }
    return false;
}

bool MEMO7_ReadAfterFree(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("MEMO7", E);
    const TRefList* refs = RefsOf(E);
    const TAbsSubprog* owner = SubProgOwnerOf(E);
    if (!refs || !refs->AnyItems() || !E->IsLocal() || E->IsAbsolute() || !IsObjectVariable(E) || !owner ||
        E->IsExactlyFieldInstance() || E->IsExactlyPropertyInstance())
        return false;
    if (!AnyRefOf(E, [](const TRef& r) { return r.IsFreed(); }) || UsedInAnonymousCode(E)) return false;
    TListOfRefLists lists;
    TPathListsInfo info;
    if (!PathRefLists(Call, E, owner, false, lists, &info)) return false;
    for (const IRefList& L : lists.Lists()) {
        if (OnCutPath(info, *L)) continue;
        int iF = -1;
        L->FirstFreed(iF);
        for (; iF >= 0 && MayNotHappen((*L)[iF]);)
            L->NextFreed(iF + 1, iF);
        while (iF >= 0) {
            // The freed stretch ends where the variable gets a new value (a new object or any other
            // value, whichever comes first), or where a subprogram with unknown parameters, which may
            // give it one, is given it.
            int created = -1, set = -1;
            L->NextCreated(iF, created);
            L->NextSet(iF, set);
            int end = L->Count();
            if (created >= 0) end = std::min(end, created);
            if (set >= 0) end = std::min(end, set);
            end = std::min(end, NextUnkParam(*L, iF + 1));
            // The first unsafe read of the stretch decides; one that a local routine's call brings in on
            // the line of the free may come before it.
            const TRef& freed = (*L)[iF];
            for (int i = iF + 1; i < end; ++i) {
                const TRef& read = (*L)[i];
                if (!read.IsRead() || read.IsSafeRead() || CalledOnLineOf(read, freed)) continue;
                if (!read.IsFreed() && !SilencedForMemo(read.Loc, 7)) return true;
                break;
            }
            do
                L->NextFreed(iF + 1, iF);
            while (iF >= 0 && MayNotHappen((*L)[iF]));
        }
    }
    return false;
}

bool REDU18_UseInterfaceType(TCheckCall& Call) {
    const TAbsElement* E = Call.E;
    StoreCrashContext("REDU18", E);
    if (!IsObjectVariable(E)) return false;
    const TPascalType* type = AsBaseElement(E)->PasType();
    if (!type || type->PasTypeKind() == PKT::ktInterface || !type->IsExactlyType() ||
        type->NumInterfaces() != 1)
        return false;
    if (!AnyRefOf(E, [](const TRef& r) { return r.IsCreated(); })) return false;
    const TPascalType* intf = type->Interfaces().front();
    if (!intf) return false;
    const auto inInterface = [intf](const TAbsElement* Member) {
        const std::int32_t key = Member->NameKey();
        return intf->Members().ExistsMember(key) || intf->ClassMembers().ExistsMember(key);
    };
    for (const TRef& r : *RefsOf(E)) {
        if (!r.IsAlsoMemberAccess() || !r.Tag2) continue;
        if (!inInterface(r.Tag2)) return false;
    }
    // A property or a field of an object is reached through an instance of it for the variable, which
    // the variable's own references do not name (Exec.OnDone := Handler): the interface must have it too.
    // A field that a property reads or writes is reached through the property.
    const auto* var = static_cast<const TAbsPascalVariable*>(E);
    const auto* props = var->PropertyInstances();
    const auto accessor = [props](const TPascalField* Field) {
        if (!props) return false;
        for (const TPascalPropertyInstance* p : *props) {
            const TPascalProperty* prop = p ? p->Prop() : nullptr;
            if (prop && (prop->ReadObj() == Field || prop->WriteObj() == Field)) return true;
        }
        return false;
    };
    if (props)
        for (const TPascalPropertyInstance* p : *props)
            if (p && !inInterface(p)) return false;
    if (const auto* fields = var->FieldInstances())
        for (const TPascalFieldInstance* f : *fields)
            if (f && !inInterface(f) && !accessor(f->StrucField())) return false;
    return true;
}

} // namespace rux
