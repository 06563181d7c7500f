// What the flow checks ask of the usage analysis: the references of a variable along every code path of
// a subprogram, answered by a fresh analyzer for each question (usage_in_sub.h) with the code paths of
// the report passes. The checks of one element ask the same questions again and again: the answers for
// the element under test are kept (in the code-paths handler, which lives as long as the passes' run)
// until a question about another element comes.
#pragma once

#include <vector>

#include "engine/checks/check_call.h"
#include "engine/checks/list_of_ref_lists.h"

namespace rux {

class TAbsSubprog;

// The lists are shared with the cache: the checks read them and never change them.
class TUsageAnswers {
public:
    struct TAnswer {
        const TAbsSubprog* Sub;
        bool IncludeEmpty;
        bool Used;
        bool TooComplex;
        bool PathsCut;
        TListOfRefLists Lists;
    };
    // The answer kept for the question, nil when none is; a question about another variable forgets the
    // answers kept so far.
    const TAnswer* Find(const TAbsElement* Obj, const TAbsSubprog* Sub, bool IncludeEmpty);
    const TAnswer& Keep(const TAbsElement* Obj, const TAbsSubprog* Sub, bool IncludeEmpty, bool Used,
                        bool TooComplex, bool PathsCut, TListOfRefLists&& Lists);

private:
    const TAbsElement* FObj = nullptr;
    std::vector<TAnswer> FAnswers;
};

// What a question told beside its lists.
struct TPathListsInfo {
    // Not answered (see TUsageInSubAnalyzer::UsedInSub): the checks judge nothing about the variable.
    bool TooComplex = false;
    // Some paths were left out at a limit: a check of what holds on every path must not conclude.
    bool PathsCut = false;
};

// Fills Lists (emptied first) with one reference list per kept path of Sub and answers whether Obj has a
// reference in Sub; false, with nothing in Lists, when Obj is no variable-like element or Sub is nil, and
// when the question is too complex to answer.
bool PathRefLists(const TCheckCall& Call, const TAbsElement* Obj, const TAbsSubprog* Sub, bool IncludeEmpty,
                  TListOfRefLists& Lists, TPathListsInfo* Info = nullptr);

// The path of L, a list of PathRefLists for Sub, went back up through a goto: its references do not come
// in the order they run, so what comes first on it is not known.
bool PathOutOfOrder(const TCheckCall& Call, const TAbsSubprog* Sub, const TRefList& L);

} // namespace rux
