// The usage and scope checks that elements decide themselves: a never used identifier, a local that
// could move into a local subprogram, shadowing, visibilities that could be narrowed and interfaced
// identifiers used only inside their own unit. The report driver turns a true answer into a finding.
#include <algorithm>
#include <span>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/routine_values.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/services/list_lookups.h"
#include "engine/model/well_known_names.h"

namespace rux {

namespace {

const TIdentifierLists* Lists() {
    const TAnalysisGlobals* g = AnalysisGlobals();
    return g && g->AllIds().Initialized() ? &g->AllIds() : nullptr;
}

const TAbsSubprog* SubprogramAt(TLoc Loc) {
    const TAbsElement* e = FlowQueries().SubprogramAtLoc(Loc);
    return e && e->IsSubprog() ? static_cast<const TAbsSubprog*>(e) : nullptr;
}

// The type written inside a variable, field or type declaration (`R: record ... end`,
// `FOnX: procedure(...) of object`): the analysis numbers it ("@T0"); it has no name of its own that the
// source could remove or move, and its declaration's use is that of the element declared with it.
bool IsAnonymousType(const TAbsBaseElement& E) {
    return E.IsExactlyType() && E.Name().starts_with('@');
}

// The type whose code a subprogram is: the owner of the subprogram, or for a local subprogram that of
// the outermost subprogram around it. Nil for plain routines and module blocks.
const TAbsTypedElement* CodeOwner(const TAbsSubprog* S) {
    if (!S) return nullptr;
    const TAbsSubprog* top = S->SubProgOwner() ? S->GetTopSubProgOwner() : S;
    return top ? top->Owner() : nullptr;
}

bool IsNamed(const TAbsElement* E, TWellKnownName Name) {
    const int32_t key = WellKnownNameKey(Name);
    return E && key > 0 && E->NameKey() == key;
}

bool IsOrDescendsFromName(const TAbsTypedElement* T, TWellKnownName Name) {
    const int32_t key = WellKnownNameKey(Name);
    return T && key > 0 && T->IsClassOrDescendantByName(key);
}

// S handles an event of a form or control (its parameters are dictated by the event type).
bool IsEventHandler(const TAbsSubprog* S) {
    const TAbsTypedElement* owner = S->Owner();
    if (!owner || !owner->IsExactlyType()) return false;
    const bool firstIsSender = S->NumParameters() > 0 && IsNamed(S->GetParam(0), TWellKnownName::wnSender);
    const bool isForm = IsOrDescendsFromName(owner, TWellKnownName::wnTForm);
    if (!isForm) return IsOrDescendsFromName(owner, TWellKnownName::wnTControl) && firstIsSender;
    return S->FormRef() || firstIsSender;
}

// Some reference passes S as a procedural value (also to a routine that the analysis does not know).
bool PassedAsValue(const TAbsSubprog* S) {
    const TRefList* refs = S->RefsOrNil();
    return refs && std::any_of(refs->begin(), refs->end(), [](const TRef& r) {
               return r.IsValParam() || r.IsUnkParam() || TakesRoutineAsValue(r);
           });
}

bool ParameterIsExempt(const TPascalParameter& P) {
    const TAbsSubprog* s = P.SubProgOwner();
    if (s) {
        if (s->IsOverriding() || s->IsVirtual()) return true;
        if (IsEventHandler(s)) return true;
        if (s->IsMappedToInterfaceMethod() || s->IsAsmMacro()) return true;
        if (PassedAsValue(s)) return true;
    }
    return IsNamed(&P, TWellKnownName::wnSender) && P.IsClassOrObject();
}

// The references of E and, for a field, those of its instances.
template <typename Fn> bool AllRefsOfMember(const TAbsBaseElement& E, Fn&& Test) {
    auto testList = [&](const TRefList* refs) {
        return !refs || std::all_of(refs->begin(), refs->end(), [&](const TRef& r) { return Test(r); });
    };
    if (!testList(E.RefsOrNil())) return false;
    if (!E.IsExactlyField()) return true;
    const TIdentifierLists* ids = Lists();
    if (!ids || !ids->FieldInstancesList) return true;
    return !ListLookups().VisitInstancesOf(*ids->FieldInstancesList, &E, [&](TAbsElement* i) {
        return !testList(static_cast<const TPascalFieldInstance*>(i)->RefsOrNil());
    });
}

// Some base element of the lists with Name's key, in Name's module and under the outermost subprogram
// TopSubprog (nil: outside subprograms), answers Test.
template <typename Fn>
bool AnyNamesake(std::span<const TIdList* const> Lists, const TAbsBaseElement& Name,
                 const TAbsElement* TopSubprog, Fn&& Test) {
    const TModuleIndex module = Name.ModuleIndex();
    for (const TIdList* list : Lists)
        if (list &&
            ListLookups().VisitNamedIn(*list, Name.NameKey(), module, TopSubprog, [&](TAbsElement* q) {
                return Test(static_cast<const TAbsBaseElement*>(q));
            }))
            return true;
    return false;
}

} // namespace

bool TAbsBaseElement::REDU1_NotUsed() const {
    StoreElementCrashContext("REDU1", this);
    if (FOwner && FOwner->IsInterface()) return false;
    if (IsAnonymousType(*this)) return false;
    if (!Used()) {
        if ((IsExactlyConstructor() || IsExactlyDestructor()) && IsClassMember()) return false;
        if (FlowQueries().DeclarationCountsAsUsed(this)) return false;
        if (IsExactlyParameter() && ParameterIsExempt(static_cast<const TPascalParameter&>(*this)))
            return false;
        if (FSubProgOwner &&
            (FSubProgOwner->IsAsmCode() || FSubProgOwner->IsAsmMacro() || FSubProgOwner->IsAssembler()))
            return false;
        if (IsOverriding()) return false;
        if (IsExactlyFieldInstance() && !static_cast<const TPascalFieldInstance*>(this)->AnyOwnerUsed())
            return false;
        return true;
    }
    if (IsSubprog() && !FormRef() && !IsOverriding())
        return static_cast<const TAbsSubprog*>(this)->OnlyCalledByItself();
    return false;
}

bool TAbsBaseElement::REDU2_REDU3_LocalLowerScope(bool IsREDU3) const {
    StoreElementCrashContext("REDU1_REDU2", this);
    const TAbsSubprog* owner = FSubProgOwner;
    if (!IsLocal() || !FHasRefs || IsAbsolute() || !owner || !owner->HasLocalSubprogs()) return false;
    // A parameter belongs to the routine's signature, and a field or property instance is a member
    // reached through a variable: neither is a declaration that could move into a local routine.
    if (IsExactlyParameter() || IsExactlyFieldInstance() || IsExactlyPropertyInstance()) return false;
    const TAbsSubprog* first = nullptr;
    bool multi = false;
    // False when a reference lies in the owner's own body.
    auto visit = [&](const TRef& r) {
        const TAbsSubprog* s = SubprogramAt(r.Loc);
        if (s == owner) return false;
        if (!first)
            first = s;
        else if (s != first)
            multi = true;
        return true;
    };
    for (const TRef& r : FRefs)
        if (r.IsRead() && !visit(r)) return false;
    if (IsAnyVariableKind()) {
        if (FRefs.Count() > 0 && FRefs[0].IsRead()) return false;
        for (const TRef& r : FRefs)
            if (!r.IsRead() && !visit(r)) return false;
        if (IsREDU3 != multi) return false;
        const auto* v = static_cast<const TAbsPascalVariable*>(this);
        return FRefs.IsSet() || v->IsPassedAsOutParam() || FRefs.HasVarParam() || v->IsPassedAsUnkParam();
    }
    if (IsREDU3 != multi || !IsRead()) return false;
    if (FRefs[0].IsRead()) return false;
    return std::none_of(FRefs.begin(), FRefs.end(),
                        [](const TRef& r) { return r.IsRead() && !r.InLoop() && !SubprogramAt(r.Loc); });
}

bool TAbsBaseElement::IsShadowedByLocal(const TAbsBaseElement* LocalObj) const {
    if (!LocalObj || LocalObj->NameKey() != NameKey()) return false;
    if (FSubProgOwner) {
        if (GetTopSubProgOwner() != LocalObj->GetTopSubProgOwner()) return false;
        if (!IsShallowerLocalSub(this, LocalObj)) return false;
    }
    return DeclarationBeginsLoc() < LocalObj->DeclarationBeginsLoc();
}

namespace {

// A parameter of a routine without code here (external, abstract) hides nothing from any code.
bool ParameterOfRoutineWithoutCode(const TAbsBaseElement& E) {
    const TAbsSubprog* owner = E.SubProgOwner();
    return E.IsExactlyParameter() && owner && (owner->IsExternal() || owner->IsAbstractMethod());
}

} // namespace

bool TAbsBaseElement::CONV19_Shadows() const {
    if (!IsLocal() || ParameterOfRoutineWithoutCode(*this)) return false;
    const TIdentifierLists* ids = Lists();
    if (!ids) return false;
    const TIdList* lists[5] = {};
    int n = 0;
    if (IsExactlyType()) {
        lists[n++] = ids->TypesList.get();
    } else {
        for (const TIdList* l :
             {ids->VarsList.get(), ids->ParamsList.get(), ids->FuncsList.get(), ids->ConstsList.get()})
            lists[n++] = l;
    }
    if (IsSubprog()) lists[n++] = ids->ProcsList.get();
    // An element that a local hides lies outside subprograms, or in the same outermost subprogram.
    const auto hidden = [&](const TAbsBaseElement* q) { return q->IsShadowedByLocal(this); };
    const std::span<const TIdList* const> candidates(lists, n);
    return AnyNamesake(candidates, *this, nullptr, hidden) ||
           (FSubProgOwner && AnyNamesake(candidates, *this, GetTopSubProgOwner(), hidden));
}

bool TAbsBaseElement::IsShadowedMemberByLocal(const TAbsBaseElement* LocalObj) const {
    if (!LocalObj || LocalObj == this || LocalObj->NameKey() != NameKey()) return false;
    const TAbsSubprog* method = LocalObj->SubProgOwner();
    return method && FOwner && FOwner == method->Owner();
}

bool TAbsBaseElement::CONV20_ShadowsMember() const {
    if (!IsLocal() || !FSubProgOwner || !FSubProgOwner->IsMethod() || ParameterOfRoutineWithoutCode(*this))
        return false;
    const TIdentifierLists* ids = Lists();
    if (!ids) return false;
    const TIdList* lists[] = {ids->FieldsList.get(),      ids->StrucProcsList.get(),
                              ids->StrucFuncsList.get(),  ids->ConstructorsList.get(),
                              ids->DestructorsList.get(), ids->PropsList.get(),
                              ids->OperatorsList.get()};
    // Members lie outside subprograms.
    return AnyNamesake(lists, *this, nullptr,
                       [&](const TAbsBaseElement* q) { return q->IsShadowedMemberByLocal(this); });
}

bool TAbsBaseElement::CONV30_PrivateToStrictPrivate() const {
    if (!IsPrivateMember()) return false;
    const TModuleIndex module = ModuleIndex();
    return AllRefsOfMember(*this, [&](const TRef& r) {
        if (r.Loc.GetModule() != module) return false;
        const TAbsSubprog* s = SubprogramAt(r.Loc);
        return !s || s->IsModuleBlock() || CodeOwner(s) == FOwner;
    });
}

bool TAbsBaseElement::CONV31_ProtectedToStrictProtected() const {
    if (!IsProtectedMember()) return false;
    const TModuleIndex module = ModuleIndex();
    return AllRefsOfMember(*this, [&](const TRef& r) {
        if (r.Loc.GetModule() != module) return true;
        const TAbsSubprog* s = SubprogramAt(r.Loc);
        if (!s || s->IsModuleBlock()) return true;
        const TAbsTypedElement* codeOwner = CodeOwner(s);
        return codeOwner && DescendsFromOrIs(FOwner, codeOwner);
    });
}

namespace {

// A type is used where what it declares is used: a helper is never named outside its unit, yet every
// call of its methods there (K.ToText) needs it in the interface, and so does a member of a record or
// class reached through a value of the type that another unit gets without naming it.
bool AnyMemberUsedOutsideUnit(const TPascalType& T) {
    const TModuleIndex mine = T.ModuleIndex();
    // Only what the type declares itself: an alias (TClipType = Core.TClipType) lists the members of
    // the type it names, whose uses in their own unit say nothing of the alias.
    const auto outside = [&T, mine](const TAbsBaseElement* M) {
        const TRefList* refs = M && M->Owner() == &T ? M->RefsOrNil() : nullptr;
        return refs && std::any_of(refs->begin(), refs->end(),
                                   [mine](const TRef& r) { return r.Loc.GetModule() != mine; });
    };
    return std::ranges::any_of(T.Members().Items(), outside) ||
           std::ranges::any_of(T.ClassMembers().Items(), outside);
}

} // namespace

bool TAbsBaseElement::WARN1_IsExposed() const {
    if (IsExactlyParameter() || IsExactlyFieldInstance() || IsExactlyPropertyInstance() || !IsInterfaced())
        return false;
    // A type declared inside a class or record is one of its members, as a nested constant is: it
    // cannot move to the implementation part apart from its structure.
    if (IsClassMember() || IsStrucMember() || IsNestedType() || IsAnonymousType(*this)) return false;
    if (IsExactlyType() && static_cast<const TPascalType*>(this)->IsClassWithFormRef()) return false;
    if (!Used() || UsedOutsideUnit() || GetUsedInInterface() || FormRef()) return false;
    if (IsExactlyType() && AnyMemberUsedOutsideUnit(*static_cast<const TPascalType*>(this))) return false;
    return !IsExternal();
}

} // namespace rux
