/*
 * Holds the state of one form-file object and answers questions about its caption, its class and
 * its declaration in Pascal code. Construction and Clear both end in ResetProperties, so a reused
 * object starts from the same defaults as a new one. Caption questions first neutralise doubled
 * ampersands, then look for a single one. Questions about what code does to a control go through
 * UnitDeclaration to the declaring field and read the marks kept there, so they answer false when
 * no such field is found.
 */
#include "engine/model/elements/dfm_object.h"

#include <algorithm>
#include <array>

#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/variables.h"
#include "foundation/ascii_case.h"
#include "foundation/name_key_cache.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

// The form reader's marker of an absent coordinate in some writers of form files.
constexpr int32_t kNoCoordinate = -2147483647;

// The length of the UTF-8 sequence that starts with byte C (1 for a stray continuation byte).
std::size_t Utf8Length(unsigned char C) {
    // Tested from the highest lead byte down, so the first match decides: 0xC3 gives 2, 0xE2 gives
    // 3.
    if (C >= 0xF0) return 4;
    if (C >= 0xE0) return 3;
    if (C >= 0xC0) return 2;
    return 1;
}

// Pairs are consumed from the left and become a plain letter, so any "&" left over is a single
// one: "&&&Save" becomes "x&Save".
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
        // A trailing "&" has no character after it to serve as accelerator.
        if (amp + 1 >= s.size()) return {};
        at = amp + 1;
    }
    // The length is capped at the bytes that remain, since a caption cut inside a sequence may
    // promise more than it holds.
    const std::size_t len = std::min(Utf8Length(static_cast<unsigned char>(s[at])), s.size() - at);
    return s.substr(at, len);
}

// Both markers count as unset, whichever one the form file led to.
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

// The flags set here live in the base element, not in field initialisers, which is why the
// constructors need this call too.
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
    // A set holding the NotSet member stays distinct from an empty set, which would mean a form
    // without border icons.
    FBorderIcons = TDelphiBorderIcons{TDelphiBorderIcon::bi_NotSet};
    FBorderStyle = TDelphiFormBorderStyle::_bs_NotSet;
    FFormStyle = TDelphiFormStyle::fs_NotSet;
    FPosition = TDelphiFormPosition::po_NotSet;
    FPropValues.clear();
    SetShowHint(false);
    SetParentShowHint(true);
}

void TDfmObject::Clear() {
    // The base is cleared first so that the flags ResetProperties turns on are set last.
    TAbsElement::Clear();
    ResetProperties();
}

bool TDfmObject::HasPropValue(std::string_view PropName) const {
    return std::any_of(FPropValues.begin(), FPropValues.end(), [&](const std::string& line) {
        const std::string_view v(line);
        // For "Caption;'OK'" this compares "Caption"; a line without ";" is compared whole, as
        // find then returns npos.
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
    // A key of 0 means no caption was set.
    return FCaptionKeyCS > 0 && TextTable() ? TextOfKey(FCaptionKeyCS) : std::string();
}

std::string TDfmObject::AcceleratorOf(std::string_view Caption) {
    return AcceleratorText(Caption);
}

// A form leads to its own class; a component leads to its owner form's class, where it is looked
// up by name. An unresolved class gives null.
const TAbsElement* TDfmObject::UnitDeclaration() const {
    const TDfmObject* form = IsForm() ? this : FOwnerForm;
    const TPascalType* formType = form ? form->DfmType() : nullptr;
    const TAbsElement* declared = formType;
    if (formType && !IsForm()) {
        const TAbsBaseElement* member = formType->GetTypeMember(NameKey(), nullptr, {}, false, -1, false);
        // A method or property that shares the component's name is not its declaration.
        declared = member && member->IsExactlyField() ? member : nullptr;
    }
    // A declaration in another module is refused, since its line would not belong to this object's
    // unit.
    return declared && declared->DeclarationBeginsLoc().GetModule() == ModuleIndex() ? declared : nullptr;
}

bool TDfmObject::HasAccelChar() const {
    if (!FDfmType || !ShowAccelChar()) return false;
    if (!(FDfmType->IsButtonClass() || FDfmType->IsLabelClass() || FDfmType->IsStaticTextClass() ||
          FDfmType->IsMenuItemClass()))
        return false;
    return CaptionHasAccelerator(Caption());
}

bool TDfmObject::CaptionHasAccelerator(std::string_view Caption) {
    // "Save && E&xit" still has a single "&" after the replacement, while "Save && Exit" has none.
    return ReplaceDoubleAmpersands(Caption).find('&') != std::string::npos;
}

namespace {

// A form's declaration is a class, not a field, so forms get null. The exact-field test is what
// makes the downcast valid.
const TPascalField* DeclaringField(const TDfmObject& Obj) {
    if (Obj.IsForm()) return nullptr;
    const TAbsElement* field = Obj.UnitDeclaration();
    return field && field->IsExactlyField() ? static_cast<const TPascalField*>(field) : nullptr;
}

} // namespace

bool TDfmObject::OnClickAssignedInCode() const {
    const TPascalField* field = DeclaringField(*this);
    return field && field->OnClickAssigned();
}

bool TDfmObject::SubItemsAddedInCode() const {
    const TPascalField* field = DeclaringField(*this);
    return field && field->SubItemsAdded();
}

bool TDfmObject::OnClickEventMissing() const {
    // An unresolved class also answers false, as nothing can then be said about the control.
    if (HasOnClickHandler() || FModalResult != 0 || FActionKey != 0 || IsParent() || !FDfmType) return false;
    // Past this point only menu items remain; a caption of "-" marks a separator.
    if (!FDfmType->IsMenuItemClass()) return true;
    return Caption() != "-" && !SubItemsAddedInCode();
}

void TDfmObject::DebugDisplay(TDebugLines& SL, int Indent) const {
    TAbsElement::DebugDisplay(SL, Indent);
    // Clamped at zero before use, because a negative indent cast to size_t would ask for an
    // enormous string.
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

bool IsStandardVclControlType(const TPascalType* T) {
    // Without a name table there are no keys to compare.
    if (!T || !NameTable()) return false;
    static constexpr std::array<std::string_view, 22> kNames{
        "twincontrol",       "tgraphiccontrol", "tbuttoncontrol", "tbutton",         "tcustomcheckbox",
        "tcheckbox",         "tradiobutton",    "tcustomcombo",   "tcustomcombobox", "tcombobox",
        "tcustomedit",       "tcustommemo",     "tmemo",          "tedit",           "tcustomgroupbox",
        "tgroupbox",         "tcustomlabel",    "tlabel",         "tcustomlistbox",  "tlistbox",
        "tcustomstatictext", "tstatictext"};
    // The keys that InternName gives the names, from this thread's cache (the forms' overlap check asks
    // for every pair of controls).
    TNameKeySlots* const names = ThreadNameKeys();
    std::array<int32_t, kNames.size()> keys{};
    for (std::size_t i = 0; i < kNames.size(); ++i)
        keys[i] = CachedNameKey(names, kNames[i]);
    // Ancestors are compared too, so a custom class derived from TEdit counts as standard.
    return TypeOrAncestorHasNameKey(T, keys);
}

} // namespace rux
