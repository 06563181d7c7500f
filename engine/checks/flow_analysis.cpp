/*
 * Gives the code model its way into the flow checks: most methods forward to the free function of
 * the same name, and the two usage queries run the path analysis on a TCodePathsHandler. Callers
 * may pass a handler from NewFlowPaths to share its work between queries, or nil. One instance,
 * returned by FlowAnalysis, serves the whole process.
 */
#include "engine/checks/flow_analysis.h"

#include "engine/checks/code_paths_handler.h"
#include "engine/checks/declaration_usage.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/kept_usages.h"
#include "engine/checks/subprogram_queries.h"
#include "engine/checks/usage_in_sub.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"

namespace rux {

const TAbsElement* TFlowAnalysis::SubprogramAtLoc(TLoc Loc) const {
    // The rux:: qualifier is needed here and in the forwards below: without it the name would find
    // the member itself and recurse without end.
    return rux::SubprogramAtLoc(Loc);
}

bool TFlowAnalysis::DeclarationCountsAsUsed(const TAbsElement* E) const {
    return rux::DeclarationCountsAsUsed(E);
}

bool TFlowAnalysis::SubprogramDeclaresLabel(const TAbsElement* Sub) const {
    return rux::SubprogramDeclaresLabel(Sub);
}

void TFlowAnalysis::StoreCrashContext(std::string_view CheckID, const TAbsElement* Element) const {
    // The code model asks from any thread, also from the expression pass's workers: the text is written
    // at once.
    rux::StoreCrashContext(CheckID, Element);
    // Without this call only the check code would be stored, and the element's text would depend
    // on a later call made while the element still exists.
    MaterializeCrashContext();
}

void TFlowAnalysis::StoreCrashContextText(std::string_view Text) const {
    rux::StoreCrashContextText(Text);
}

bool TFlowAnalysis::UsedInSub(TFlowPaths* Paths, const TAbsElement* Obj, const TAbsElement* Sub,
                              bool IncludeEmpty, std::vector<IRefList>& PathLists) const {
    // Only variables inside subprograms can be analysed. On this early return PathLists keeps what
    // the caller had in it, whereas a completed analysis replaces its contents.
    if (!Obj || !Sub || !Obj->IsAnyVariableKind() || !Sub->IsSubprog()) return false;
    // Every TFlowPaths comes from NewFlowPaths or is a report pass's handler: a TCodePathsHandler.
    auto* handler = static_cast<TCodePathsHandler*>(Paths);
    // Holds the temporary handler until the function returns, because the analyzer works on it by
    // reference.
    std::unique_ptr<TCodePathsHandler> own;
    if (!handler) {
        own = std::make_unique<TCodePathsHandler>(nullptr);
        handler = own.get();
    }
    TListOfRefLists lists;
    TUsageInSubAnalyzer analyzer(handler->CodeHandler(), *handler);
    const bool used = analyzer.UsedInSub(lists, static_cast<const TAbsPascalVariable*>(Obj),
                                         static_cast<const TAbsSubprog*>(Sub), IncludeEmpty);
    PathLists.assign(lists.Lists().begin(), lists.Lists().end());
    return used;
}

void TFlowAnalysis::KeptUsedInSub(TFlowPaths* Paths, const TAbsElement* Obj, const TAbsElement* Sub,
                                  std::vector<IRefList>& PathLists) const {
    // Kept results live in the handler, so without one the usage is computed afresh, with
    // IncludeEmpty false, and the yes-or-no answer is dropped.
    if (!Paths) {
        UsedInSub(Paths, Obj, Sub, false, PathLists);
        return;
    }
    if (!Obj || !Sub || !Obj->IsAnyVariableKind() || !Sub->IsSubprog()) return;
    auto* handler = static_cast<TCodePathsHandler*>(Paths);
    handler->KeptUsages().Get(*handler, static_cast<const TAbsPascalVariable*>(Obj),
                              static_cast<const TAbsSubprog*>(Sub), PathLists);
}

std::unique_ptr<TFlowPaths> TFlowAnalysis::NewFlowPaths() const {
    // The caller owns the result. It must stay a TCodePathsHandler, since the usage queries cast
    // back to that type without a check.
    return std::make_unique<TCodePathsHandler>(nullptr);
}

TFlowAnalysis& FlowAnalysis() {
    // Created on the first call; C++ guarantees that this happens once even when several threads
    // arrive together.
    static TFlowAnalysis instance;
    return instance;
}

} // namespace rux
