// The flow analysis services that the code model uses (which subprogram holds a location, reference
// lists per code path, the crash context before a check), asked through one seam: the flow analysis
// installs its answers, tests install fakes. The fallback finds nothing and records nothing.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/model/model_forward.h"
#include "engine/model/services/service_slot.h"
#include "engine/model/source_location.h"

namespace rux {

// The code paths that the flow analysis has built for one thread's checks, kept between their questions
// (the code-paths handler of engine/checks). Made by the flow analysis and handed back to it only; the
// model holds it without looking inside.
class TFlowPaths {
public:
    virtual ~TFlowPaths() = default;
    // Building the paths of the subprogram reached a limit: some of its paths are left out, so what
    // holds on every path built need not hold on every path. False before they are built.
    virtual bool PathsCutOf(const TAbsElement* /*Sub*/) const { return false; }
};

class TFlowQueries {
public:
    virtual ~TFlowQueries() = default;

    // The subprogram whose code range holds the location, or nil.
    virtual const TAbsElement* SubprogramAtLoc(TLoc) const { return nullptr; }
    // An element that nothing uses still counts as needed (form references, message handlers, methods
    // that implement an interface, abstract methods that are overridden, and the like).
    virtual bool DeclarationCountsAsUsed(const TAbsElement*) const { return false; }
    // Some label of the identifier lists belongs to the subprogram.
    virtual bool SubprogramDeclaresLabel(const TAbsElement*) const { return false; }
    // The check code and the element's debug text into the calling thread's crash context.
    virtual void StoreCrashContext(std::string_view /*CheckID*/, const TAbsElement*) const {}
    virtual void StoreCrashContextText(std::string_view) const {}
    // Fills PathLists with one reference list of Obj per code path through Sub (entries in location
    // order), reading the paths from Paths (which NewFlowPaths made; nil: paths of the call's own);
    // true when Obj is used in Sub.
    virtual bool UsedInSub(TFlowPaths* /*Paths*/, const TAbsElement* /*Obj*/, const TAbsElement* /*Sub*/,
                           bool /*IncludeEmpty*/, std::vector<IRefList>& /*PathLists*/) const {
        return false;
    }
    // As UsedInSub without the empty lists, for a caller that changes nothing of the lists but their
    // flags: the lists may be shared with earlier questions through Paths, their flags given back as
    // they were made.
    virtual void KeptUsedInSub(TFlowPaths* Paths, const TAbsElement* Obj, const TAbsElement* Sub,
                               std::vector<IRefList>& PathLists) const {
        UsedInSub(Paths, Obj, Sub, false, PathLists);
    }
    // New code paths for one unit of parallel work, used by one thread only; nil without a flow
    // analysis.
    virtual std::unique_ptr<TFlowPaths> NewFlowPaths() const { return nullptr; }
};

TServiceSlot<TFlowQueries>& FlowQueriesSlot();
inline const TFlowQueries& FlowQueries() {
    return FlowQueriesSlot().Get();
}

} // namespace rux
