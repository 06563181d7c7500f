// One execution path through the body of a subprogram (unit PCodePaths): a status byte per line of the
// subprogram's code range telling whether the line runs on the path, and how the path ends (Exit, Halt,
// raise). The usage analysis projects a variable's references onto each path.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/model/references/ref_list.h"
#include "engine/model/references/ref_list_bitmap.h"
#include "engine/model/source_location.h"

namespace rux {

class TAbsSubprog;
class TBlock;
class TStructure;

enum class TLineStatus : std::uint8_t {
    vsUnknown,        // never written by the path builder
    vsInvalid,        // the line does not run on this path
    vsValid,          // the line runs on this path
    vsValidInFinally, // a finally part that runs on this path, also after an Exit or raise in its try
    vsValidIfMain,    // a line holding the end of a main block and the start of its else block: main taken
    vsValidIfElse,    // the same shared line: else taken
    vsValidCondition, // a line holding a condition and the start of the block it skips: block not taken
};

// Element 0 is the line of the subprogram's CodeBeginsLoc, the last one the line of its CodeEndsLoc.
using TValidLinesArray = std::vector<TLineStatus>;

class TCodePath {
public:
    TCodePath(std::uint16_t AnID, TValidLinesArray Arr) : ValidLines(std::move(Arr)), FID(AnID) {}

    std::uint16_t ID() const { return FID; }

    // The status of an expanded line; vsUnknown for a line outside the array.
    TLineStatus StatusAtLine(const TAbsSubprog* Sub, TExpandedLine Line) const {
        return StatusIn(ValidLines, Sub, Line);
    }
    // A line of this status runs on the path, in some branch or part.
    static bool Runs(TLineStatus Status) {
        return Status != TLineStatus::vsInvalid && Status != TLineStatus::vsUnknown;
    }
    // At an if statement whose condition stands on Line and whose main block starts on MainLine: 1 when
    // the path goes into the main block, 0 when it goes past it, -1 when it does not reach the condition
    // or its lines do not tell.
    int BranchTaken(const TAbsSubprog* Sub, TExpandedLine Line, TExpandedLine MainLine) const;
    // The line of Loc is exactly vsValid.
    bool IsValidLoc(TLoc Loc, const TAbsSubprog* Sub) const;
    // The line at the index into the mask is exactly vsValid; false outside the mask (a negative index).
    bool IsValidIndex(std::int64_t Index) const {
        return Index >= 0 && Index < static_cast<std::int64_t>(ValidLines.size()) &&
               ValidLines[static_cast<std::size_t>(Index)] == TLineStatus::vsValid;
    }
    // False for a structure that starts before the code; else its start line is exactly vsValid.
    bool IsValidStructure(const TStructure* Struct, const TAbsSubprog* Sub) const;
    // Copies the references of SrcRefs that lie on this path (in the code range, on a line that runs, in
    // the branch that the line's status allows) to TargetRefs, in order, and marks their IndexInList in
    // the bitmap; true when any was copied.
    bool RefsUsed(const TRefList& SrcRefs, TRefList& TargetRefs, const TAbsSubprog* Sub,
                  TRefListBitmap& TargetRefsBitmap) const;

    // Line operations on a mask of Sub's code range; lines outside the array are ignored.
    static TLineStatus StatusIn(const TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine Line);
    static void SetLineStatus(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine Line,
                              TLineStatus Status);
    // Every line from StartLine to StopLine becomes vsInvalid, whatever its status.
    static void SetInValid(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine StartLine,
                           TExpandedLine StopLine);
    // The vsValid lines of the range become vsValidInFinally.
    static void SetValidInFinally(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine StartLine,
                                  TExpandedLine StopLine);
    // The vsValid lines from StartLine to the end become vsInvalid; finally parts keep their status.
    static void InvalidateLinesFrom(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine StartLine);
    // The same for the lines from StartLine to StopLine.
    static void InvalidateLinesBetween(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine StartLine,
                                       TExpandedLine StopLine);
    // The lines of the block become vsInvalid; nothing for a block with an undefined end.
    static void InvalidateBlock(TValidLinesArray& Arr, const TAbsSubprog* Sub, const TBlock* Block);

    TValidLinesArray ValidLines;
    bool HasExit = false;
    bool HasHalt = false;
    bool HasRaise = false;
    // The enumeration stopped at its limit while it built this path: the statements it had not yet
    // branched on are taken in both of their branches.
    bool Cut = false;
    // A goto took the path back to lines above the jump: its references, in the order of their lines,
    // are no longer in the order they run.
    bool OutOfOrder = false;

private:
    std::uint16_t FID;
};

using TCodePathList = std::vector<std::unique_ptr<TCodePath>>;

// The first path of the list with the ID, nil when none.
const TCodePath* FindCodePathByID(const TCodePathList& Paths, std::uint16_t ID);

// Numbers the paths by the statuses they give the lines at the indexes (into their masks; an index
// outside a mask reads vsUnknown): paths that give every line the same status share a number. The
// numbers count up from 0 in the order of each number's first path, so a path starts a new number
// exactly when no earlier path gave the lines the statuses it gives them. The storage is kept from one
// call to the next; the numbers stay valid until the next call.
class TPathClasses {
public:
    const std::vector<std::uint32_t>& AtLines(const TCodePathList& Paths,
                                              std::span<const std::int64_t> Lines);

private:
    std::vector<std::uint32_t> FClasses;
    std::vector<std::size_t> FLines;
    std::vector<const TLineStatus*> FMasks;
    std::vector<std::size_t> FSizes;
    // The keys met in one step, told from those of earlier steps by the stamp.
    std::vector<std::uint32_t> FSlotStamps;
    std::vector<std::uint64_t> FSlotKeys;
    std::vector<std::uint32_t> FSlotClasses;
    std::uint32_t FStamp = 0;
};

} // namespace rux
