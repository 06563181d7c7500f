// The slots of the code model's seams and their fallbacks.
#include <string>

#include "engine/model/services/element_facts.h"
#include "engine/model/services/expression_facts.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/services/list_lookups.h"
#include "engine/model/services/run_queries.h"

namespace rux {

std::string TRunQueries::LocToText(TLoc loc) const {
    if (loc.IsUndefined()) return {};
    std::string text = "#";
    text += std::to_string(loc.GetModule());
    text += '(';
    text += std::to_string(RealLineOfLoc(loc));
    text += ')';
    return text;
}

std::string TRunQueries::ModuleNameOfIndex(TModuleIndex module) const {
    if (module == kPredefinedModule) return "System";
    return {};
}

std::string TRunQueries::ModuleNameOfLocation(TLoc loc) const {
    // Asks the virtual ModuleNameOfIndex, so a service that overrides only that method changes
    // this answer too.
    return ModuleNameOfIndex(loc.GetModule());
}

namespace {
// The slots store the addresses of these objects, not copies, so they need static storage; a local
// object would leave a slot dangling.
TElementFacts gNoElementFacts;
TExpressionFacts gNoExpressionFacts;
TRunQueries gNoRun;
TFlowQueries gNoFlow;
TListLookups gWalkedLists;
} // namespace

TServiceSlot<TElementFacts>& ElementFactsSlot() {
    // A function-local static is built on the first call, also when that call comes from another
    // file's static initialisation.
    static TServiceSlot<TElementFacts> slot{gNoElementFacts};
    return slot;
}
TServiceSlot<TExpressionFacts>& ExpressionFactsSlot() {
    static TServiceSlot<TExpressionFacts> slot{gNoExpressionFacts};
    return slot;
}
TServiceSlot<TRunQueries>& RunQueriesSlot() {
    static TServiceSlot<TRunQueries> slot{gNoRun};
    return slot;
}
TServiceSlot<TFlowQueries>& FlowQueriesSlot() {
    static TServiceSlot<TFlowQueries> slot{gNoFlow};
    return slot;
}
TServiceSlot<TListLookups>& ListLookupsSlot() {
    static TServiceSlot<TListLookups> slot{gWalkedLists};
    return slot;
}

} // namespace rux
