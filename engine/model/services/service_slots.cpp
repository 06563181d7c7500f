// The slots of every seam of the code model, each with the fallback that answers while no higher layer
// (or test) has installed its service.
#include "engine/model/services/element_facts.h"
#include "engine/model/services/expression_facts.h"
#include "engine/model/services/expression_recording.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/services/keyword_queries.h"
#include "engine/model/services/list_lookups.h"
#include "engine/model/services/predefined_queries.h"
#include "engine/model/services/run_queries.h"

namespace rux {

namespace {
TElementFacts gNoElementFacts;
TExpressionFacts gNoExpressionFacts;
TRunQueries gNoRun;
TFlowQueries gNoFlow;
// Not an empty answer: it walks the lists it is given, so lookups find their elements with nothing
// installed.
TListLookups gWalkedLists;
TKeywordQueries gCommonKeywords;
// Most queries on this object answer nil, 0 or false, but taking a pooled field or property
// instance from it throws EInternalError.
TPredefinedQueries gNoPredefined;
TExpressionRecording gNoExpressionRecording;
} // namespace

TServiceSlot<TElementFacts>& ElementFactsSlot() {
    // Starts with no installed service, so Get() returns the fallback until Install is called, and
    // again after Install(nullptr).
    static TServiceSlot<TElementFacts> slot{gNoElementFacts};
    return slot;
}
TServiceSlot<TExpressionFacts>& ExpressionFactsSlot() {
    static TServiceSlot<TExpressionFacts> slot{gNoExpressionFacts};
    return slot;
}
TServiceSlot<TRunQueries>& RunQueriesSlot() {
    // Every caller shares this one object, so a service installed through it is seen by all users
    // of RunQueries(), on other threads too.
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
TServiceSlot<TKeywordQueries>& KeywordQueriesSlot() {
    // The slot never deletes what it points to: an installed recogniser stays owned by its
    // installer and must be uninstalled before it is destroyed.
    static TServiceSlot<TKeywordQueries> slot{gCommonKeywords};
    return slot;
}
TServiceSlot<TPredefinedQueries>& PredefinedQueriesSlot() {
    static TServiceSlot<TPredefinedQueries> slot{gNoPredefined};
    return slot;
}
TServiceSlot<TExpressionRecording>& ExpressionRecordingSlot() {
    static TServiceSlot<TExpressionRecording> slot{gNoExpressionRecording};
    return slot;
}

} // namespace rux
