/*
 * Builds the branch ranges of a case statement as its parts are met, then tells which branch holds
 * a location and whether the labels cover everything. AddLabel closes the previous label and opens
 * the next, CreateElseBlock hangs the else part on the last label, and SetStopLoc gives the open
 * ranges their common end. The queries read the labels' main blocks and the last label's else
 * block, so they are complete only after SetStopLoc.
 */
#include "engine/model/structures/case_structure.h"

#include <algorithm>
#include <unordered_map>

#include "engine/model/references/ref_list.h"
#include "engine/model/services/element_facts.h"

namespace rux {

// ---- TCaseLabel

TCaseLabel::TCaseLabel(TLoc loc, TCaseStructure* parentCase, std::int32_t level)
    : TIfStructure(loc, parentCase), FParentCase(parentCase) {
    SetLevel(level);
    // The branch starts on the label's own line, while the case's main block starts one line below
    // the case.
    MainBlock()->SetStartLoc(loc);
}

void TCaseLabel::AddCaseList(TAbsElement* lower, TAbsElement* higher) {
    FCaseValues.push_back({lower, higher});
    // The value is already stored, so it counts for coverage even when it reveals no type. Once a
    // selector type is known, later values do not replace it.
    if (!FParentCase || FParentCase->SelectorType() || !lower) return;
    const TElementFacts& facts = ElementFacts();
    if (!facts.IsConstant(lower)) return;
    const TAbsElement* owner = facts.Owner(lower);
    if (owner && facts.IsType(owner)) FParentCase->SetSelectorType(const_cast<TAbsElement*>(owner));
}

void TCaseLabel::CreateLabelElseBlock(TLoc loc) {
    EnsureElseBlock()->SetStartLoc(LocPlusLine(loc));
    TStrucBlock* main = MainBlock();
    main->SetStopLoc(loc);
    if (main->StopLoc() < main->StartLoc()) main->SetStopLoc(main->StartLoc());
}

void TCaseLabel::SetStopLoc(TLoc value) {
    AssignStopLoc(value);
    // With an else block the main block already has its own end, and moving it would make it
    // swallow the later branches.
    if (!ElseBlock()) MainBlock()->SetStopLoc(value);
}

void TCaseLabel::DebugDisplay(std::vector<std::string>& lines, int indent) const {
    DebugDisplayCond(lines, indent);
    if (FEmpty) lines.push_back(Indented(indent, "Empty=1"));
}

// ---- TCaseStructure

TCaseStructure::TCaseStructure(TLoc loc, TStructure* parentStructure) : TCondStructure(loc, parentStructure) {
    MainBlock()->SetStartLoc(LocPlusLine(loc));
}

TCaseStructure::~TCaseStructure() {
    // A vector does not promise the order in which it destroys its elements; popping frees the
    // inner links of the chain before the outer ones.
    while (!FCaseLabels.empty())
        FCaseLabels.pop_back();
}

TCaseLabel* TCaseStructure::AddLabel(TLoc loc) {
    std::int32_t level = Level();
    if (!FCaseLabels.empty()) {
        TCaseLabel* previous = FCaseLabels.back().get();
        previous->CreateLabelElseBlock(LocMinusLine(loc));
        previous->SetStopLoc(LocMinusLine(loc));
        level = previous->Level() + 1;
    }
    FCaseLabels.push_back(std::make_unique<TCaseLabel>(loc, this, level));
    return FCaseLabels.back().get();
}

void TCaseStructure::CreateElseBlock(TLoc loc, TTokenLineStatus tokenStatus) {
    if (FCaseLabels.empty()) return;
    TCaseLabel* last = FCaseLabels.back().get();
    last->SetStopLoc(LocMinusLine(loc));
    last->MainBlock()->SetStopLoc(LocMinusLine(loc));
    // An else that starts a line with its first statement after it: that line belongs to the else part.
    last->CreateLabelElseBlock(tokenStatus == TTokenLineStatus::tsFirst ? LocMinusLine(loc) : loc);
}

// Earlier labels own else blocks too, made by AddLabel to hold the labels after them, so only the
// last label tells whether the case has an else part.
bool TCaseStructure::HasElseBlock() const {
    return !FCaseLabels.empty() && FCaseLabels.back()->ElseBlock();
}

void TCaseStructure::SetStopLoc(TLoc value) {
    TCondStructure::SetStopLoc(value);
    const TLoc before = LocMinusLine(value);
    for (const auto& label : FCaseLabels) {
        if (TStrucBlock* elseBlock = label->ElseBlock()) elseBlock->SetStopLoc(before);
        label->SetStopLoc(before);
    }
    MainBlock()->SetStopLoc(before);
}

// Label ranges nest once the case is closed (the first label's range holds every later branch), so the
// branch of a location is taken from the labels' own main blocks instead.
int TCaseStructure::BranchAt(TLoc loc) const {
    // The labels are tried in order, so on a line shared by two branches the earlier one wins.
    for (std::size_t i = 0; i < FCaseLabels.size(); ++i)
        if (FCaseLabels[i]->LocInMainBlock(loc)) return static_cast<int>(i);
    if (!FCaseLabels.empty())
        if (const TStrucBlock* elsePart = FCaseLabels.back()->ElseBlock())
            if (LocBetween(loc, elsePart->StartLoc(), elsePart->StopLoc()))
                return static_cast<int>(FCaseLabels.size());
    return -1;
}

bool TCaseStructure::LocsInSameBlock(TLoc loc1, TLoc loc2) const {
    const int a = BranchAt(loc1);
    const int b = BranchAt(loc2);
    // A location outside the branches gives -1 and counts as being in the same block as any other;
    // LocsInOpposites is the exact opposite of this answer.
    return a < 0 || b < 0 || a == b;
}

bool TCaseStructure::LocsInOpposites(TLoc loc1, TLoc loc2) const {
    const int a = BranchAt(loc1);
    const int b = BranchAt(loc2);
    return a >= 0 && b >= 0 && a != b;
}

// A case without labels gives true, as there is no branch to fail. The else part is searched up to
// the case's own stop, one line past the stop that SetStopLoc gives the else block.
bool TCaseStructure::ObjSetInEveryBranch(const TAbsElement* obj) const {
    const TElementFacts& facts = ElementFacts();
    for (const auto& label : FCaseLabels) {
        const TStrucBlock* branch = label->MainBlock();
        if (!facts.IsSetBetween(obj, branch->StartLoc(), branch->StopLoc())) return false;
    }
    if (HasElseBlock() && !facts.IsSetBetween(obj, FCaseLabels.back()->ElseBlock()->StartLoc(), StopLoc()))
        return false;
    return true;
}

bool TCaseStructure::CoversAllValues(TLocList* locs, std::vector<const TAbsElement*>* objs) const {
    if (HasElseBlock()) return true;
    const TElementFacts& facts = ElementFacts();
    std::vector<const TAbsElement*> members;
    if (!FSelectorType || !facts.IsEnumType(FSelectorType) || !facts.EnumMembers(FSelectorType, members))
        return false;
    // Ranges are marked by position below, so the members must stand in ordinal order first.
    std::stable_sort(members.begin(), members.end(), [&](const TAbsElement* a, const TAbsElement* b) {
        return facts.EnumOrdinal(a) < facts.EnumOrdinal(b);
    });
    // Positions by identity; an enumeration may have thousands of members and a case as many labels.
    std::unordered_map<const TAbsElement*, std::size_t> position;
    position.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        position.emplace(members[i], i);
    // With members a, b, c, d, the labels a and c..d mark positions 0, 2 and 3; b stays unmarked,
    // so the result is false and b is reported.
    std::vector<bool> covered(members.size(), false);
    for (const auto& label : FCaseLabels) {
        for (const TCaseValue& value : label->CaseValues()) {
            const auto low = position.find(value.Low);
            if (low == position.end()) continue;
            if (!value.High) {
                covered[low->second] = true;
                continue;
            }
            const auto high = position.find(value.High);
            // A range with an end that is not a member, or one that runs backwards, covers
            // nothing.
            if (high == position.end() || high->second < low->second) continue;
            std::fill(covered.begin() + static_cast<std::ptrdiff_t>(low->second),
                      covered.begin() + static_cast<std::ptrdiff_t>(high->second) + 1, true);
        }
    }
    bool result = true;
    // The loop goes on after the first gap so that the lists receive every missing member.
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (covered[i]) continue;
        result = false;
        if (locs) locs->AddLocation(StartLoc());
        if (objs) objs->push_back(members[i]);
    }
    return result;
}

bool TCaseStructure::MayCoverAllValues() const {
    if (CoversAllValues(nullptr, nullptr)) return true;
    return FSelectorTypeNotKnown && FValueNotKnown;
}

namespace {

bool AnyRefIn(const TRefList& refs, const TStrucBlock* block) {
    if (!block) return false;
    for (const TRef& r : refs)
        if (LocBetween(r.Loc, block->StartLoc(), block->StopLoc())) return true;
    return false;
}

bool AnyLocIn(std::span<const TLoc> sortedLocs, const TStrucBlock* block) {
    if (!block) return false;
    const auto at = std::lower_bound(sortedLocs.begin(), sortedLocs.end(), block->StartLoc());
    return at != sortedLocs.end() && *at <= block->StopLoc();
}

} // namespace

bool TCaseStructure::RefsInAllLabels(const TRefList& refs) const {
    std::vector<TLoc> locs;
    locs.reserve(static_cast<std::size_t>(refs.Count()));
    for (const TRef& r : refs)
        locs.push_back(r.Loc);
    // The overload called next searches by halves and needs this order.
    std::sort(locs.begin(), locs.end());
    return RefsInAllLabels(locs);
}

bool TCaseStructure::RefsInAllLabels(std::span<const TLoc> sortedLocs) const {
    if (FCaseLabels.empty()) return false;
    for (const auto& label : FCaseLabels)
        if (!AnyLocIn(sortedLocs, label->MainBlock())) return false;
    const TStrucBlock* elsePart = FCaseLabels.back()->ElseBlock();
    return !elsePart || AnyLocIn(sortedLocs, elsePart);
}

bool TCaseStructure::RefInAnyLabel(const TRefList& refs) const {
    for (const auto& label : FCaseLabels)
        if (AnyRefIn(refs, label->MainBlock())) return true;
    return !FCaseLabels.empty() && AnyRefIn(refs, FCaseLabels.back()->ElseBlock());
}

void TCaseStructure::DebugDisplay(std::vector<std::string>& lines, int indent) const {
    DebugDisplayCond(lines, indent);
    if (FSelectorType)
        lines.push_back(Indented(indent, "SelectorType: " + ElementFacts().DebugName(FSelectorType)));
    for (std::size_t i = 0; i < FCaseLabels.size(); ++i) {
        lines.emplace_back();
        lines.push_back(Indented(indent, "CaseLabel[" + std::to_string(i) + "]:"));
        FCaseLabels[i]->DebugDisplay(lines, indent + 2);
    }
}

} // namespace rux
