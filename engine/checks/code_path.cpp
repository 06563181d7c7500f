#include "engine/checks/code_path.h"

#include <algorithm>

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
    // A condition after the end of the path is not evaluated either; finally parts and shared lines keep
    // their status. Every byte of the range is written, so that the loop runs on whole vectors.
    for (std::int64_t i = r.First; i <= r.Last; ++i) {
        TLineStatus& s = Arr[static_cast<std::size_t>(i)];
        s = s == TLineStatus::vsValid || s == TLineStatus::vsValidCondition ? TLineStatus::vsInvalid : s;
    }
}

void TCodePath::InvalidateBlock(TValidLinesArray& Arr, const TAbsSubprog* Sub, const TBlock* Block) {
    // A block that broken code left open has no end; invalidating "to line -1" would mean nothing anyway.
    if (!Block || Block->StartLoc().IsUndefined() || Block->StopLoc().IsUndefined()) return;
    SetInValid(Arr, Sub, Block->StartLoc().GetLine(), Block->StopLoc().GetLine());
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
        const TLineStatus s = at >= 0 && at < size ? ValidLines[static_cast<std::size_t>(at)] : TLineStatus::vsUnknown;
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
    // Each line splits the classes so far by the status of the line: a class and a status make the
    // next class, numbered as the paths meet it. The slots of one line are told from those of the
    // lines before by a stamp, so that no line clears the table.
    constexpr std::size_t kStatuses = 8;
    static_assert(static_cast<std::size_t>(TLineStatus::vsValidCondition) < kStatuses);
    const std::size_t n = Paths.size();
    FClasses.assign(n, 0);
    if (n <= 1) return FClasses;
    FMasks.resize(n);
    std::size_t shortest = SIZE_MAX;
    for (std::size_t p = 0; p < n; ++p) {
        FMasks[p] = Paths[p]->ValidLines.data();
        shortest = std::min(shortest, Paths[p]->ValidLines.size());
    }
    // Grown with the classes (most lines split few of them), and cleared once per call: the stamps
    // count from 1 within it.
    FStamps.clear();
    std::uint32_t stamp = 0;
    std::uint32_t count = 1;
    std::uint32_t* const classes = FClasses.data();
    const TLineStatus* const* const masks = FMasks.data();
    for (const std::int64_t at : Lines) {
        // Once every path has a class of its own, no line can split one.
        if (count == n) break;
        if (at < 0) continue; // vsUnknown on every path
        const auto line = static_cast<std::size_t>(at);
        if (FStamps.size() < count * kStatuses) {
            FStamps.resize(count * kStatuses, 0);
            FMade.resize(count * kStatuses);
        }
        ++stamp;
        std::uint32_t made = 0;
        std::uint32_t* const stamps = FStamps.data();
        std::uint32_t* const next = FMade.data();
        const auto split = [&](std::size_t p, TLineStatus s) {
            const std::size_t k = classes[p] * kStatuses + (static_cast<std::size_t>(s) & (kStatuses - 1));
            if (stamps[k] != stamp) {
                stamps[k] = stamp;
                next[k] = made++;
            }
            classes[p] = next[k];
        };
        if (line < shortest) {
            for (std::size_t p = 0; p < n; ++p)
                split(p, masks[p][line]);
        } else {
            for (std::size_t p = 0; p < n; ++p)
                split(p, line < Paths[p]->ValidLines.size() ? masks[p][line] : TLineStatus::vsUnknown);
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
