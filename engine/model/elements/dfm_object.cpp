#include "engine/model/elements/dfm_object.h"

#include <algorithm>
#include <array>

#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/id_list.h"
#include "engine/model/elements/pascal_type.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

// The form reader's marker of an absent coordinate in some writers of form files.
constexpr int32_t kNoCoordinate = -2147483647;

// The length of the UTF-8 sequence that starts with byte C (1 for a stray continuation byte).
std::size_t Utf8Length(unsigned char C) {
    if (C >= 0xF0) return 4;
    if (C >= 0xE0) return 3;
    if (C >= 0xC0) return 2;
    return 1;
}

std::string ReplaceDoubleAmpersands(std::string_view Caption) {
    std::string s;
    s.reserve(Caption.size());
    for (std::size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&' && i + 1 < Caption.size() && Caption[i + 1] == '&') {
            s += 'x';
            ++i;
        } else {
            s += Caption[i];
        }
    }
    return s;
}

// The accelerator as one upper-cased character (a whole UTF-8 sequence); empty for none.
std::string AcceleratorText(std::string_view Caption) {
    const std::string s = AsciiUpperCase(ReplaceDoubleAmpersands(Caption));
    if (s.empty()) return {};
    std::size_t at = 0;
    if (const auto amp = s.find('&'); amp != std::string::npos) {
        if (amp + 1 >= s.size()) return {};
        at = amp + 1;
    }
    const std::size_t len = std::min(Utf8Length(static_cast<unsigned char>(s[at])), s.size() - at);
    return s.substr(at, len);
}

bool IsMenuItem(const TDfmObject& O) {
    return O.DfmType() && O.DfmType()->IsMenuItemClass();
}

bool IsUnset(int32_t V) {
    return V == TDfmObject::kUnsetCoordinate || V == kNoCoordinate;
}

} // namespace

TDfmObject::TDfmObject() : TAbsElement(TElementClass::ecDfmObject) {
    ResetProperties();
}

TDfmObject::TDfmObject(std::string_view AName, TLoc ALocation)
    : TAbsElement(TElementClass::ecDfmObject, AName, ALocation) {
    ResetProperties();
}

void TDfmObject::ResetProperties() {
    FDfmType = nullptr;
    FOwnerForm = nullptr;
    FAncestorForm = nullptr;
    FParent = nullptr;
    FLevel = 0;
    FLeft = FTop = FWidth = FHeight = kUnsetCoordinate;
    SetShowAccelChar(true);
    SetTabStop(true);
    FShortCut = 0;
    FTabOrder = -1;
    FCaptionKeyCS = 0;
    FHelpContext = 0;
    FActionKey = 0;
    FModalResult = 0;
    FFontNameKeyCS = 0;
    FBorderIcons = TDelphiBorderIcons{TDelphiBorderIcon::bi_NotSet};
    FBorderStyle = TDelphiFormBorderStyle::_bs_NotSet;
    FFormStyle = TDelphiFormStyle::fs_NotSet;
    FPosition = TDelphiFormPosition::po_NotSet;
    FPropValues.clear();
    SetShowHint(false);
    SetParentShowHint(true);
}

void TDfmObject::Clear() {
    TAbsElement::Clear();
    ResetProperties();
}

bool TDfmObject::HasPropValue(std::string_view PropName) const {
    return std::any_of(FPropValues.begin(), FPropValues.end(), [&](const std::string& line) {
        const std::string_view v(line);
        return SameTextAscii(v.substr(0, v.find(';')), PropName);
    });
}

bool TDfmObject::Visual() const {
    // Without a position and size the control cannot be placed on its form, so overlap tests
    // cannot judge it.
    if (IsUnset(FLeft) || IsUnset(FTop) || IsUnset(FWidth) || IsUnset(FHeight)) return false;
    return IsStandardVclControlType(FDfmType);
}

std::string TDfmObject::Caption() const {
    return FCaptionKeyCS > 0 && TextTable() ? TextOfKey(FCaptionKeyCS) : std::string();
}

std::string TDfmObject::AcceleratorOf(std::string_view Caption) {
    return AcceleratorText(Caption);
}

bool TDfmObject::HasAccelChar() const {
    if (!FDfmType || !ShowAccelChar()) return false;
    if (!(FDfmType->IsButtonClass() || FDfmType->IsLabelClass() || FDfmType->IsStaticTextClass() ||
          FDfmType->IsMenuItemClass()))
        return false;
    return ReplaceDoubleAmpersands(Caption()).find('&') != std::string::npos;
}

bool TDfmObject::OnClickEventMissing() const {
    if (HasOnClickEvent() || FModalResult != 0 || FActionKey != 0 || IsParent() || !FDfmType) return false;
    return !(FDfmType->IsMenuItemClass() && Caption() == "-");
}

bool TDfmObject::COWA1_Overlapping(const TIdList& DfmObjects, TDfmObjectList& Found,
                                   TDfmObjectList& Found2) const {
    if (!Visual() || IsForm()) return false;
    const auto items = DfmObjects.Items();
    const auto self = std::find(items.begin(), items.end(), this);
    if (self == items.end()) return false;
    const bool isBevel = FDfmType->IsBevelClass();
    const bool isMenu = FDfmType->IsMenuItemClass();
    bool any = false;
    for (auto it = self + 1; it != items.end(); ++it) {
        const TAbsElement* e = *it;
        if (!e || e == this || !e->IsExactlyDfmObject()) continue;
        const auto* other = static_cast<const TDfmObject*>(e);
        if (other->FOwnerForm != FOwnerForm || other->FParent != FParent) continue;
        if (!other->Visual() || other->IsForm()) continue;
        if (other->FDfmType->IsBevelClass() != isBevel) continue;
        if (isMenu && !other->FDfmType->IsMenuItemClass()) continue;
        if (!FormControlsIntersect(*this, *other)) continue;
        Found.push_back(const_cast<TDfmObject*>(this));
        Found2.push_back(const_cast<TDfmObject*>(other));
        any = true;
    }
    return any;
}

bool TDfmObject::COWA3_ConflictingAccelerator(const TDfmObjectList& AccelObjs, TDfmObject*& XObj) const {
    XObj = nullptr;
    if (!FDfmType) return false;
    const std::string mine = AcceleratorText(Caption());
    if (mine.empty()) return false;
    const auto self = std::find(AccelObjs.begin(), AccelObjs.end(), this);
    if (self == AccelObjs.end()) return false;
    const bool isMenu = IsMenuItem(*this);
    for (auto it = self + 1; it != AccelObjs.end(); ++it) {
        TDfmObject* x = *it;
        XObj = x;
        if (!x || !x->IsExactlyDfmObject() || x->FOwnerForm != FOwnerForm) continue;
        if (AcceleratorText(x->Caption()) != mine) continue;
        if (FActionKey != 0 && FActionKey == x->FActionKey) continue;
        const bool otherMenu = IsMenuItem(*x);
        if (isMenu && otherMenu) {
            if (FParent == x->FParent) return true;
        } else {
            const TDfmObject* sheet = FindDfmParentOfType(this, "TTabSheet");
            const TDfmObject* otherSheet = FindDfmParentOfType(x, "TTabSheet");
            if (!sheet || !otherSheet || sheet == otherSheet) return true;
        }
    }
    return false;
}

bool TDfmObject::COWA4_FocusControlMissing(const TDfmObjectList& Forms,
                                           const TDfmObjectList& LabelsAndTexts) const {
    if (!FDfmType || !(FDfmType->IsLabelClass() || FDfmType->IsStaticTextClass())) return false;
    if (!HasAccelChar()) return false;
    return !EffectiveHasFocusControl(*this, Forms, LabelsAndTexts);
}

void TDfmObject::DebugDisplay(TDebugLines& SL, int Indent) const {
    TAbsElement::DebugDisplay(SL, Indent);
    const std::string pad(static_cast<std::size_t>(std::max(Indent + 2, 0)), ' ');
    SL.push_back(pad + "ActionKey=" + std::to_string(FActionKey));
    if (FAncestorForm) SL.push_back(pad + "AncestorForm=" + ElementRefText(FAncestorForm));
    if (FDfmType) SL.push_back(pad + "DfmType=" + ElementRefText(FDfmType));
    SL.push_back(pad + "Height=" + std::to_string(FHeight));
    SL.push_back(pad + "HelpContext=" + std::to_string(FHelpContext));
    SL.push_back(pad + "Left=" + std::to_string(FLeft));
    SL.push_back(pad + "Level=" + std::to_string(FLevel));
    if (FOwnerForm) SL.push_back(pad + "OwnerForm=" + ElementRefText(FOwnerForm));
    if (FParent) SL.push_back(pad + "Parent=" + ElementRefText(FParent));
    SL.push_back(pad + "TabOrder=" + std::to_string(FTabOrder));
    SL.push_back(pad + "Top=" + std::to_string(FTop));
    SL.push_back(pad + "Width=" + std::to_string(FWidth));
}

// ---------------------------------------------------------------------------------------------------

TDfmObject* FindDfmParentOfType(const TDfmObject* Control, std::string_view TypeName) {
    int steps = 0;
    for (TDfmObject* p = Control ? Control->Parent() : nullptr; p && steps < kMaxLinkChain;
         p = p->Parent(), ++steps)
        if (p->DfmType() && SameTextAscii(p->DfmType()->Name(), TypeName)) return p;
    return nullptr;
}

bool FormControlsIntersect(const TDfmObject& A, const TDfmObject& B) {
    const bool vertical =
        (B.Top() < A.Low() && A.Low() < B.Low()) || (A.Top() < B.Low() && B.Low() < A.Low());
    const bool horizontal =
        (B.Left() < A.Right() && A.Right() < B.Right()) || (A.Left() < B.Right() && B.Right() < A.Right());
    return vertical && horizontal;
}

bool EffectiveHasFocusControl(const TDfmObject& Control, const TDfmObjectList& Forms,
                              const TDfmObjectList& Labels) {
    if (Control.HasFocusControl()) return true;
    const TDfmObject* owner = Control.OwnerForm();
    if (!Control.IsFormInherited() || !owner || !owner->IsFormInherited() || !owner->DfmType() ||
        !owner->DfmType()->Owner())
        return false;
    const TAbsTypedElement* ancestor = owner->DfmType()->Owner();
    for (int steps = 0; ancestor && steps < kMaxLinkChain; ++steps) {
        const auto form = std::find_if(Forms.begin(), Forms.end(),
                                       [&](const TDfmObject* f) { return f && f->DfmType() == ancestor; });
        if (form == Forms.end()) return false;
        const TDfmObject* f2 = *form;
        const bool found = std::any_of(Labels.begin(), Labels.end(), [&](const TDfmObject* l) {
            return l && l->OwnerForm() == f2 && l->NameKey() == Control.NameKey() &&
                   l->DfmType() == Control.DfmType() && l->HasFocusControl();
        });
        if (found) return true;
        ancestor = f2->DfmType()->Owner();
    }
    return false;
}

bool IsStandardVclControlType(const TPascalType* T) {
    if (!T || !NameTable()) return false;
    static constexpr std::array<std::string_view, 22> kNames{
        "twincontrol",       "tgraphiccontrol", "tbuttoncontrol", "tbutton",         "tcustomcheckbox",
        "tcheckbox",         "tradiobutton",    "tcustomcombo",   "tcustomcombobox", "tcombobox",
        "tcustomedit",       "tcustommemo",     "tmemo",          "tedit",           "tcustomgroupbox",
        "tgroupbox",         "tcustomlabel",    "tlabel",         "tcustomlistbox",  "tlistbox",
        "tcustomstatictext", "tstatictext"};
    std::array<int32_t, kNames.size()> keys{};
    for (std::size_t i = 0; i < kNames.size(); ++i)
        keys[i] = InternName(kNames[i]);
    return TypeOrAncestorHasNameKey(T, keys);
}

} // namespace rux
