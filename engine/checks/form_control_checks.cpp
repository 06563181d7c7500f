/*
 * Groups form objects so that controls can be compared cheaply, and decides with those groups
 * whether a control breaks one of the COWA rules. Add files each object under its form, its parent
 * and its name; the checks then read a group as a span instead of walking the whole list.
 * Questions about inherited forms climb either the ancestor types or the chain of ancestor forms,
 * with a step limit on each walk. The checks return their verdict and fill the caller's lists, but
 * report nothing themselves.
 */
#include "engine/checks/form_control_checks.h"

#include <algorithm>
#include <string>

#include "engine/checks/element_texts.h"
#include "engine/model/elements/pascal_type.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

bool IsMenuItem(const TDfmObject& O) {
    return O.DfmType() && O.DfmType()->IsMenuItemClass();
}

} // namespace

// ---- TFormObjectList

TFormObjectList::TFormObjectList(std::span<TAbsElement* const> Elements) {
    FAll.reserve(Elements.size());
    // The test for the exact kind is what makes the cast valid. Null entries and other elements
    // are left out, so the list may be shorter than Elements.
    for (TAbsElement* e : Elements)
        if (e && e->IsExactlyDfmObject()) Add(static_cast<TDfmObject*>(e));
}

void TFormObjectList::Add(TDfmObject* O) {
    if (!O || FPosition.contains(O)) return;
    FAll.push_back(O);
    std::vector<TDfmObject*>& onForm = FOnForm[{O->OwnerForm(), 0}];
    std::vector<TDfmObject*>& siblings =
        FSiblings[{O->OwnerForm(), reinterpret_cast<std::intptr_t>(O->Parent())}];
    // The sizes are read before the object is pushed, so each equals the index it is about to get:
    // the third object of a form gets OnForm 2. Pushing first would make After skip an object.
    FPosition.emplace(
        O, TPlace{static_cast<std::uint32_t>(onForm.size()), static_cast<std::uint32_t>(siblings.size())});
    onForm.push_back(O);
    siblings.push_back(O);
    FFormNamed[{O->OwnerForm(), O->NameKey()}].push_back(O);
    FNamed[O->NameKey()].push_back(O);
    // An existing entry is kept, so the form added first for a type stays the answer whatever is
    // added later.
    if (O->IsForm() && O->DfmType()) FFirstFormOfType.try_emplace(O->DfmType(), O);
}

std::span<TDfmObject* const> TFormObjectList::After(const TGroups& Groups,
                                                    std::pair<const void*, std::int64_t> Key,
                                                    std::uint32_t Position) {
    const auto it = Groups.find(Key);
    if (it == Groups.end() || Position >= it->second.size()) return {};
    // In a group of three, Position 0 gives the last two objects and Position 2 gives subspan(3),
    // which is empty. The span looks into the group's own vector, so a later Add to that group may
    // invalidate it.
    return std::span<TDfmObject* const>(it->second).subspan(Position + 1);
}

std::span<TDfmObject* const> TFormObjectList::LaterOnSameForm(const TDfmObject& O) const {
    // The position dates from Add, but the group key is rebuilt from O as it is now. Its owner
    // form and parent must therefore not change once it is in the list.
    const auto at = FPosition.find(&O);
    if (at == FPosition.end()) return {};
    return After(FOnForm, {O.OwnerForm(), 0}, at->second.OnForm);
}

std::span<TDfmObject* const> TFormObjectList::LaterSiblings(const TDfmObject& O) const {
    const auto at = FPosition.find(&O);
    if (at == FPosition.end()) return {};
    return After(FSiblings, {O.OwnerForm(), reinterpret_cast<std::intptr_t>(O.Parent())},
                 at->second.AmongSiblings);
}

std::span<TDfmObject* const> TFormObjectList::Named(std::int32_t NameKey) const {
    const auto it = FNamed.find(NameKey);
    return it == FNamed.end() ? std::span<TDfmObject* const>() : std::span<TDfmObject* const>(it->second);
}

std::span<TDfmObject* const> TFormObjectList::OnFormNamed(const TDfmObject* Form,
                                                          std::int32_t NameKey) const {
    const auto it = FFormNamed.find({Form, NameKey});
    return it == FFormNamed.end() ? std::span<TDfmObject* const>() : std::span<TDfmObject* const>(it->second);
}

const TDfmObject* TFormObjectList::FirstFormOfType(const TAbsTypedElement* T) const {
    const auto it = T ? FFirstFormOfType.find(T) : FFirstFormOfType.end();
    return it == FFirstFormOfType.end() ? nullptr : it->second;
}

// ---- queries

TDfmObject* FindDfmParentOfType(const TDfmObject* Control, std::string_view TypeName) {
    // The search starts at the parent, so the control itself is no candidate. The step limit ends
    // the walk even if the parent links form a ring.
    int steps = 0;
    for (TDfmObject* p = Control ? Control->Parent() : nullptr; p && steps < kMaxLinkChain;
         p = p->Parent(), ++steps)
        if (p->DfmType() && SameTextAscii(p->DfmType()->Name(), TypeName)) return p;
    return nullptr;
}

// Each axis asks whether the far edge of one rectangle lies strictly between the two edges of the
// other. With A from 10 to 30 and B from 20 to 50, 30 lies between 20 and 50, so they overlap on
// that axis. With B from 30 to 50, 30 < 30 fails: edges that only touch do not count.
bool FormControlsIntersect(const TDfmObject& A, const TDfmObject& B) {
    const bool vertical =
        (B.Top() < A.Low() && A.Low() < B.Low()) || (A.Top() < B.Low() && B.Low() < A.Low());
    const bool horizontal =
        (B.Left() < A.Right() && A.Right() < B.Right()) || (A.Left() < B.Right() && B.Right() < A.Right());
    return vertical && horizontal;
}

namespace {

// The walk shared by the focus-control and the click-event questions: from the ancestor of the owner
// form's type upwards, the first form of each ancestor type, asked whether it holds the control that
// answers. The walk ends where an ancestor is missing (a type of a unit that was not found, or the root
// class) or no form has that type.
template <class TAnswers>
bool AncestorFormAnswers(const TDfmObject& Control, const TFormObjectList& Forms, TAnswers Answers) {
    const TDfmObject* owner = Control.OwnerForm();
    if (!Control.IsFormInherited() || !owner || !owner->IsFormInherited() || !owner->DfmType()) return false;
    const TAbsTypedElement* ancestor = owner->DfmType()->Owner();
    for (int steps = 0; ancestor && steps < kMaxLinkChain; ++steps) {
        const TDfmObject* form = Forms.FirstFormOfType(ancestor);
        if (!form) return false;
        if (Answers(form)) return true;
        ancestor = form->DfmType() ? form->DfmType()->Owner() : nullptr;
    }
    return false;
}

} // namespace

bool EffectiveHasFocusControl(const TDfmObject& Control, const TFormObjectList& Forms,
                              const TFormObjectList& Labels) {
    if (Control.HasFocusControl()) return true;
    return AncestorFormAnswers(Control, Forms, [&](const TDfmObject* form) {
        const auto same = Labels.OnFormNamed(form, Control.NameKey());
        return std::any_of(same.begin(), same.end(), [&](const TDfmObject* l) {
            return l->DfmType() == Control.DfmType() && l->HasFocusControl();
        });
    });
}

bool EffectiveHasClickEvent(const TDfmObject& Control, const TFormObjectList& Forms,
                            const TFormObjectList& Clickables) {
    if (!Control.OnClickEventMissing()) return true;
    return AncestorFormAnswers(Control, Forms, [&](const TDfmObject* form) {
        const auto same = Clickables.OnFormNamed(form, Control.NameKey());
        return std::any_of(same.begin(), same.end(), [&](const TDfmObject* c) {
            return c->SameDfmType(&Control) && !c->OnClickEventMissing();
        });
    });
}

bool FormInheritsFrom(const TDfmObject* Ancestor, const TDfmObject* Form) {
    if (!Ancestor || !Form) return false;
    int steps = 0;
    for (const TDfmObject* a = Form->AncestorForm(); a && steps < kMaxLinkChain;
         a = a->AncestorForm(), ++steps)
        if (a == Ancestor) return true;
    return false;
}

bool InheritedControlPair(const TDfmObject& A, const TDfmObject& B) {
    if (&A == &B || A.NameKey() != B.NameKey() || A.IsForm() || B.IsForm() || !A.SameDfmType(&B))
        return false;
    // Both owner forms are followed without a null test, so the test for forms above must come
    // first, and a caller must pass controls that have an owner form.
    return A.OwnerForm()->IsFormInherited() || B.OwnerForm()->IsFormInherited();
}

// Searches in widening steps: the object itself, its namesakes on ancestor forms, its namesakes on
// descending forms and, for an object with a parent, every namesake. The first one that sets the
// property ends the search with false.
bool PropertyMissing(const TDfmObject& Obj, std::string_view PropName, const TFormObjectList& DfmObjects) {
    // An OnClick handler that the form's unit assigns in code sets the event as the form file's line does.
    const bool onClick = SameTextAscii(PropName, "OnClick");
    const auto setsIt = [&](const TDfmObject* x) {
        return x->HasPropValue(PropName) || (onClick && x->OnClickAssignedInCode());
    };
    if (setsIt(&Obj)) return false;
    const TDfmObject* form = Obj.OwnerForm();
    const auto namesakes = DfmObjects.Named(Obj.NameKey());
    if (form && form->IsFormInherited()) {
        int steps = 0;
        for (const TDfmObject* a = form->AncestorForm(); a && steps < kMaxLinkChain;
             a = a->AncestorForm(), ++steps)
            for (const TDfmObject* x : namesakes)
                if (!x->IsForm() && x->OwnerForm() == a && InheritedControlPair(*x, Obj) && setsIt(x))
                    return false;
    }
    // The direction is reversed here: Obj's form is passed as the ancestor, so x is a control on a
    // form that descends from it.
    for (const TDfmObject* x : namesakes)
        if (!x->IsForm() && InheritedControlPair(*x, Obj) && FormInheritsFrom(form, x->OwnerForm()) &&
            setsIt(x))
            return false;
    // For an object with a parent, a namesake on any form and of any type is enough. The two loops
    // above thus change the result only for objects without a parent.
    if (Obj.Parent() && std::any_of(namesakes.begin(), namesakes.end(), setsIt)) return false;
    // Kept as a string: the name comes back by value.
    const std::string typeName = Obj.DfmType() ? std::string(Obj.DfmType()->Name()) : std::string();
    // The nested calls ask for another property, so onClick is false in them and the recursion
    // ends after one level. The whole type name is compared, so a class derived from TButton under
    // another name gets no such substitute.
    if (onClick) {
        if (SameTextAscii(typeName, "TButton")) return PropertyMissing(Obj, "ModalResult", DfmObjects);
        if (SameTextAscii(typeName, "TBitBtn"))
            return PropertyMissing(Obj, "ModalResult", DfmObjects) &&
                   PropertyMissing(Obj, "Kind", DfmObjects);
    }
    return true;
}

// ---- checks

bool COWA1_Overlapping(const TDfmObject& D, const TFormObjectList& DfmObjects, TDfmObjectList& Found,
                       TDfmObjectList& Found2) {
    StoreCrashContext("COWA1", &D);
    if (!D.Visual() || D.IsForm()) return false;
    const bool isBevel = D.DfmType()->IsBevelClass();
    const bool isMenu = D.DfmType()->IsMenuItemClass();
    bool any = false;
    // Only later siblings are visited, so a pair is found once, from its earlier control. Found
    // and Found2 grow together: equal indexes belong to one pair.
    for (TDfmObject* other : DfmObjects.LaterSiblings(D)) {
        if (other == &D || !other->Visual() || other->IsForm()) continue;
        if (other->DfmType()->IsBevelClass() != isBevel) continue;
        if (isMenu && !other->DfmType()->IsMenuItemClass()) continue;
        if (!FormControlsIntersect(D, *other)) continue;
        Found.push_back(const_cast<TDfmObject*>(&D));
        Found2.push_back(other);
        any = true;
    }
    return any;
}

bool COWA3_ConflictingAccelerator(const TDfmObject& D, const TFormObjectList& Accelerated, TDfmObject*& X) {
    StoreCrashContext("COWA3", &D);
    X = nullptr;
    if (!D.DfmType()) return false;
    const std::string mine = TDfmObject::AcceleratorOf(D.Caption());
    if (mine.empty()) return false;
    const bool isMenu = IsMenuItem(D);
    // D must itself be in Accelerated, otherwise the span is empty and no conflict is found. X is
    // set before the tests, so it names the conflicting object only when the result is true.
    for (TDfmObject* x : Accelerated.LaterOnSameForm(D)) {
        X = x;
        if (TDfmObject::AcceleratorOf(x->Caption()) != mine) continue;
        // Without the test for 0, two controls that have no action would count as sharing one and
        // be skipped.
        if (D.ActionKey() != 0 && D.ActionKey() == x->ActionKey()) continue;
        if (isMenu && IsMenuItem(*x)) {
            if (D.Parent() == x->Parent()) return true;
        } else {
            const TDfmObject* sheet = FindDfmParentOfType(&D, "TTabSheet");
            const TDfmObject* otherSheet = FindDfmParentOfType(x, "TTabSheet");
            // Controls on two different tab sheets may share an accelerator. If either of them
            // lies on no sheet, the pair conflicts.
            if (!sheet || !otherSheet || sheet == otherSheet) return true;
        }
    }
    return false;
}

bool COWA4_FocusControlMissing(const TDfmObject& D, const TFormObjectList& Forms,
                               const TFormObjectList& FocusLabels) {
    StoreCrashContext("COWA4", &D);
    const TPascalType* t = D.DfmType();
    if (!t || !(t->IsLabelClass() || t->IsStaticTextClass()) || !D.HasAccelChar()) return false;
    return !EffectiveHasFocusControl(D, Forms, FocusLabels);
}

bool COWA5_ConflictingShortcuts(const TDfmObject& D, const TFormObjectList& DfmObjects,
                                TDfmObjectList& Found) {
    StoreCrashContext("COWA5", &D);
    if (!D.DfmType() || !D.HasShortcut() || !D.DfmType()->IsMenuItemClass()) return false;
    bool any = false;
    for (TDfmObject* p : DfmObjects.LaterOnSameForm(D)) {
        if (p->ShortCut() != D.ShortCut()) continue;
        Found.push_back(p);
        any = true;
    }
    return any;
}

bool COWA6_OnClickUnassigned(const TDfmObject& D, const TFormObjectList& DfmObjects,
                             const TFormObjectList& Forms, const TFormObjectList& Clickables) {
    StoreCrashContext("COWA6", &D);
    const TPascalType* t = D.DfmType();
    if (!t || !(t->IsButtonClass() || t->IsMenuItemClass())) return false;
    if (t->IsCheckBoxClass() || t->IsRadioButtonClass()) return false;
    // A control bound to an action runs the action's OnExecute when clicked.
    if (!PropertyMissing(D, "Action", DfmObjects)) return false;
    // Menu items are judged by the walk over ancestor forms, buttons by the property search, which
    // also accepts the substitutes for OnClick.
    if (t->IsMenuItemClass() && !EffectiveHasClickEvent(D, Forms, Clickables)) return true;
    return t->IsButtonClass() && PropertyMissing(D, "OnClick", DfmObjects) && D.ModalResult() == 0;
}

} // namespace rux
