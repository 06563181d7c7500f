// The path lists of the variables whose possible values the checks ask about (an expression's values
// along the code paths), kept across questions: many conditions of a routine read the same variables,
// and each question would analyse their usage anew. The usage analysis folds conditions with the values
// of expressions, which the expression pass evaluates as it goes: a kept answer is handed out again only
// while every fold it made gives what it gave then, so it is the answer a new analysis would make.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/checks/usage_in_sub.h"
#include "engine/model/references/ref_list.h"

namespace rux {

class TKeptUsages {
public:
    // Lists gets one reference list of Obj per code path of Sub (TUsageInSubAnalyzer::UsedInSub without
    // the empty lists), shared with the kept answer: the caller may change only their flags, which come
    // back as the analysis made them. The last kMaxKept answers are kept.
    void Get(TCodePathsHandler& Handler, const TAbsPascalVariable* Obj, const TAbsSubprog* Sub,
             std::vector<IRefList>& Lists);

    static constexpr std::size_t kMaxKept = 64;

private:
    struct TEntry {
        const TAbsPascalVariable* Obj = nullptr;
        const TAbsSubprog* Sub = nullptr;
        std::vector<IRefList> Lists;
        std::vector<TRefListFlags> Flags;
        std::vector<TUsageInSubAnalyzer::TFoldRead> Folds;
    };
    static void Make(TCodePathsHandler& Handler, TEntry& Entry);
    static bool FoldsHold(const TEntry& Entry);

    std::vector<TEntry> FEntries;
    // The entry that the next new answer replaces once kMaxKept are kept.
    std::size_t FNext = 0;
};

} // namespace rux
