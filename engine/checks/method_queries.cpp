/*
 * Relates a method or member to its namesakes elsewhere in the class hierarchy, and recognises
 * event handlers of forms and controls by owner and first parameter. The override questions share
 * one walk, ForEachOverriding, which filters the same-named entries of the caller's list and hands
 * each match to a callback. The namesake search scans its list by index instead and takes any kind
 * of member. No state is kept between calls; results are appended to the caller's vector, which is
 * not cleared first.
 */
#include "engine/checks/method_queries.h"

#include <algorithm>

#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/id_list.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/services/list_lookups.h"
#include "engine/model/well_known_names.h"

namespace rux {

namespace {

// The owner type of a class method, nil for any other subprogram.
const TPascalType* ClassOwnerOf(const TAbsSubprog* Method) {
    const TAbsTypedElement* owner = Method ? Method->Owner() : nullptr;
    // The exact-type test must come before the cast, which checks nothing itself. Old-style
    // objects (ktObject) give nil as well.
    if (!owner || !owner->IsExactlyType() || owner->TypeKind() != TPascalKindOfType::ktClass) return nullptr;
    return static_cast<const TPascalType*>(owner);
}

// Found returns true once it needs no more matches and false to be given the next one.
template <class Fn> void ForEachOverriding(const TAbsSubprog* Method, const TIdList& MethodList, Fn&& Found) {
    const TPascalType* owner = ClassOwnerOf(Method);
    if (!owner) return;
    ListLookups().VisitNamed(MethodList, Method->NameKey(), [&](TAbsElement* e) {
        if (!e->IsSubprog()) return false;
        auto* m = static_cast<TAbsSubprog*>(e);
        // The owner comparison drops Method itself and its overloads in the same class.
        if (m->Owner() == Method->Owner() || !owner->IsMethodOfMeOrDescendant(m) ||
            !OverridesMethod(m, Method))
            return false;
        return Found(m);
    });
}

} // namespace

// Names and owners are not compared here, so the caller must have matched them. Base may itself be
// an override: with TA.Run virtual and overrides in TB and TC, TC.Run counts against TB.Run too.
bool OverridesMethod(const TAbsSubprog* M, const TAbsSubprog* Base) {
    // IsOverriding already reads a Borland Pascal 7 re-declaration with virtual as overriding.
    return M && Base && (Base->IsVirtual() || Base->IsOverriding()) && M->IsOverriding();
}

void CollectOverridingMethods(const TAbsSubprog* Method, const TIdList& MethodList,
                              std::vector<TAbsSubprog*>& List) {
    ForEachOverriding(Method, MethodList, [&](TAbsSubprog* m) {
        List.push_back(m);
        return false;
    });
}

bool HasOverridingMethod(const TAbsSubprog* Method, const TIdList& MethodList) {
    bool found = false;
    // The single = is meant: it records the match and returns true in one step.
    ForEachOverriding(Method, MethodList, [&](TAbsSubprog*) { return found = true; });
    return found;
}

bool IsDescendantNamesake(const TAbsBaseElement* Member, const TAbsElement* E) {
    if (!E || E->NameKey() != Member->NameKey() || !E->IsAbsBaseElementType()) return false;
    const TAbsTypedElement* owner = Member->Owner();
    const TAbsTypedElement* eOwner = static_cast<const TAbsBaseElement*>(E)->Owner();
    // DescendsFrom takes the ancestor first.
    return eOwner != owner && eOwner && DescendsFrom(owner, eOwner);
}

void FindNamesakesInDescendants(const TAbsBaseElement* Member, std::vector<TAbsElement*>& List,
                                const TIdList& IdList, std::int32_t From) {
    if (!Member) return;
    for (std::int32_t i = std::max(From, 0); i < IdList.NumItems(); ++i) {
        TAbsElement* e = IdList.GetListValue(i);
        if (IsDescendantNamesake(Member, e)) List.push_back(e);
    }
}

bool IsFormOrControlEventHandler(const TAbsSubprog* Method) {
    const TAbsTypedElement* owner = Method ? Method->Owner() : nullptr;
    if (!owner || !owner->IsExactlyType()) return false;
    const std::int32_t sender = WellKnownNameKey(TWellKnownName::wnSender);
    const bool firstIsSender = Method->NumParameters() > 0 && Method->GetParam(0) && sender != 0 &&
                               Method->GetParam(0)->NameKey() == sender;
    const std::int32_t form = WellKnownNameKey(TWellKnownName::wnTForm);
    // Forms are decided here and never reach the control test, so a form method without parameters
    // counts once a form file refers to it, while a control's method needs Sender.
    if (form != 0 && owner->IsClassOrDescendantByName(form)) return Method->FormRef() || firstIsSender;
    const std::int32_t control = WellKnownNameKey(TWellKnownName::wnTControl);
    return control != 0 && owner->IsClassOrDescendantByName(control) && firstIsSender;
}

} // namespace rux
