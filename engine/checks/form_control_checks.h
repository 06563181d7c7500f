// The checks of form controls (COWA1, COWA3 to COWA6) and the queries over form objects that they ask:
// overlapping rectangles, conflicting accelerators and shortcuts, labels without focus control, buttons
// and menu items without OnClick handler, with what an inherited form takes from its ancestor forms.
//
// A check compares an object with the objects after it on its form, or with the same-named objects of
// the ancestor forms. The lists keep those groups ready, so that a form of n controls costs the pairs
// of its own controls, not a walk over every object of the run per control.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/model/elements/dfm_object.h"

namespace rux {

class TAbsTypedElement;

// A list of form objects in the order added, grouped by owner form (and parent) and by name.
class TFormObjectList {
public:
    TFormObjectList() = default;
    explicit TFormObjectList(std::span<TAbsElement* const> Elements);

    // Adds an object (once; a second add of the same object is ignored).
    void Add(TDfmObject* O);
    std::span<TDfmObject* const> All() const { return FAll; }
    bool Contains(const TDfmObject* O) const { return FPosition.contains(O); }

    // The objects added after O with O's owner form; empty when O is not in the list.
    std::span<TDfmObject* const> LaterOnSameForm(const TDfmObject& O) const;
    // The objects added after O with O's owner form and parent.
    std::span<TDfmObject* const> LaterSiblings(const TDfmObject& O) const;
    // The objects with the name key, in the order added.
    std::span<TDfmObject* const> Named(std::int32_t NameKey) const;
    // The objects of the owner form Form with the name key, in the order added.
    std::span<TDfmObject* const> OnFormNamed(const TDfmObject* Form, std::int32_t NameKey) const;
    // The first object without owner form (a form) whose type is T; nil when none.
    const TDfmObject* FirstFormOfType(const TAbsTypedElement* T) const;

private:
    struct TPlace {
        std::uint32_t OnForm;
        std::uint32_t AmongSiblings;
    };
    struct TPairHash {
        std::size_t operator()(const std::pair<const void*, std::int64_t>& P) const noexcept {
            return std::hash<const void*>()(P.first) ^
                   (std::hash<std::int64_t>()(P.second) * 0x9E3779B97F4A7C15ull);
        }
    };
    using TGroups =
        std::unordered_map<std::pair<const void*, std::int64_t>, std::vector<TDfmObject*>, TPairHash>;
    static std::span<TDfmObject* const> After(const TGroups& Groups, std::pair<const void*, std::int64_t> Key,
                                              std::uint32_t Position);

    std::vector<TDfmObject*> FAll;
    std::unordered_map<const TDfmObject*, TPlace> FPosition;
    TGroups FOnForm;    // (owner form, 0)
    TGroups FSiblings;  // (owner form, parent)
    TGroups FFormNamed; // (owner form, name key)
    std::unordered_map<std::int32_t, std::vector<TDfmObject*>> FNamed;
    std::unordered_map<const TAbsTypedElement*, const TDfmObject*> FFirstFormOfType;
};

// COWA1: the visual control overlaps later controls of its form with the same parent (both bevels or
// neither, menu items only with menu items). Each pair appends D to Found and the other to Found2.
bool COWA1_Overlapping(const TDfmObject& D, const TFormObjectList& DfmObjects, TDfmObjectList& Found,
                       TDfmObjectList& Found2);
// COWA3: a later object of Accelerated on the same form has D's accelerator and no shared action, and
// both are menu items under one parent or not both menu items and on the same tab sheet (or not on two
// different ones). X is the last object compared.
bool COWA3_ConflictingAccelerator(const TDfmObject& D, const TFormObjectList& Accelerated, TDfmObject*& X);
// COWA4: a label or static text with an accelerator and no focus control, on itself or on the
// same-named label of an ancestor form.
bool COWA4_FocusControlMissing(const TDfmObject& D, const TFormObjectList& Forms,
                               const TFormObjectList& FocusLabels);
// COWA5: later objects on D's form with D's shortcut (D a menu item with a shortcut); appended to Found.
bool COWA5_ConflictingShortcuts(const TDfmObject& D, const TFormObjectList& DfmObjects,
                                TDfmObjectList& Found);
// COWA6: a button or menu item (not a check box or radio button) that no OnClick handler, modal result,
// action or, for inherited forms, ancestor control serves.
bool COWA6_OnClickUnassigned(const TDfmObject& D, const TFormObjectList& DfmObjects,
                             const TFormObjectList& Forms, const TFormObjectList& Clickables);

// The nearest parent control whose type is named TypeName (ignoring ASCII case), or nil.
TDfmObject* FindDfmParentOfType(const TDfmObject* Control, std::string_view TypeName);
// The two rectangles overlap vertically and horizontally (strict comparisons).
bool FormControlsIntersect(const TDfmObject& A, const TDfmObject& B);
// FocusControl is set on the control or on the same-named label of an ancestor form of an inherited form.
bool EffectiveHasFocusControl(const TDfmObject& Control, const TFormObjectList& Forms,
                              const TFormObjectList& Labels);
// An OnClick handler (or what stands for one) serves the control or the same-named clickable control of
// an ancestor form of an inherited form. The walk over the ancestor types ends where an ancestor is
// missing or no form of the project has it.
bool EffectiveHasClickEvent(const TDfmObject& Control, const TFormObjectList& Forms,
                            const TFormObjectList& Clickables);
// The object's form file names no value of the property, nor does the same-named control of an ancestor
// form; for a TButton's or TBitBtn's OnClick, a ModalResult (or a TBitBtn's Kind) stands for one.
bool PropertyMissing(const TDfmObject& Obj, std::string_view PropName, const TFormObjectList& DfmObjects);
// Ancestor lies on Form's chain of ancestor forms (Form itself excluded).
bool FormInheritsFrom(const TDfmObject* Ancestor, const TDfmObject* Form);
// Two different controls of the same name and type on two forms, one of them inherited.
bool InheritedControlPair(const TDfmObject& A, const TDfmObject& B);

} // namespace rux
