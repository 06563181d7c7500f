#include "engine/checks/subprogram_checks.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/checks/check_call.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/method_queries.h"
#include "engine/checks/report_indexes.h"
#include "engine/checks/subprogram_queries.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/routine_values.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/services/run_queries.h"
#include "engine/parser/class_queries.h"

namespace rux {

namespace {

using KT = TKindType;
using Dir = TDirective;

bool IsArgument(const TRef& R) {
    return R.Has(KT::kfValParam) || R.Has(KT::kfVarParam) || R.Has(KT::kfOutParam) ||
           R.Has(KT::kfConstParam) || R.Has(KT::kfUnkParam);
}

// A reference that hands routine E on as a value instead of calling it, or may do so: besides what the
// model knows for certain (its address, a procedural target), a procedure yields no value, so as the
// source of an assignment or as an argument it is always handed on (an event of a class whose unit is not
// found, Synchronize(Update)). A function is called or handed on as its target says: where the target is
// not known (a name of a unit that is not found, a routine whose parameters are not known), either may
// be. Where only the target's type is not (a property of type TFunc<string, Integer> of a unit that is
// not found), a function named without the arguments it needs cannot be called there: it is stored.
bool HandedOnAsValue(const TAbsSubprog* E, const TRef& R) {
    if (TakesRoutineAsValue(R)) return true;
    const bool function = E->IsAnyFunction();
    if (R.IsAssignSource())
        return !R.Tag4 || !function ||
               (R.Tag4->IsAnyVariableKind() && R.Tag4->TypeKind() == TPascalKindOfType::ktUnknown &&
                E->NumRequiredParameters() > 0 && !R.Has(KT::kfWithArguments));
    return R.IsUnkParam() || (!function && IsArgument(R));
}

// The one read of E does not tell that E is called there once: it hands E on as a value, or it is a call
// that an argument not known may give to another overload and that the resolution took for another one
// (only the overload taken joins the call graph), so that E may not be called at all.
bool OneReadNotKnownCall(const TAbsSubprog* E, const TRef& R) {
    if (HandedOnAsValue(E, R)) return true;
    if (!R.Has(KT::kfPossibleCall)) return false;
    const TAbsSubprog* caller = SubprogramAtLoc(R.Loc);
    const TSubprogList* callers = E->CalledBy();
    return !caller || !callers || std::find(callers->begin(), callers->end(), caller) == callers->end();
}

bool CallsItself(const TAbsSubprog* E) {
    const TSubprogList* calls = E->Calls();
    return calls && std::find(calls->begin(), calls->end(), E) != calls->end();
}

// A qualifying owner for WARN15: a class, or an object type with an ancestor.
bool QualifiesForInherited(const TAbsTypedElement* Owner) {
    if (!Owner || !Owner->IsExactlyType()) return false;
    const TPascalKindOfType kind = Owner->PasTypeKind();
    return kind == TPascalKindOfType::ktClass || (kind == TPascalKindOfType::ktObject && Owner->Owner());
}

bool DerivesFromRoot(const TAbsTypedElement* T) {
    return T && T->Owner() && T->Owner() == PredefRootClass();
}

// The walk of WARN39 below one class.
class TAbstractOverrideWalk {
public:
    TAbstractOverrideWalk(const TAbsSubprog* Method, TReportIndexes& Indexes,
                          std::vector<TCheckEntry>& Entries)
        : FMethod(Method), FIndexes(Indexes), FEntries(Entries) {
        const std::string owner = ElementTextName(Method->Owner());
        FText = owner + "." + ElementTextName(Method) + ";" + owner;
    }

    void WalkDescendantClasses(const TPascalType* T, int Depth) {
        if (Depth >= kMaxLinkChain) return;
        for (const TAbsElement* e : FIndexes.DirectDescendants(T)) {
            const auto* d = static_cast<const TPascalType*>(e);
            if (!FVisited.insert(d).second) continue;
            const TMembers& members =
                FMethod->IsClassMethod() && !d->ClassMembers().Empty() ? d->ClassMembers() : d->Members();
            if (!FindOverrideInMembers(members, d)) WalkDescendantClasses(d, Depth + 1);
        }
    }

private:
    bool FindOverrideInMembers(const TMembers& Members, const TPascalType* D) {
        const std::vector<TAbsBaseElement*>& items = Members.Items();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            const TAbsBaseElement* m = *it;
            if (!m || m->NameKey() != FMethod->NameKey()) continue;
            if (!m->IsSubprog()) return false;
            if (m->IsOverriding() || m->HasDirective(Dir::pdReintroduce)) return true;
            break;
        }
        if (!D->IsAbstractClass()) FEntries.push_back({FText, D});
        return false;
    }

    const TAbsSubprog* FMethod;
    TReportIndexes& FIndexes;
    std::vector<TCheckEntry>& FEntries;
    std::string FText;
    std::unordered_set<const TPascalType*> FVisited;
};

} // namespace

bool OPTI5_VirtualNotOverridden(const TAbsSubprog* E, TReportIndexes& Indexes) {
    StoreCrashContext("OPTI5", E);
    if (!E->IsVirtual() || !E->Owner() || !E->Owner()->IsClass()) return false;
    if (!E->Owner()->IsExactlyType()) return true;
    const auto* owner = static_cast<const TPascalType*>(E->Owner());
    // A constructor's or destructor's are the lists of constructors and destructors: without them every
    // virtual one would count as never overridden.
    const TIdList* list = ListOfMethodClass(E, Indexes.AllIds());
    const auto overrides = [&](const TAbsElement* q) {
        if (!q->IsSubprog()) return false;
        const auto* sub = static_cast<const TAbsSubprog*>(q);
        return sub->Owner() != E->Owner() && owner->IsMethodOfMeOrDescendant(sub) && OverridesMethod(sub, E);
    };
    const std::span<TAbsElement* const> namesakes = Indexes.Named(list, E->NameKey());
    // The overriding methods belong to the owner's helpers or to its descendants. Many unrelated classes
    // declare methods of the same names (Create, Execute, GetValue ...): when the owner has fewer
    // descendants than the name has namesakes, its descendants are looked at instead of the namesakes.
    std::vector<const TPascalType*> owners(owner->HelpedBy().begin(), owner->HelpedBy().end());
    owners.push_back(owner);
    bool fewer = true;
    // Breadth first from the owner; the bound also ends the walk in a cycle of broken code.
    for (std::size_t i = owners.size() - 1; fewer && i < owners.size(); ++i) {
        for (const TAbsElement* d : Indexes.DirectDescendants(owners[i]))
            owners.push_back(static_cast<const TPascalType*>(d));
        fewer = owners.size() <= namesakes.size();
    }
    if (!fewer) return std::none_of(namesakes.begin(), namesakes.end(), overrides);
    for (const TPascalType* t : owners)
        for (const TAbsElement* q : Indexes.NamedOwnedBy(list, E->NameKey(), t))
            if (overrides(q)) return false;
    return true;
}

bool OPTI6_OuterLocalsInLocalSub(const TAbsSubprog* E, TReportIndexes& Indexes) {
    StoreCrashContext("OPTI6", E);
    int steps = 0;
    for (const TAbsSubprog* o = E->SubProgOwner(); o && steps < kMaxLinkChain; o = o->SubProgOwner(), ++steps)
        for (const TAbsElement* v : Indexes.VariablesOf(o))
            if (const TRefList* refs = static_cast<const TAbsBaseElement*>(v)->RefsOrNil())
                for (const TRef& r : *refs)
                    if (SubprogramAtLoc(r.Loc) == E) return true;
    return false;
}

bool OPTI7_HasLocalSubprograms(const TAbsSubprog* E) {
    StoreCrashContext("OPTI7", E);
    return E->SubProgOwner() != nullptr;
}

bool OPTI9_NotInlined(const TAbsSubprog* E, std::vector<TCheckEntry>& Entries) {
    StoreCrashContext("OPTI9", E);
    if (!E->HasDirective(Dir::pdNewInline)) return false;
    const TRefList* refs = E->RefsOrNil();
    if (!refs) return false;
    const TRunQueries& run = RunQueries();
    const TModuleIndex module = E->ModuleIndex();
    const TLoc impl = E->ImplementationBeginsLoc();
    bool found = false;
    for (const TRef& r : *refs) {
        // A call that an argument not known may give to another overload is not known to stop the inlining.
        if (r.Loc.GetModule() != module || r.Has(KT::kfPropDeclaration) || r.Has(KT::kfPossibleCall) ||
            !(r.Loc < impl))
            continue;
        std::string text = ElementTextName(E);
        text += ';';
        text += run.ModuleNameOfLocation(E->DeclarationBeginsLoc());
        text += ';';
        text += std::to_string(run.RealLineOfLoc(impl));
        text += ';';
        text += std::to_string(run.RealLineOfLoc(r.Loc));
        text += ';';
        text += std::to_string(module);
        text += ';';
        text += std::to_string(r.Loc.GetLine());
        Entries.push_back({std::move(text), nullptr});
        found = true;
    }
    return found;
}

namespace {

bool ImplementsInterfaceMethod(const TAbsSubprog* E) {
    if (E->IsExactlyStrucProcedure())
        return static_cast<const TPascalStrucProcedure*>(E)->ImplInterfaceProcedure() != nullptr;
    if (E->IsExactlyStrucFunction())
        return static_cast<const TPascalStrucFunction*>(E)->ImplInterfaceFunction() != nullptr;
    return false;
}

} // namespace

bool REDU13_CalledOnce(const TAbsSubprog* E) {
    StoreCrashContext("REDU13", E);
    if (E->NumReads() != 1) return false;
    if (IsFormOrControlEventHandler(E) || E->HasDirective(Dir::pdExport) || E->HasDirective(Dir::pdExternal))
        return false;
    const TRefList* refs = E->RefsOrNil();
    if (OneReadNotKnownCall(E, E->FirstRead())) return false;
    return !(refs->Count() == 1 && (*refs)[0].Has(KT::kfValParam));
}

bool REDU14_MethodCalledOnce(const TAbsSubprog* E) {
    StoreCrashContext("REDU14", E);
    if (E->NumReads() != 1 || IsFormOrControlEventHandler(E)) return false;
    // A method that is dispatched is called where its references do not show: wherever the ancestor's
    // method is (an override), through the interface it implements, by the message it handles; and a
    // virtual one is there to be overridden. Its one call in the class is not its only one.
    if (E->IsVirtual() || E->IsOverriding() || E->IsMessage() || ImplementsInterfaceMethod(E)) return false;
    const TRefList* refs = E->RefsOrNil();
    if (refs->Count() == 1 && (*refs)[0].Has(KT::kfValParam)) return false;
    if (OneReadNotKnownCall(E, E->FirstRead())) return false;
    const TAbsSubprog* s = SubprogramAtLoc(E->FirstRead().Loc);
    return s && s->Owner() == E->Owner() && s != E;
}

bool STWA3_CallsItselfUnconditionally(const TAbsSubprog* E) {
    StoreCrashContext("STWA3", E);
    if (E->IsOverloaded() || !CallsItself(E)) return false;
    const TRefList* refs = E->RefsOrNil();
    if (!refs || !refs->AnyItems()) return false;
    const bool isFunction = E->IsAnyFunction();
    for (const TRef& r : *refs) {
        if (r.Has(KT::kfNotSelf) || !E->LocWithin(r.Loc)) continue;
        // A call in a nested routine or an anonymous method of E runs when that one is called, which E
        // may do under a condition or never: only E's own statements call it unconditionally.
        if (r.Has(KT::kfInAnonymousCode) || SubprogramAtLoc(r.Loc) != E) continue;
        if (r.InConditionalCode() || r.InIfCondition() || r.InLoop()) continue;
        if (IsArgument(r) || r.IsAfterAt()) continue;
        if (!isFunction && r.IsAssignSource()) continue;
        const TExpandedLine line = r.Loc.GetLine();
        const TLoc before = line == 0 ? TLoc() : BuildLoc(r.Loc.GetModule(), line - 1);
        TLoc exitLoc;
        if (!FindExitCallBetween(E->CodeBeginsLoc(), before, exitLoc)) return true;
    }
    return false;
}

bool WARN15_NoInheritedCall(const TAbsSubprog* E) {
    StoreCrashContext("WARN15", E);
    const bool isConstructor = E->IsExactlyConstructor();
    if (!isConstructor && !E->IsExactlyDestructor()) return false;
    if (E->IsClassMethod() || E->InheritedCalled()) return false;
    if (isConstructor && E->IsAbstractMethod()) return false;
    const TAbsTypedElement* owner = E->Owner();
    if (const TSubprogList* calls = E->Calls())
        for (const TAbsSubprog* c : *calls) {
            if (!c || c->ElementClass() != E->ElementClass()) continue;
            if (c->Owner() != owner && !InSameClassHierarchy(c->Owner(), owner)) continue;
            if (c->InheritedCalled()) return false;
            if (isConstructor && DerivesFromRoot(c->Owner())) return false;
        }
    if (!QualifiesForInherited(owner)) return false;
    return !isConstructor || !DerivesFromRoot(owner);
}

bool WARN19_Recursive(const TAbsSubprog* E) {
    StoreCrashContext("WARN19", E);
    if (!CallsItself(E)) return false;
    const TRefList* refs = E->RefsOrNil();
    if (!refs) return false;
    return std::any_of(refs->begin(), refs->end(),
                       [&](const TRef& r) { return !r.Has(KT::kfNotSelf) && E->LocWithin(r.Loc); });
}

bool WARN39_AbstractNotOverridden(const TAbsSubprog* E, TReportIndexes& Indexes,
                                  std::vector<TCheckEntry>& Entries) {
    StoreCrashContext("WARN39", E);
    if (!E->IsAbstractMethod() || E->IsOverloaded()) return false;
    const TAbsTypedElement* owner = E->Owner();
    if (!owner || !owner->IsExactlyType()) return false;
    TAbstractOverrideWalk(E, Indexes, Entries)
        .WalkDescendantClasses(static_cast<const TPascalType*>(owner), 0);
    return !Entries.empty();
}

} // namespace rux
