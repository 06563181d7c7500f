/*
 * Builds the structure nodes and answers location questions from the line bounds of their blocks.
 * A node takes its parent block from the enclosing structure when it opens, CreateElseBlock
 * divides it at the else keyword, and SetStopLoc closes it and completes the bounds its blocks
 * still lack. The range queries rest on these bounds, so they are meant for closed structures.
 * Questions about variables and conditions go to the element and expression services, which are
 * asked afresh on each call.
 */
#include "engine/model/structures/structure.h"

#include "engine/model/references/ref_list.h"
#include "engine/model/services/element_facts.h"
#include "engine/model/services/expression_facts.h"
#include "engine/model/services/run_queries.h"

namespace rux {

namespace {

// rmUnknown would also come out as "NotSet", so DebugDisplayCond leaves that mode out before
// calling this.
std::string_view ResultText(TResultMode mode) {
    return mode == TResultMode::rmSet ? "Set" : "NotSet";
}

} // namespace

// ---- TStructure

TStructure::TStructure(TLoc loc, TStructure* parentStructure)
    : FLevel(parentStructure ? parentStructure->Level() + 1 : 0),
      FMainBlock(parentStructure ? parentStructure->CurrentBlock() : nullptr, this, true),
      FParentStructure(parentStructure), FStartLoc(loc) {}

TStructure::~TStructure() = default;

std::string_view TStructure::ClassName() const {
    switch (Class()) {
    case TStructureClass::scStructure:
        return "TStructure";
    case TStructureClass::scCond:
        return "TCondStructure";
    case TStructureClass::scIf:
        return "TIfStructure";
    case TStructureClass::scLoop:
        return "TLoopStructure";
    case TStructureClass::scFor:
        return "TForStructure";
    case TStructureClass::scRepeat:
        return "TRepeatStructure";
    case TStructureClass::scWhile:
        return "TWhileStructure";
    case TStructureClass::scTry:
        return "TTryStructure";
    case TStructureClass::scCase:
        return "TCaseStructure";
    case TStructureClass::scCaseLabel:
        return "TCaseLabel";
    }
    return "TStructure";
}

// A main block set to start below the end of the statement is pulled back: with start 11 and stop
// 10 it becomes 10 to 10. The block's stop is filled in only while its line is -1, which preserves
// the end that CreateElseBlock gave the main branch.
void TStructure::SetStopLoc(TLoc value) {
    FStopLoc = value;
    if (value.GetLine() < FMainBlock.StartLoc().GetLine()) FMainBlock.SetStartLoc(value);
    if (FMainBlock.StopLoc().GetLine() == -1) FMainBlock.SetStopLoc(value);
}

bool TStructure::ObjSetInEveryBranch(const TAbsElement* obj) const {
    return ElementFacts().IsSetBetween(obj, FStartLoc, FStopLoc);
}

// The indent must be zero or more, since a negative value would turn into a huge length in the
// cast.
std::string TStructure::Indented(int indent, std::string_view text) const {
    std::string line(static_cast<std::size_t>(indent), ' ');
    line += text;
    return line;
}

void TStructure::DebugDisplayBase(std::vector<std::string>& lines, int indent) const {
    const TRunQueries& run = RunQueries();
    if (!IsCaseLabel()) {
        // The block number stands for the object's identity: unique and the same from run to run.
        std::string head(ClassName());
        head += " @";
        head += std::to_string(ID());
        head += ' ';
        head += run.LocToText(FStartLoc);
        lines.push_back(Indented(indent, head));
        lines.push_back(Indented(indent, "Level: " + std::to_string(FLevel)));
    }
    if (FStartLoc.IsDefined()) lines.push_back(Indented(indent, "Start: " + run.LocToText(FStartLoc)));
    if (FStopLoc.IsDefined()) lines.push_back(Indented(indent, "Stop: " + run.LocToText(FStopLoc)));
    lines.push_back(Indented(indent, "MainBlock:"));
    FMainBlock.DebugDisplay(lines, indent + 2);
}

void TStructure::DebugDisplay(std::vector<std::string>& lines, int indent) const {
    DebugDisplayBase(lines, indent);
}

// ---- TCondStructure

TCondStructure::~TCondStructure() = default;

// Without an else block the answer can be rmUnknown. With one it is rmSet or rmNotSet: a main
// branch that is rmSet beside an else branch still rmUnknown gives rmNotSet.
TResultMode TCondStructure::ResultMode() const {
    if (!FElseBlock) return FResultMain;
    return FResultMain == TResultMode::rmSet && FResultElse == TResultMode::rmSet ? TResultMode::rmSet
                                                                                  : TResultMode::rmNotSet;
}

void TCondStructure::SetStopLoc(TLoc value) {
    TStructure::SetStopLoc(value);
    if (FElseBlock) {
        if (value.GetLine() < FElseBlock->StartLoc().GetLine()) FElseBlock->SetStartLoc(value);
        FElseBlock->SetStopLoc(value);
    }
}

// The TStructure constructor asks the parent for this block, so the else block has to exist before
// a structure nested in the else branch is opened; otherwise that structure would be hung into the
// main block.
TStrucBlock* TCondStructure::CurrentBlock() const {
    return HasElseBlock() ? FElseBlock.get() : MainBlock();
}

bool TCondStructure::HasChildren() const {
    return TStructure::HasChildren() || (FElseBlock && FElseBlock->HasChildren());
}

bool TCondStructure::LocInMainBlock(TLoc loc) const {
    return LocBetween(loc, MainBlock()->StartLoc(), MainBlock()->StopLoc());
}

// The else block gets the main block's parent, which makes the two branches siblings rather than
// nested blocks.
TStrucBlock* TCondStructure::EnsureElseBlock() {
    if (!FElseBlock) FElseBlock = std::make_unique<TStrucBlock>(MainBlock()->ParentBlock(), this, false);
    return FElseBlock.get();
}

void TCondStructure::CreateElseBlock(TLoc loc, TTokenLineStatus tokenStatus) {
    TStrucBlock* elseBlock = EnsureElseBlock();
    TStrucBlock* main = MainBlock();
    // An end that the main block already has is kept. The start of the else block is set on every
    // call, so a second else moves it.
    const bool mainOpen = main->StopLoc().GetLine() == -1;
    switch (tokenStatus) {
    case TTokenLineStatus::tsAlone:
        if (mainOpen) main->SetStopLoc(LocMinusLine(loc));
        elseBlock->SetStartLoc(LocPlusLine(loc));
        break;
    case TTokenLineStatus::tsFirst:
        if (mainOpen) main->SetStopLoc(LocMinusLine(loc));
        elseBlock->SetStartLoc(loc);
        break;
    case TTokenLineStatus::tsLast:
        if (mainOpen) main->SetStopLoc(loc);
        elseBlock->SetStartLoc(LocPlusLine(loc));
        break;
    case TTokenLineStatus::tsMiddle:
        if (mainOpen) main->SetStopLoc(loc);
        elseBlock->SetStartLoc(loc);
        break;
    case TTokenLineStatus::tsNone:
        elseBlock->SetStartLoc(UndefinedLoc);
        break;
    }
    if (main->StopLoc().GetLine() < main->StartLoc().GetLine()) main->SetStopLoc(main->StartLoc());
}

// The upper bound is the stop of the whole structure, not that of the else block, so the
// structure's own stop must be set first.
bool TCondStructure::LocInElse(TLoc loc) const {
    return FElseBlock && LocBetween(loc, FElseBlock->StartLoc(), StopLoc());
}

// A line shared by both branches pairs with either. With main 10 to 20 and else 20 to 25, the
// pairs 12, 20 and 20, 24 are in the same block, but 12, 24 is not.
bool TCondStructure::LocsInSameBlock(TLoc loc1, TLoc loc2) const {
    const bool bothMain = LocInMainBlock(loc1) && LocInMainBlock(loc2);
    if (HasElseBlock()) return (LocInElse(loc1) && LocInElse(loc2)) || bothMain;
    return bothMain;
}

bool TCondStructure::LocsInMainAndElse(TLoc loc1, TLoc loc2) const {
    return LocInMainBlock(loc1) && LocInElse(loc2);
}

void TCondStructure::DebugDisplayCond(std::vector<std::string>& lines, int indent) const {
    DebugDisplayBase(lines, indent);
    if (FResultMain != TResultMode::rmUnknown)
        lines.push_back(Indented(indent, std::string("ResultMain=").append(ResultText(FResultMain))));
    if (FResultElse != TResultMode::rmUnknown)
        lines.push_back(Indented(indent, std::string("ResultElse=").append(ResultText(FResultElse))));
    if (FElseBlock) {
        lines.push_back(Indented(indent, "ElseBlock:"));
        FElseBlock->DebugDisplay(lines, indent + 2);
    }
    if (!IsCaseLabel())
        lines.push_back(Indented(indent, CoversAllValues() ? "CoversAllValues: 1" : "CoversAllValues: 0"));
}

void TCondStructure::DebugDisplay(std::vector<std::string>& lines, int indent) const {
    DebugDisplayCond(lines, indent);
}

// ---- TIfStructure, TLoopStructure

bool TIfStructure::ObjSetInEveryBranch(const TAbsElement* obj) const {
    const TStrucBlock* elseBlock = ElseBlock();
    return TStructure::ObjSetInEveryBranch(obj) && elseBlock &&
           ElementFacts().IsSetBetween(obj, elseBlock->StartLoc(), elseBlock->StopLoc());
}

// Reads the structure's stop instead of the main block's. The inherited LocsInSameBlock and
// LocsInMainAndElse use this override too, as does LoopVariableUsed.
bool TLoopStructure::LocInMainBlock(TLoc loc) const {
    return LocBetween(loc, MainBlock()->StartLoc(), StopLoc());
}

// ---- TForStructure

TLoc TForStructure::LocForInit() const {
    const TRefList* refs = FLoopVariable ? ElementFacts().Refs(FLoopVariable) : nullptr;
    if (refs)
        for (const TRef& r : *refs)
            if (r.IsForInit1()) return r.Loc;
    return UndefinedLoc;
}

bool TForStructure::LoopsAtLeastOnce() const {
    const TRefList* refs = FLoopVariable ? ElementFacts().Refs(FLoopVariable) : nullptr;
    if (!refs) return false;
    const TExpressionFacts& exprs = ExpressionFacts();
    // One variable can drive several loops, so the location test picks the start assignment that
    // belongs to this statement.
    for (const TRef& r : *refs)
        if (LocInStructure(r.Loc) && r.IsForInit1() && r.Expression1() && exprs.HasResult(r.Expression1()))
            return true;
    return false;
}

bool TForStructure::LoopVariableUsed() const {
    const TRefList* refs = FLoopVariable ? ElementFacts().Refs(FLoopVariable) : nullptr;
    if (!refs) return false;
    for (const TRef& r : *refs)
        if (LocInMainBlock(r.Loc)) return true;
    return false;
}

void TForStructure::DebugDisplay(std::vector<std::string>& lines, int indent) const {
    DebugDisplayCond(lines, indent);
    lines.push_back(Indented(indent, "LoopVariable=" + ElementFacts().DebugName(FLoopVariable)));
    lines.push_back(Indented(indent, LoopsAtLeastOnce() ? "LoopsAtLeastOnce=1" : "LoopsAtLeastOnce=0"));
    lines.push_back(Indented(indent, LoopVariableUsed() ? "LoopVariableUsed=1" : "LoopVariableUsed=0"));
}

// ---- TWhileStructure

bool TWhileStructure::LoopsAtLeastOnce() const {
    const TExpressionFacts& exprs = ExpressionFacts();
    const TBaseExpression* condition = exprs.ExpressionForStructure(this);
    // A loop for which no condition is kept counts as not known to run.
    return condition && exprs.IsTrueBoolean(condition);
}

// ---- TTryStructure

TTryStructure::TTryStructure(TLoc loc, TStructure* parentStructure) : TCondStructure(loc, parentStructure) {}

TLoc TTryStructure::LineLoc(TExpandedLine line) const {
    TLoc loc;
    loc.SetLine(line);
    loc.SetModule(Module());
    return loc;
}

bool TTryStructure::LocInExceptBranch(TLoc loc) const {
    return FExceptLine != -1 && LocBetween(loc, ExceptLoc(), StopLoc());
}

// An Object Pascal try statement has either an except or a finally part, so in well-formed source
// at most one of the two branch queries can hold.
bool TTryStructure::LocInFinallyBranch(TLoc loc) const {
    return FFinallyLine != -1 && LocBetween(loc, FinallyLoc(), StopLoc());
}

void TTryStructure::DebugDisplay(std::vector<std::string>& lines, int indent) const {
    DebugDisplayCond(lines, indent);
    const TRunQueries& run = RunQueries();
    if (FExceptLine != -1) lines.push_back(Indented(indent, "ExceptLoc=" + run.LocToText(ExceptLoc())));
    if (FFinallyLine != -1) lines.push_back(Indented(indent, "FinallyLoc=" + run.LocToText(FinallyLoc())));
}

} // namespace rux
