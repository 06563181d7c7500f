/*
 * Answers which references a variable has on each code path of a subprogram, and keeps the answers
 * for one variable at a time. PathRefLists first asks the cache held by the code-paths handler,
 * runs the analyzer on a miss, stores what it told and then hands the kept entries to the caller.
 * PathOutOfOrder goes back from such a list to its path through the ID they share.
 */
#include "engine/checks/path_ref_lists.h"

#include "engine/checks/code_paths_handler.h"
#include "engine/checks/element_refs.h"
#include "engine/checks/usage_in_sub.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"

namespace rux {

const TUsageAnswers::TAnswer* TUsageAnswers::Find(const TAbsElement* Obj, const TAbsSubprog* Sub,
                                                  bool IncludeEmpty) {
    if (Obj != FObj) {
        FObj = Obj;
        FAnswers.clear();
        return nullptr;
    }
    for (const TAnswer& a : FAnswers)
        if (a.Sub == Sub && a.IncludeEmpty == IncludeEmpty) return &a;
    return nullptr;
}

const TUsageAnswers::TAnswer& TUsageAnswers::Keep(const TAbsElement* Obj, const TAbsSubprog* Sub,
                                                  bool IncludeEmpty, bool Used, bool TooComplex,
                                                  bool PathsCut, TListOfRefLists&& Lists) {
    if (Obj != FObj) {
        FObj = Obj;
        FAnswers.clear();
    }
    // Growing the vector can move the answers, so a pointer or reference got earlier from Find or
    // Keep must not be used after this.
    FAnswers.push_back({Sub, IncludeEmpty, Used, TooComplex, PathsCut, std::move(Lists)});
    return FAnswers.back();
}

bool PathRefLists(const TCheckCall& Call, const TAbsElement* Obj, const TAbsSubprog* Sub, bool IncludeEmpty,
                  TListOfRefLists& Lists, TPathListsInfo* Info) {
    Lists.Clear();
    if (Info) *Info = TPathListsInfo{};
    if (!Obj || !Sub || !Obj->IsAnyVariableKind()) return false;
    TUsageAnswers& answers = Call.CodePaths().UsageAnswers();
    const TUsageAnswers::TAnswer* answer = answers.Find(Obj, Sub, IncludeEmpty);
    if (!answer && HasAsmRef(Obj)) {
        // The paths can tell nothing about a variable that assembler code uses.
        answer = &answers.Keep(Obj, Sub, IncludeEmpty, false, true, false, TListOfRefLists());
    } else if (!answer) {
        TListOfRefLists made;
        TUsageInSubAnalyzer analyzer(Call.CodeHandler(), Call.CodePaths());
        const bool used =
            analyzer.UsedInSub(made, static_cast<const TAbsPascalVariable*>(Obj), Sub, IncludeEmpty);
        answer = &answers.Keep(Obj, Sub, IncludeEmpty, used, analyzer.TooComplex(), analyzer.PathsCut(),
                               std::move(made));
    }
    if (Info) *Info = {answer->TooComplex, answer->PathsCut};
    for (const IRefList& L : answer->Lists.Lists())
        Lists.Add(L);
    // False here means either that no reference was found or that the question was not answered,
    // as for a variable with assembler references; Info->TooComplex tells the two apart.
    return answer->Used;
}

bool PathOutOfOrder(const TCheckCall& Call, const TAbsSubprog* Sub, const TRefList& L) {
    // A list whose ID matches no path counts as in order.
    const TCodePath* P = FindCodePathByID(Call.CodePaths().Process(Sub), L.GetID());
    return P && P->OutOfOrder;
}

} // namespace rux
