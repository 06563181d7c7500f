#include "engine/checks/code_path.h"

#include <algorithm>
#include <bit>

#include "engine/model/elements/subprogram.h"
#include "engine/model/structures/code_block.h"
#include "engine/model/structures/structure.h"

namespace rux {

namespace {

// The array index of an expanded line, -1 outside the array. Computed in 64 bits: a corrupt line
// number must not overflow.
std::int64_t IndexOf(const TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine Line) {
    if (!Sub || Line < 0) return -1;
    const TLoc begins = Sub->CodeBeginsLoc();
    if (begins.IsUndefined()) return -1;
    const std::int64_t index = static_cast<std::int64_t>(Line) - begins.GetLine();
    return index >= 0 && index < static_cast<std::int64_t>(Arr.size()) ? index : -1;
}

// The index range of StartLine .. StopLine clipped to the array; empty (First > Last) when nothing of
// it lies inside.
struct TIndexRange {
    std::int64_t First;
    std::int64_t Last;
};

TIndexRange ClippedRange(const TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine StartLine,
                         TExpandedLine StopLine) {
    if (!Sub || Sub->CodeBeginsLoc().IsUndefined() || Arr.empty()) return {0, -1};
    const std::int64_t base = Sub->CodeBeginsLoc().GetLine();
    const std::int64_t first = std::max<std::int64_t>(static_cast<std::int64_t>(StartLine) - base, 0);
    const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(StopLine) - base,
                                                     static_cast<std::int64_t>(Arr.size()) - 1);
    return {first, last};
}

} // namespace

TLineStatus TCodePath::StatusIn(const TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine Line) {
    const std::int64_t i = IndexOf(Arr, Sub, Line);
    return i < 0 ? TLineStatus::vsUnknown : Arr[static_cast<std::size_t>(i)];
}

void TCodePath::SetLineStatus(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine Line,
                              TLineStatus Status) {
    const std::int64_t i = IndexOf(Arr, Sub, Line);
    if (i >= 0) Arr[static_cast<std::size_t>(i)] = Status;
}

void TCodePath::SetInValid(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine StartLine,
                           TExpandedLine StopLine) {
    const TIndexRange r = ClippedRange(Arr, Sub, StartLine, StopLine);
    for (std::int64_t i = r.First; i <= r.Last; ++i)
        Arr[static_cast<std::size_t>(i)] = TLineStatus::vsInvalid;
}

void TCodePath::SetValidInFinally(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine StartLine,
                                  TExpandedLine StopLine) {
    const TIndexRange r = ClippedRange(Arr, Sub, StartLine, StopLine);
    // Every byte of the range is written, so that the loop runs on whole vectors.
    for (std::int64_t i = r.First; i <= r.Last; ++i) {
        TLineStatus& s = Arr[static_cast<std::size_t>(i)];
        s = s == TLineStatus::vsValid ? TLineStatus::vsValidInFinally : s;
    }
}

void TCodePath::InvalidateLinesFrom(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine StartLine) {
    InvalidateLinesBetween(Arr, Sub, StartLine, static_cast<TExpandedLine>(INT32_MAX));
}

void TCodePath::InvalidateLinesBetween(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine StartLine,
                                       TExpandedLine StopLine) {
    const TIndexRange r = ClippedRange(Arr, Sub, StartLine, StopLine);
    // A condition after the end of the path is not evaluated either, nor the part of a line shared by a
    // branch and its else part that the path took; finally parts keep their status. Every byte of the
    // range is written, so that the loop runs on whole vectors.
    for (std::int64_t i = r.First; i <= r.Last; ++i) {
        TLineStatus& s = Arr[static_cast<std::size_t>(i)];
        s = s == TLineStatus::vsValid || s == TLineStatus::vsValidCondition ||
                    s == TLineStatus::vsValidIfMain || s == TLineStatus::vsValidIfElse
                ? TLineStatus::vsInvalid
                : s;
    }
}

void TCodePath::InvalidateBlock(TValidLinesArray& Arr, const TAbsSubprog* Sub, const TBlock* Block) {
    // A block that broken code left open has no end; invalidating "to line -1" would mean nothing anyway.
    if (!Block || Block->StartLoc().IsUndefined() || Block->StopLoc().IsUndefined()) return;
    SetInValid(Arr, Sub, Block->StartLoc().GetLine(), Block->StopLoc().GetLine());
}

int TCodePath::BranchTaken(const TAbsSubprog* Sub, TExpandedLine Line, TExpandedLine MainLine) const {
    const TLineStatus at = StatusAtLine(Sub, Line);
    if (!Runs(at)) return -1;
    switch (MainLine == Line ? at : StatusAtLine(Sub, MainLine)) {
    case TLineStatus::vsValid:
    case TLineStatus::vsValidInFinally:
    case TLineStatus::vsValidIfMain:
        return 1;
    case TLineStatus::vsInvalid:
    case TLineStatus::vsValidCondition:
    case TLineStatus::vsValidIfElse:
        return 0;
    default:
        return -1;
    }
}

bool TCodePath::IsValidLoc(TLoc Loc, const TAbsSubprog* Sub) const {
    return Loc.IsDefined() && StatusAtLine(Sub, Loc.GetLine()) == TLineStatus::vsValid;
}

bool TCodePath::IsValidStructure(const TStructure* Struct, const TAbsSubprog* Sub) const {
    if (!Struct || !Sub) return false;
    const TLoc start = Struct->StartLoc();
    if (start.IsUndefined() || start.GetLine() < Sub->CodeBeginsLoc().GetLine()) return false;
    return StatusAtLine(Sub, start.GetLine()) == TLineStatus::vsValid;
}

bool TCodePath::RefsUsed(const TRefList& SrcRefs, TRefList& TargetRefs, const TAbsSubprog* Sub,
                         TRefListBitmap& TargetRefsBitmap) const {
    if (!Sub) return false;
    const TLoc begins = Sub->CodeBeginsLoc();
    const TLoc ends = Sub->CodeEndsLoc();
    if (begins.IsUndefined()) return false;
    const std::int64_t base = begins.GetLine();
    const std::int64_t size = static_cast<std::int64_t>(ValidLines.size());
    bool any = false;
    const auto conditionRef = [](const TRef& R) {
        return R.Has(TKindType::kfInIfCondition) || R.Has(TKindType::kfInWhileCondition);
    };
    // A reference followed on its line by one in the condition belongs to a statement before the if or
    // while (X := F; if X = nil then Exit;): it runs whether the block is taken or not.
    const auto conditionFollows = [&](int At) {
        for (int j = At + 1; j < SrcRefs.Count() && SrcRefs[j].Loc == SrcRefs[At].Loc; ++j)
            if (conditionRef(SrcRefs[j])) return true;
        return false;
    };
    for (int i = 0; i < SrcRefs.Count(); ++i) {
        const TRef& r = SrcRefs[i];
        if (!LocBetween(r.Loc, begins, ends)) continue;
        const std::int64_t at = static_cast<std::int64_t>(r.Loc.GetLine()) - base;
        const TLineStatus s =
            at >= 0 && at < size ? ValidLines[static_cast<std::size_t>(at)] : TLineStatus::vsUnknown;
        if (s == TLineStatus::vsInvalid) continue;
        bool onPath = true;
        const bool runs = s == TLineStatus::vsValid || s == TLineStatus::vsValidInFinally;
        if (s == TLineStatus::vsValidCondition)
            onPath = conditionRef(r) || conditionFollows(i);
        else if (r.InIfMain())
            onPath = runs || s == TLineStatus::vsValidIfMain;
        else if (r.InIfElse())
            onPath = runs || s == TLineStatus::vsValidIfElse;
        if (!onPath) continue;
        TargetRefs.Add(r);
        TargetRefsBitmap.SetRef(r.IndexInList);
        any = true;
    }
    return any;
}

const std::vector<std::uint32_t>& TPathClasses::AtLines(const TCodePathList& Paths,
                                                        std::span<const std::int64_t> Lines) {
    // The lines are taken a few at a time: a path's class so far and its statuses on the lines of the
    // step, three bits each, make one 64-bit key that tells exactly what the path gave them, and the
    // keys are numbered as the paths meet them. A line outside a mask reads vsUnknown (0).
    static_assert(static_cast<std::size_t>(TLineStatus::vsValidCondition) < 8);
    const std::size_t n = Paths.size();
    FClasses.assign(n, 0);
    if (n <= 1) return FClasses;
    // A negative index reads vsUnknown on every path: it splits no class.
    FLines.clear();
    std::size_t highest = 0;
    for (const std::int64_t at : Lines)
        if (at >= 0) {
            FLines.push_back(static_cast<std::size_t>(at));
            highest = std::max(highest, static_cast<std::size_t>(at));
        }
    if (FLines.empty()) return FClasses;
    FMasks.resize(n);
    FSizes.resize(n);
    std::size_t shortest = SIZE_MAX;
    for (std::size_t p = 0; p < n; ++p) {
        FMasks[p] = Paths[p]->ValidLines.data();
        FSizes[p] = Paths[p]->ValidLines.size();
        shortest = std::min(shortest, FSizes[p]);
    }
    // Mostly every line lies inside every mask: the statuses are then read without a test of the size.
    const bool inside = highest < shortest;
    const auto classBits = static_cast<std::size_t>(std::bit_width(n - 1));
    const std::size_t perStep = (64 - classBits) / 3;
    std::size_t slots = 16;
    while (slots < 2 * n)
        slots *= 2;
    const std::size_t mask = slots - 1;
    if (FSlotStamps.size() < slots) {
        FSlotStamps.assign(slots, 0);
        FSlotKeys.resize(slots);
        FSlotClasses.resize(slots);
        FStamp = 0;
    }
    std::uint32_t* const classes = FClasses.data();
    std::size_t count = 1;
    // Once every path has a class of its own, no line can split one.
    for (std::size_t first = 0; first < FLines.size() && count < n; first += perStep) {
        const std::size_t last = std::min(FLines.size(), first + perStep);
        if (++FStamp == 0) {
            std::fill(FSlotStamps.begin(), FSlotStamps.end(), 0);
            FStamp = 1;
        }
        std::uint32_t made = 0;
        for (std::size_t p = 0; p < n; ++p) {
            const TLineStatus* const m = FMasks[p];
            const std::size_t size = FSizes[p];
            std::uint64_t key = classes[p];
            if (inside) {
                for (std::size_t j = first; j < last; ++j)
                    key = key << 3 | (static_cast<std::uint64_t>(m[FLines[j]]) & 7);
            } else {
                for (std::size_t j = first; j < last; ++j) {
                    const std::size_t at = FLines[j];
                    key = key << 3 | (at < size ? static_cast<std::uint64_t>(m[at]) & 7 : 0);
                }
            }
            std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
            for (;; at = (at + 1) & mask) {
                if (FSlotStamps[at] != FStamp) {
                    FSlotStamps[at] = FStamp;
                    FSlotKeys[at] = key;
                    FSlotClasses[at] = made++;
                    break;
                }
                if (FSlotKeys[at] == key) break;
            }
            classes[p] = FSlotClasses[at];
        }
        count = made;
    }
    return FClasses;
}

const TCodePath* FindCodePathByID(const TCodePathList& Paths, std::uint16_t ID) {
    for (const auto& p : Paths)
        if (p && p->ID() == ID) return p.get();
    return nullptr;
}

} // namespace rux
