// Case statements (unit PCaseStruct): the statement and its labels. Each label is one link of a chain
// of if statements: labels A, B, C and an else part are held as "if A then ... else if B then ... else
// if C then ... else ...", so the label ranges nest and the case's else part is the last label's else.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/model/structures/structure.h"

namespace rux {

class TCaseStructure;

// One value of a label: a single value (High nil) or the range Low .. High.
struct TCaseValue {
    TAbsElement* Low = nullptr;
    TAbsElement* High = nullptr;
};

class TCaseLabel : public TIfStructure {
public:
    // Use TCaseStructure::AddLabel, which closes the previous label first.
    TCaseLabel(TLoc loc, TCaseStructure* parentCase, std::int32_t level);

    TStructureClass Class() const override { return TStructureClass::scCaseLabel; }
    bool Empty() const { return FEmpty; }
    void SetEmpty(bool value) { FEmpty = value; }
    TCaseStructure* ParentCase() const { return FParentCase; }
    void SetParentCase(TCaseStructure* value) { FParentCase = value; }
    const std::vector<TCaseValue>& CaseValues() const { return FCaseValues; }

    // Appends a value (Higher nil) or a range; the first constant value of an enumeration type reveals
    // the case's selector type.
    void AddCaseList(TAbsElement* lower, TAbsElement* higher);
    // The else part of this label: the next labels, or the case's else part. It starts on the line after
    // Loc; the main block ends at Loc (not before its own start).
    void CreateLabelElseBlock(TLoc loc);
    void SetStopLoc(TLoc value) override;
    void DebugDisplay(std::vector<std::string>& lines, int indent) const override;

private:
    bool FEmpty = false;
    TCaseStructure* FParentCase;
    std::vector<TCaseValue> FCaseValues;
};

class TCaseStructure : public TCondStructure {
public:
    TCaseStructure(TLoc loc, TStructure* parentStructure);
    ~TCaseStructure() override;

    TStructureClass Class() const override { return TStructureClass::scCase; }
    const std::vector<std::unique_ptr<TCaseLabel>>& CaseLabels() const { return FCaseLabels; }
    TAbsElement* SelectorType() const { return FSelectorType; }
    void SetSelectorType(TAbsElement* value) { FSelectorType = value; }

    // A new label at Loc: the previous label gets its else part and ends on the line before Loc; the new
    // label lies one level deeper than the previous one (the first on the case's level).
    TCaseLabel* AddLabel(TLoc loc);

    // The case's else part is the last label's else block.
    void CreateElseBlock(TLoc loc, TTokenLineStatus tokenStatus) override;
    bool HasElseBlock() const override;
    void SetStopLoc(TLoc value) override;
    // False only when both locations lie in branches and the branches differ.
    bool LocsInSameBlock(TLoc loc1, TLoc loc2) const override;
    // Set in every label's branch, and in the else part when there is one.
    bool ObjSetInEveryBranch(const TAbsElement* obj) const override;
    void DebugDisplay(std::vector<std::string>& lines, int indent) const override;

    using TCondStructure::CoversAllValues;
    // Whether the labels cover every member of an enumeration selector; each missing member appends the
    // case's location to Locs and the member to Objs (when given), so the two stay parallel.
    bool CoversAllValues(TLocList* locs, std::vector<const TAbsElement*>* objs) const;
    // The selector's type is not known (declared in a unit that was not found, or the selector itself
    // was not found); a label value is a name that was not found.
    void NoteSelectorTypeNotKnown() { FSelectorTypeNotKnown = true; }
    void NoteValueNotKnown() { FValueNotKnown = true; }
    // The labels cover every value, or may: the selector's type is not known and a label names values
    // that are not known either (an enumeration of a unit that was not found), so what they leave out
    // cannot be told.
    bool MayCoverAllValues() const;
    // Some reference lies in every label's branch, and in the else part when there is one.
    bool RefsInAllLabels(const TRefList& refs) const;
    // The same for locations sorted in location order.
    bool RefsInAllLabels(std::span<const TLoc> sortedLocs) const;
    bool RefInAnyLabel(const TRefList& refs) const;
    // The two locations lie in different branches (labels or the else part).
    bool LocsInOpposites(TLoc loc1, TLoc loc2) const;

private:
    // The label whose own branch holds the location (its index), the else part (the label count), or -1.
    int BranchAt(TLoc loc) const;

    std::vector<std::unique_ptr<TCaseLabel>> FCaseLabels;
    TAbsElement* FSelectorType = nullptr;
    bool FSelectorTypeNotKnown = false;
    bool FValueNotKnown = false;
};

} // namespace rux
