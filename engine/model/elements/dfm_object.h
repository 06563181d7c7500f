// TDfmObject: one form, frame or component read from a form file, with the properties that the
// form-control checks look at (engine/checks/form_control_checks.h).
#pragma once

#include <string>
#include <vector>

#include "engine/model/elements/abs_element.h"

namespace rux {

class TDfmObject;

using TDfmObjectList = std::vector<TDfmObject*>;

class TDfmObject : public TAbsElement {
public:
    // The unset marker of Left, Top, Width and Height.
    static constexpr int32_t kUnsetCoordinate = -32767;

    TDfmObject();
    TDfmObject(std::string_view AName, TLoc ALocation);
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TDfmObject>(); }
    void Clear() override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;

    int32_t ActionKey() const { return FActionKey; }
    void SetActionKey(int32_t K) { FActionKey = K; }
    TDfmObject* AncestorForm() const { return FAncestorForm; }
    void SetAncestorForm(TDfmObject* F) { FAncestorForm = F; }
    TDelphiBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TDelphiBorderIcons B) { FBorderIcons = B; }
    TDelphiFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TDelphiFormBorderStyle B) { FBorderStyle = B; }
    int32_t CaptionKeyCS() const { return FCaptionKeyCS; }
    void SetCaptionKeyCS(int32_t K) { FCaptionKeyCS = K; }
    TPascalType* DfmType() const { return FDfmType; }
    void SetDfmType(TPascalType* T) { FDfmType = T; }
    int32_t FontNameKeyCS() const { return FFontNameKeyCS; }
    void SetFontNameKeyCS(int32_t K) { FFontNameKeyCS = K; }
    TDelphiFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TDelphiFormStyle S) { FFormStyle = S; }
    int32_t Height() const { return FHeight; }
    void SetHeight(int32_t V) { FHeight = V; }
    int32_t HelpContext() const { return FHelpContext; }
    void SetHelpContext(int32_t V) { FHelpContext = V; }
    int32_t Left() const { return FLeft; }
    void SetLeft(int32_t V) { FLeft = V; }
    int32_t Level() const { return FLevel; }
    void SetLevel(int32_t V) { FLevel = V; }
    TDelphiModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TDelphiModalResult V) { FModalResult = V; }
    TDfmObject* OwnerForm() const { return FOwnerForm; }
    void SetOwnerForm(TDfmObject* F) { FOwnerForm = F; }
    TDfmObject* Parent() const { return FParent; }
    void SetParent(TDfmObject* P) { FParent = P; }
    TDelphiFormPosition Position() const { return FPosition; }
    void SetPosition(TDelphiFormPosition P) { FPosition = P; }
    // Every property as one line: the name, ";", the value (string values in quotes).
    const std::vector<std::string>& PropValues() const { return FPropValues; }
    void SetPropValues(std::vector<std::string> Lines) { FPropValues = std::move(Lines); }
    void AddPropValue(std::string Line) { FPropValues.push_back(std::move(Line)); }
    uint16_t ShortCut() const { return FShortCut; }
    void SetShortCut(uint16_t V) { FShortCut = V; }
    int32_t TabOrder() const { return FTabOrder; }
    void SetTabOrder(int32_t V) { FTabOrder = V; }
    int32_t Top() const { return FTop; }
    void SetTop(int32_t V) { FTop = V; }
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t V) { FWidth = V; }

    bool IsFormInherited() const { return HasFlag(TElementFlags::efIsFormInherited); }
    void SetIsFormInherited(bool On) { SetFlag(TElementFlags::efIsFormInherited, On); }
    bool IsParent() const { return HasFlag(TElementFlags::efIsParent); }
    void SetIsParent(bool On) { SetFlag(TElementFlags::efIsParent, On); }
    bool ShowAccelChar() const { return HasFlag(TElementFlags::efShowAccelChar); }
    void SetShowAccelChar(bool On) { SetFlag(TElementFlags::efShowAccelChar, On); }
    bool TabStop() const { return HasFlag(TElementFlags::efTabStop); }
    void SetTabStop(bool On) { SetFlag(TElementFlags::efTabStop, On); }
    bool HasFocusControl() const { return HasFlag(TElementFlags::efHasFocusControl); }
    void SetHasFocusControl(bool On) { SetFlag(TElementFlags::efHasFocusControl, On); }
    bool HasHint() const { return HasFlag(TElementFlags::efHasHint); }
    void SetHasHint(bool On) { SetFlag(TElementFlags::efHasHint, On); }
    bool HasOnClickEvent() const { return HasFlag(TElementFlags::efHasOnClickEvent); }
    void SetHasOnClickEvent(bool On) { SetFlag(TElementFlags::efHasOnClickEvent, On); }
    bool ShowHint() const { return HasFlag(TElementFlags::efShowHint); }
    void SetShowHint(bool On) { SetFlag(TElementFlags::efShowHint, On); }
    bool ParentShowHint() const { return HasFlag(TElementFlags::efParentShowHint); }
    void SetParentShowHint(bool On) { SetFlag(TElementFlags::efParentShowHint, On); }

    int32_t Low() const { return FTop + FHeight; }
    int32_t Right() const { return FLeft + FWidth; }
    bool IsForm() const { return FOwnerForm == nullptr; }
    bool SameDfmType(const TDfmObject* Obj) const { return Obj && FDfmType == Obj->FDfmType; }
    // Some line's text before the first ";" equals PropName ignoring ASCII case.
    bool HasPropValue(std::string_view PropName) const;
    // The component's class is a standard visual control class or derives from one.
    bool Visual() const;
    // The caption text (from the text table), empty without one.
    std::string Caption() const;
    // What the unit declares for the object: the field of its form's class with the object's name (the
    // class itself for a form), when it lies in the object's own module; nil otherwise. A form file holds
    // neither comments nor lines of the unit, so findings and their markers take this declaration's line.
    const TAbsElement* UnitDeclaration() const;

    // The form's unit gives the control an OnClick handler in code (Button1.OnClick := Button1Click) on
    // the field that declares it.
    bool OnClickAssignedInCode() const;
    // An OnClick handler serves the control: the form file names one, or the form's unit assigns one.
    bool HasOnClickHandler() const { return HasOnClickEvent() || OnClickAssignedInCode(); }
    // The form's unit adds items to the menu item in code (MenuItem1.Add(Item)).
    bool SubItemsAddedInCode() const;

    // A button, label, static text or menu item shows an accelerator of its caption.
    bool HasAccelChar() const;
    // No OnClick handler, modal result or action serves the control, which is no parent control (nor a
    // menu item that gets its items in code); menu separators never miss one.
    bool OnClickEventMissing() const;

    // The accelerator of a caption, upper-cased (one character, a whole UTF-8 sequence): the
    // character after the first single "&", else the first character; empty when it has none.
    static std::string AcceleratorOf(std::string_view Caption);
    // The caption holds an accelerator: a single "&" once every "&&" stands for a literal ampersand.
    static bool CaptionHasAccelerator(std::string_view Caption);

private:
    void ResetProperties();

    int32_t FActionKey = 0;
    TDfmObject* FAncestorForm = nullptr;
    TDelphiBorderIcons FBorderIcons;
    TDelphiFormBorderStyle FBorderStyle = TDelphiFormBorderStyle::_bs_NotSet;
    int32_t FCaptionKeyCS = 0;
    TPascalType* FDfmType = nullptr;
    int32_t FFontNameKeyCS = 0;
    TDelphiFormStyle FFormStyle = TDelphiFormStyle::fs_NotSet;
    int32_t FHeight = kUnsetCoordinate;
    int32_t FHelpContext = 0;
    int32_t FLeft = kUnsetCoordinate;
    int32_t FLevel = 0;
    TDelphiModalResult FModalResult = 0;
    TDfmObject* FOwnerForm = nullptr;
    TDfmObject* FParent = nullptr;
    TDelphiFormPosition FPosition = TDelphiFormPosition::po_NotSet;
    std::vector<std::string> FPropValues;
    uint16_t FShortCut = 0;
    int32_t FTabOrder = -1;
    int32_t FTop = kUnsetCoordinate;
    int32_t FWidth = kUnsetCoordinate;
};

// The type is, or descends from, one of the standard visual control classes.
bool IsStandardVclControlType(const TPascalType* T);

} // namespace rux
