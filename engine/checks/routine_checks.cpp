#include "engine/checks/routine_checks.h"

#include <vector>

#include "engine/checks/element_texts.h"
#include "engine/model/analysis_globals.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/loc_list.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/well_known_names.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

using EF = TElementFlags;
using Dir = TDirective;

bool OwnerIsClass(const TAbsBaseElement* E) {
    return E->Owner() && E->Owner()->IsClass();
}

bool IsNonPublic(const TAbsSubprog* E) {
    return !E->HasFlag(EF::efPublic_Member) && !E->HasFlag(EF::efPublished_Member) &&
           !E->HasFlag(EF::efPubOrPub_Member) && !E->HasFlag(EF::efClassMethod);
}

bool FirstParamNamedSender(const TAbsSubprog* E) {
    const std::int32_t sender = WellKnownNameKey(TWellKnownName::wnSender);
    return sender != 0 && E->NumParameters() > 0 && E->GetParam(0) && E->GetParam(0)->NameKey() == sender;
}

} // namespace

bool CONV10_ConstructorName(const TPascalConstructor* E) {
    return !StartsWithTextAscii(ElementTextName(E), IsBP7Target() ? "init" : "create");
}

bool WARN43_NonPublicConstructor(const TPascalConstructor* E) {
    return IsNonPublic(E);
}

bool WARN43_NonPublicDestructor(const TPascalDestructor* E) {
    return IsNonPublic(E);
}

bool CONV11_DestructorName(const TPascalDestructor* E) {
    StoreCrashContext("CONV11", E);
    // "Done" is the destructor of old-style object types; a class or a record (class destructor) destroys.
    const bool oldObject = E->Owner() && E->Owner()->IsOldObject();
    return !StartsWithTextAscii(ElementTextName(E), oldObject ? "done" : "destroy");
}

bool WARN16_DestructorWithoutOverride(const TPascalDestructor* E) {
    StoreCrashContext("WARN16", E);
    if (E->HasDirective(Dir::pdOverride) || E->HasDirective(Dir::pdReintroduce) || E->IsClassMethod())
        return false;
    return OwnerIsClass(E);
}

bool CONV28_NameAsResult(const TAbsSubprog* E) {
    StoreCrashContext("CONV28", E);
    return E->HasFlag(EF::efNameAsResult);
}

bool REDU12_ResultNeverUsed(const TAbsSubprog* E) {
    StoreCrashContext("REDU12", E);
    if (!E->IsAnyFunction()) return false;
    if (E->Owner() && E->Owner()->TypeKind() == TPascalKindOfType::ktInterface) return false;
    // An exported function is called by the programs that load it, which its references do not show.
    if (E->HasDirective(TDirective::pdExport) || E->HasDirective(TDirective::pdExports)) return false;
    // An override is called wherever the method it overrides is, whose calls as a function count for
    // it too; where that method is not found (an ancestor of a unit not found, a generic ancestor the
    // lookup does not match), those calls are not seen.
    if (E->IsOverriding() && E->IsExactlyStrucFunction()) {
        const TAnalysisGlobals* g = AnalysisGlobals();
        TAbsSubprog* found = nullptr;
        if (!g || !g->AllIds().StrucFuncsList ||
            (!(HasAbstractAncestorMethod(E, *g->AllIds().StrucFuncsList, found) && found) &&
             !HasOverriddenAncestorMethod(E, *g->AllIds().StrucFuncsList, found)))
            return false;
    }
    const TRefList* refs = E->RefsOrNil();
    if (!refs || !refs->AnyItems() || static_cast<const TPascalFunction*>(E)->CalledAsFunc()) return false;
    // Given to a routine that the analysis cannot see (ShowMessage(GetName), TValue.From<T>(GetCurrent)),
    // the function is either called for its result or handed on as a value: its result is not ignored.
    for (const TRef& r : *refs)
        if (r.Has(TKindType::kfValParam) || r.Has(TKindType::kfConstParam) ||
            r.Has(TKindType::kfAssignSource) || r.Has(TKindType::kfPropDeclaration) || r.IsUnkParam() ||
            // Assembler code that calls the function (call F) goes on with its result in the register
            // or jumps to it: nothing says that the result is left unused.
            r.Has(TKindType::kfAsmCode))
            return false;
    return true;
}

bool WARN44_CalledAsProcedure(const TPascalFunction* E, TLocList& Locs) {
    StoreCrashContext("WARN44", E);
    const TRefList* calls = E->CalledAsProc();
    if (!calls) return false;
    bool found = false;
    for (const TRef& r : *calls) {
        if (r.Has(TKindType::kfValParam) || r.Has(TKindType::kfConstParam) ||
            r.Has(TKindType::kfAssignSource))
            continue;
        if (RunQueries().LineSilencedForAllReports(r.Loc)) continue;
        Locs.AddLocation(r.Loc);
        found = true;
    }
    return found;
}

bool WARN62_OrphanEventHandler(const TPascalStrucProcedure* E) {
    StoreCrashContext("WARN62", E);
    if (E->FormRef()) return false;
    TAbsTypedElement* owner = E->Owner();
    if (!owner || !owner->IsExactlyType()) return false;
    const std::int32_t form = WellKnownNameKey(TWellKnownName::wnTForm);
    const std::int32_t control = WellKnownNameKey(TWellKnownName::wnTControl);
    if (!(form != 0 && owner->IsClassOrDescendantByName(form)) &&
        !(control != 0 && owner->IsClassOrDescendantByName(control)))
        return false;
    if (!FirstParamNamedSender(E)) return false;
    if (const TRefList* refs = E->RefsOrNil(); refs && refs->AnyItems()) return false;
    std::vector<TAbsTypedElement*> chain;
    CollectAncestorChain(owner, chain);
    TPascalType* declaring = nullptr;
    return FindMemberInAncestorList(E, chain, 1, declaring) == nullptr;
}

} // namespace rux
