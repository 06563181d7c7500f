// The element pass (CheckElementList): runs every check of the element check table on the elements of
// one identifier list. Per element the gates come first: cancellation, total suppression of the
// declaration, the module of a module run; per check: the category switch, the element's class, the
// check's section, the suppression of that section on the declaration, the check's gate, and last the
// predicate. A finding goes out through the run's issue-line builders.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/checks/check_call.h"
#include "engine/checks/element_check_table.h"

namespace rux {

class TIdList;
class TReportIndexes;

class TElementPass {
public:
    // The WARN52 lists are the run's, nil unless WARN52 is selected.
    TElementPass(TReportContext& Context, TReportIndexes& Indexes, TLocList* RunWideLocs,
                 std::vector<const TAbsElement*>* RunWideObjs);
    TElementPass(const TElementPass&) = delete;
    TElementPass& operator=(const TElementPass&) = delete;

    // One pass over the list, in list order. Stops at the first element after a cancellation.
    void Run(const TIdList& List);

    // The element passes the per-element gates: not totally suppressed, and in a module run declared in
    // the reported module. Re-targeted findings ask it of the element they report.
    bool ElementReported(const TAbsElement* E);

private:
    // One check of a class's plan, with what the loop over the plan reads of it at hand.
    struct TPlanStep {
        TElementPredicate Predicate = nullptr;
        const TElementCheck* Check = nullptr;
        // The prefix option of CONV24 to CONV27; empty for every other check.
        std::string_view Prefix;
        // The part of the check's gate that depends on the element (the run's full parse is known when
        // the plan is made): cgNone when the gate always passes. A gate that never passes has no step.
        TCheckGate Gate = TCheckGate::cgNone;
        // The step has a gate to pass or run-wide lists to prepare (StepAdmits has work to do).
        bool Guarded = false;
    };

    void CheckElement(TAbsElement* E);
    // The per-check gates of a step before its predicate: the section's suppression on the declaration,
    // the check's gate, and for a run-wide check its lists (cleared; false when the run has none).
    bool StepAdmits(const TPlanStep& Step, const TAbsElement* E);
    bool GatePasses(TCheckGate Gate, const TAbsElement* E);
    bool HasUnknownParamRef(const TAbsElement* E);
    void Report(const TElementCheck& Check, TCheckCall& Call);
    // Sends an element issue for Target, which the check found through E: Target must pass the gates that
    // E passed (total and section suppression, the module of a module run).
    void ReportRetargeted(const TElementCheck& Check, const TAbsElement* Target, std::string_view Text);
    void ReportLocations(const TElementCheck& Check, const TLocList& Locs, const TCheckCall& Call,
                         const std::string& Name);
    void ReportInlineEntries(const TElementCheck& Check, const std::vector<TCheckEntry>& Entries);

    TReportContext& FContext;
    TReportIndexes& FIndexes;
    TLocList* FRunWideLocs;
    std::vector<const TAbsElement*>* FRunWideObjs;
    TLocList FLocs{64, 64};
    std::vector<TCheckEntry> FEntries;
    TCheckName FName;
    // The prefixes of CONV24 to CONV27 as the options give them.
    std::string FPrefixes[4];
    // Per exact element class, the checks that can run on it in table order: those of a switched-on
    // category whose section is selected and whose class test admits the class.
    std::vector<TPlanStep> FPlans[kTElementClassCount];
    // What the run says for every element: asked once.
    bool FFullParse = false;
    bool FSuppressedLines = false;
    // Per module index: the module is the one a module run reports.
    std::unordered_map<TModuleIndex, bool> FModuleReported;
    // The unknown-parameter test of the reference gates, for the element under test.
    const TAbsElement* FUnknownParamElement = nullptr;
    bool FUnknownParam = false;
};

} // namespace rux
