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
    // A fresh usage analyzer of the run manager CH with the code-paths handler fills PathLists with one
    // reference list of Obj per code path through Sub (entries in location order); true when Obj is used
    // in Sub.
    virtual bool UsedInSub(TCodeHandler* /*CH*/, TCodePathsHandler* /*CodePathsHandler*/,
                           const TAbsElement* /*Obj*/, const TAbsElement* /*Sub*/, bool /*IncludeEmpty*/,
                           std::vector<IRefList>& /*PathLists*/) const {
        return false;
    }
    // A new code-paths handler of the run manager CH, one per unit of parallel work; nil without a flow
    // analysis.
    virtual std::shared_ptr<TCodePathsHandler> NewCodePathsHandler(TCodeHandler* /*CH*/) const {
        return nullptr;
    }
};

TServiceSlot<TFlowQueries>& FlowQueriesSlot();
inline const TFlowQueries& FlowQueries() {
    return FlowQueriesSlot().Get();
}

} // namespace rux
