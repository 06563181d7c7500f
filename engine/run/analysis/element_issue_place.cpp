/*
 * Places a finding by one of two routes, chosen by whether the element is a base element. A base
 * element has source locations of its own, so the run queries decide whether it is covered and
 * turn the location into a path and line. Other elements are judged by their module. Both routes
 * return early for an unreported element, before a path or display name is fetched.
 */
#include "engine/run/analysis/element_issue_place.h"

#include "engine/checks/element_texts.h"
#include "engine/model/elements/dfm_object.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/run_queries.h"
#include "engine/run/analysis/run_seams.h"

namespace rux {

namespace {

// The implementation of a subprogram, or of the subprogram that owns a parameter; undefined otherwise.
TLoc ImplementationLocOf(const TAbsElement* E) {
    if (E->IsSubprog()) return static_cast<const TAbsSubprog*>(E)->ImplementationBeginsLoc();
    // A parameter without an owning subprogram falls through to the undefined location.
    if (E->IsExactlyParameter())
        if (const TAbsSubprog* owner = static_cast<const TPascalParameter*>(E)->SubProgOwner())
            return owner->ImplementationBeginsLoc();
    return TLoc();
}

} // namespace

std::optional<TElementIssuePlace> ElementIssuePlace(const TAbsElement* Element, bool ShowImplLineNumber) {
    if (!Element) return std::nullopt;
    TElementIssuePlace place;
    if (Element->IsAbsBaseElementType()) {
        const TRunQueries& queries = RunQueries();
        const TLoc declared = Element->DeclarationBeginsLoc();
        // The declaration decides here, before an implementation is looked up.
        if (!queries.ReportingCoversLocation(declared)) return std::nullopt;
        // The implementation may lie in another file than the declaration (an include file).
        const TLoc implemented = ShowImplLineNumber ? ImplementationLocOf(Element) : TLoc();
        const TLoc shown = implemented.IsUndefined() ? declared : implemented;
        place.File = queries.LocFilePath(shown);
        place.Line = queries.RealLineOfLoc(shown);
    } else {
        const TModuleIndex module = Element->ModuleIndex();
        if (!SeamModuleReported(module)) return std::nullopt;
        // Null covers both an element that is no form object and a form object without a
        // declaration, so both take the module fallback below.
        const TAbsElement* declared = Element->IsExactlyDfmObject()
                                          ? static_cast<const TDfmObject*>(Element)->UnitDeclaration()
                                          : nullptr;
        if (declared) {
            const TRunQueries& queries = RunQueries();
            place.File = queries.LocFilePath(declared->DeclarationBeginsLoc());
            place.Line = queries.RealLineOfLoc(declared->DeclarationBeginsLoc());
        } else {
            place.File = SeamModuleFirstSourcePath(module);
            place.Line = 0;
        }
    }
    place.DisplayName = ElementDisplayName(Element);
    return place;
}

} // namespace rux
