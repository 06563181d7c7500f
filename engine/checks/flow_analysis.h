// The flow analysis as the code model asks for it (the TFlowQueries seam, flow_queries.h): which
// subprogram holds a location, usage of a variable per code path, code-paths handlers for the expression
// pass, the crash context before a check. The run installs the one instance for the time of an
// analysis, next to its run queries:
//     TScopedService<TFlowQueries> flow(FlowQueriesSlot(), FlowAnalysis());
#pragma once

#include "engine/model/services/flow_queries.h"

namespace rux {

class TFlowAnalysis final : public TFlowQueries {
public:
    const TAbsElement* SubprogramAtLoc(TLoc Loc) const override;
    bool DeclarationCountsAsUsed(const TAbsElement* E) const override;
    bool SubprogramDeclaresLabel(const TAbsElement* Sub) const override;
    void StoreCrashContext(std::string_view CheckID, const TAbsElement* Element) const override;
    void StoreCrashContextText(std::string_view Text) const override;
    // Obj must be a variable-like element and Sub a subprogram. Paths is a code-paths handler
    // (TCodePathsHandler, which NewFlowPaths makes and the report passes hold); without one the call
    // makes one of its own.
    bool UsedInSub(TFlowPaths* Paths, const TAbsElement* Obj, const TAbsElement* Sub, bool IncludeEmpty,
                   std::vector<IRefList>& PathLists) const override;
    // With a handler as Paths, the lists are kept in it for the questions of the same subprogram.
    void KeptUsedInSub(TFlowPaths* Paths, const TAbsElement* Obj, const TAbsElement* Sub,
                       std::vector<IRefList>& PathLists) const override;
    // A code-paths handler that reads the run's structures.
    std::unique_ptr<TFlowPaths> NewFlowPaths() const override;
};

// The process-wide instance; stateless, so any thread may use it.
TFlowAnalysis& FlowAnalysis();

} // namespace rux
