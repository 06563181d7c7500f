// TJumpLabel: a label declared in a label section and placed somewhere in code.
#pragma once

#include "engine/model/elements/abs_element.h"

namespace rux {

class TJumpLabel : public TAbsBaseElement {
public:
    TJumpLabel() : TAbsBaseElement(TElementClass::ecJumpLabel) {}
    TJumpLabel(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TAbsBaseElement(TElementClass::ecJumpLabel, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TJumpLabel>(); }
    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    // A reference at the label's own position (the colon after it) places the label and records
    // nothing.
    void AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) override;

    // The module of the declaration with the line at which the label is placed.
    TLoc LabelLocation() const;
    void SetLabelLocation(TLoc Loc) { FLabelLine = Loc.GetLine(); }
    TExpandedLine LabelLine() const { return FLabelLine; }

private:
    TExpandedLine FLabelLine = -1;
};

} // namespace rux
