/*
 * Keeps the line at which a label is placed beside the declaration held by the base element, and
 * carries it through clearing, cloning and the debug dump. Only the line is stored, so
 * LabelLocation takes the module from the declaration.
 */
#include "engine/model/structures/jump_label.h"

#include <algorithm>

#include "engine/model/services/run_queries.h"
#include "foundation/exceptions.h"

namespace rux {

TLoc TJumpLabel::LabelLocation() const {
    return BuildLoc(DeclarationBeginsLoc().GetModule(), FLabelLine);
}

void TJumpLabel::Clear() {
    TAbsBaseElement::Clear();
    FLabelLine = UndefinedLoc.GetLine();
}

void TJumpLabel::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                       const IParserContext* Context) {
    // Tested before the base clone and the cast, so a source of another class throws while this
    // label is still unchanged.
    if (!Source.IsExactlyLabel()) throw EInternalError("Invalid class typecast in Clone");
    TAbsBaseElement::Clone(Source, ObjHandler, Loc, Context);
    FLabelLine = static_cast<const TJumpLabel&>(Source).FLabelLine;
}

void TJumpLabel::DebugDisplay(TDebugLines& SL, int Indent) const {
    TAbsBaseElement::DebugDisplay(SL, Indent);
    const std::string pad(static_cast<std::size_t>(std::max(Indent, 0)), ' ');
    SL.push_back(pad +
                 "LabelLine=" + std::to_string(RunQueries().ExpandedToRealLine(FLabelLine, ModuleIndex())));
}

} // namespace rux
