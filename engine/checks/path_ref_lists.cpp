#include "engine/checks/path_ref_lists.h"

#include "engine/checks/usage_in_sub.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"

namespace rux {

bool PathRefLists(const TCheckCall& Call, const TAbsElement* Obj, const TAbsSubprog* Sub, bool IncludeEmpty,
                  TListOfRefLists& Lists) {
    Lists.Clear();
    if (!Obj || !Sub || !Obj->IsAnyVariableKind()) return false;
    TUsageInSubAnalyzer analyzer(Call.CodeHandler(), Call.CodePaths());
    return analyzer.UsedInSub(Lists, static_cast<const TAbsPascalVariable*>(Obj), Sub, IncludeEmpty);
}

} // namespace rux
