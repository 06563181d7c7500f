/*
 * Judges one for, case or try structure per call and answers whether a check applies to it. Each
 * check first puts its name and the structure's place in the crash context, so a crash further on
 * can be tied to both. Findings leave through the return value and, for some checks, through the
 * caller's lists, which are only appended to. The checks of a loop variable's reads and uses share
 * one filter for the variable; the one for reads after the loop has the usage analyzer build
 * reference lists per code path and leaves the verdict to a separate function.
 */
#include "engine/checks/structure_checks.h"

#include <string>
#include <unordered_set>

#include "engine/checks/element_texts.h"
#include "engine/checks/list_of_ref_lists.h"
#include "engine/checks/subprogram_queries.h"
#include "engine/checks/usage_in_sub.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/variables.h"
#include "engine/model/loc_list.h"
#include "engine/model/references/ref_list.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/case_structure.h"
#include "engine/model/structures/structure.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

// The check and the structure (its class, module and line) into the crash context; the loop variable
// is described with it when there is one.
void StoreStructureContext(std::string_view Check, const TStructure& S, const TAbsElement* Element) {
    // Element may be null: the case label and except checks have no element to name.
    StoreCrashContext(Check, Element);
    std::string text(S.ClassName());
    text += " at module ";
    text += std::to_string(S.StartLoc().GetModule());
    text += " line ";
    text += std::to_string(S.StartLoc().GetLine());
    StoreCrashContextText(text);
}

// The loop's own variable as the flow analysis takes it: local, not absolute.
const TAbsPascalVariable* LocalLoopVariable(const TForStructure& S) {
    const TAbsElement* v = S.LoopVariable();
    // The kind test must come before the cast below, which is unchecked.
    if (!v || !v->IsAnyVariableKind() || !v->IsLocal() || v->IsAbsolute()) return nullptr;
    return static_cast<const TAbsPascalVariable*>(v);
}

} // namespace

bool STWA7_LoopVariablePossibleBadCondition(const TForStructure& S, TLocList* Locs,
                                            std::vector<const TAbsElement*>* Objs) {
    StoreStructureContext("STWA7", S, S.LoopVariable());
    if (!S.LoopVariableBadCondition()) return false;
    if (Objs) Objs->push_back(S.LoopVariable());
    if (Locs) Locs->AddLocation(S.StartLoc());
    return true;
}

bool LoopVariableReadAfterLoop(std::span<const IRefList> PathLists, TLoc StopLoc, bool IsWARN40) {
    for (const IRefList& list : PathLists) {
        if (!list) continue;
        // A negative index means that this path has no reference after the loop, so it decides
        // nothing.
        const int first = list->FindRefIndexAfterLoc(StopLoc);
        if (first < 0) continue;
        for (int i = first; i < list->Count(); ++i) {
            const TRef& r = (*list)[i];
            if (r.IsForInit1() || r.IsSet() || r.IsCreated()) return false;
            if (r.InLoop()) continue;
            if (r.IsUnsafeRead() || (IsWARN40 && r.IsUnkParam())) return true;
        }
    }
    return false;
}

bool WARN40_WARN41_LoopVariableRead(const TForStructure& S, TCodeHandler* CH, TCodePathsHandler& Paths,
                                    bool IsWARN40) {
    StoreStructureContext(IsWARN40 ? "WARN40" : "WARN41", S, S.LoopVariable());
    // Leaves before the costly path analysis when the loop's location is not reported on.
    if (!RunQueries().ReportingCoversLocation(S.StartLoc())) return false;
    const TAbsPascalVariable* v = LocalLoopVariable(S);
    if (!v) return false;
    const TAbsSubprog* sub = SubprogramAtLoc(S.StopLoc());
    if (!sub) return false;
    TListOfRefLists lists;
    TUsageInSubAnalyzer analyzer(CH, Paths);
    if (!analyzer.UsedInSub(lists, v, sub, false)) return false;
    return LoopVariableReadAfterLoop(lists.Lists(), S.StopLoc(), IsWARN40);
}

bool WARN42_LoopVariableNotUsedInLoop(const TForStructure& S) {
    StoreStructureContext("WARN42", S, S.LoopVariable());
    if (!RunQueries().ReportingCoversLocation(S.StartLoc())) return false;
    const TAbsPascalVariable* v = LocalLoopVariable(S);
    if (!v) return false;
    // A variable without a reference list counts as unused.
    if (const TRefList* refs = v->RefsOrNil())
        for (const TRef& r : *refs)
            if (S.LocInMainBlock(r.Loc)) return false;
    return true;
}

bool WARN28_EmptyCaseLabels(const TCaseStructure& C, TLocList& Locs) {
    StoreStructureContext("WARN28", C, nullptr);
    bool any = false;
    for (const auto& label : C.CaseLabels()) {
        if (!label->Empty()) continue;
        Locs.AddLocation(label->StartLoc());
        any = true;
    }
    return any;
}

bool WARN57_EnumMissingInCase(const TCaseStructure& C, TLocList* Locs,
                              std::vector<const TAbsElement*>* Objs) {
    StoreStructureContext("WARN57", C, C.SelectorType());
    // With an else part the coverage test is not run, so nothing is appended.
    return !C.HasElseBlock() && !C.CoversAllValues(Locs, Objs);
}

bool WARN48_DuplicateHandledException(const TTryStructure& T, TLocList& Locs) {
    StoreStructureContext("WARN48", T, nullptr);
    if (T.ExceptLine() == -1 || !RunQueries().ReportingCoversLocation(T.ExceptLoc())) return false;
    const std::vector<std::string>& names = T.HandledExceptions();
    const TLocList& locs = T.HandledExceptionsLoc();
    std::unordered_set<std::string> seen;
    bool any = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // For EAbort, EConvertError, eabort only the third insertion fails, so index 2 is
        // reported.
        if (seen.insert(AsciiLowerCase(names[i])).second) continue;
        // Names and locations are matched by index; a repeat without a location is not counted.
        if (static_cast<int>(i) >= locs.Count()) continue;
        Locs.AddLocation(locs[static_cast<int>(i)]);
        any = true;
    }
    return any;
}

} // namespace rux
