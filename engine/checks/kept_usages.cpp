/*
 * Answers repeated usage questions from a small store keyed by variable and subprogram. Get looks
 * the pair up; on a miss, or when FoldsHold finds a fold whose value has changed, Make runs the
 * analysis and refills the entry. Otherwise only the flags are put back.
 */
#include "engine/checks/kept_usages.h"

#include <algorithm>
#include <tuple>

#include "engine/checks/code_paths_handler.h"

namespace rux {

// Entry.Obj and Entry.Sub must be set before the call; the other fields are overwritten, so a
// stale or replaced entry can be refilled in place.
void TKeptUsages::Make(TCodePathsHandler& Handler, TEntry& Entry) {
    TListOfRefLists lists;
    Entry.Folds.clear();
    TUsageInSubAnalyzer analyzer(Handler.CodeHandler(), Handler);
    analyzer.RecordFoldsInto(&Entry.Folds);
    analyzer.UsedInSub(lists, Entry.Obj, Entry.Sub, false);
    // A condition is folded again for every path list that holds it, with the same result each time.
    using TFold = TUsageInSubAnalyzer::TFoldRead;
    const auto key = [](const TFold& f) { return std::tuple(f.Condition, f.Assigned, f.Obj, f.Sub); };
    std::ranges::sort(Entry.Folds, {}, key);
    const auto same = [&key](const TFold& a, const TFold& b) { return key(a) == key(b); };
    // std::unique drops only neighbours, so it relies on the sort by the same key.
    Entry.Folds.erase(std::unique(Entry.Folds.begin(), Entry.Folds.end(), same), Entry.Folds.end());
    Entry.Lists.assign(lists.Lists().begin(), lists.Lists().end());
    Entry.Flags.clear();
    Entry.Flags.reserve(Entry.Lists.size());
    for (const IRefList& L : Entry.Lists)
        Entry.Flags.push_back(L ? L->GetFlags() : TRefListFlags{});
}

// An entry without folds holds for good.
bool TKeptUsages::FoldsHold(const TEntry& Entry) {
    return std::ranges::all_of(Entry.Folds, [](const TUsageInSubAnalyzer::TFoldRead& f) {
        return TUsageInSubAnalyzer::FoldedConditionValue(f) == f.Value;
    });
}

void TKeptUsages::Get(TCodePathsHandler& Handler, const TAbsPascalVariable* Obj, const TAbsSubprog* Sub,
                      std::vector<IRefList>& Lists) {
    auto entry =
        std::ranges::find_if(FEntries, [&](const TEntry& e) { return e.Obj == Obj && e.Sub == Sub; });
    if (entry == FEntries.end()) {
        if (FEntries.size() < kMaxKept) {
            entry = FEntries.emplace(FEntries.end());
        } else {
            // Replacement goes round by position, whatever was asked last: slot 0 first, and after
            // slot 63 slot 0 again.
            entry = FEntries.begin() + static_cast<std::ptrdiff_t>(FNext);
            FNext = (FNext + 1) % kMaxKept;
        }
        entry->Obj = Obj;
        entry->Sub = Sub;
        Make(Handler, *entry);
    } else if (!FoldsHold(*entry)) {
        Make(Handler, *entry);
    } else {
        // Flags runs parallel to Lists, with a default entry for a null list.
        for (std::size_t i = 0; i < entry->Lists.size(); ++i)
            if (entry->Lists[i]) entry->Lists[i]->SetFlags(entry->Flags[i]);
    }
    Lists = entry->Lists;
}

} // namespace rux
