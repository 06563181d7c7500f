/*
 * Turns the findings recorded in the run's code structures into report issues. The pass makes one
 * short-lived run object, which goes through three groups of checks, each behind its own option
 * switch. Some checks only walk a ready list of locations with a fixed text; others call a check
 * function on each for, case or try structure and report what it finds. Both kinds end in the same
 * reporting step, which drops locations whose line silences the check. Two scratch lists are
 * shared by the checks that collect locations, so these checks must run one after another.
 */
#include "engine/checks/code_structure_pass.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checks/check_identity.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/report_context.h"
#include "engine/checks/structure_checks.h"
#include "engine/model/analysis_globals.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/loc_list.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/code_structures.h"
#include "foundation/auto_string_list.h"

namespace rux {

namespace {

// A check of the pass: its identity and help number.
struct TStructureCheck {
    // The identity serves four purposes: it selects the check in the options, silences it per
    // line, and gives the issue's code text and category. The help number is passed on separately.
    TCheckIdentity Check;
    std::int32_t Help;
};

constexpr TStructureCheck kSTWA2{{TCheckPrefix::cpSTWA, 2}, 1490};
constexpr TStructureCheck kSTWA7{{TCheckPrefix::cpSTWA, 7}, 2682};
// Help numbers are written out because they cannot be computed from the check number. Most WARN
// entries fit 1500 + 10 * number (20 gives 1700, 48 gives 1980), but 41 and 57 do not.
constexpr TStructureCheck kWARN20{{TCheckPrefix::cpWARN, 20}, 1700};
constexpr TStructureCheck kWARN21{{TCheckPrefix::cpWARN, 21}, 1710};
constexpr TStructureCheck kWARN24{{TCheckPrefix::cpWARN, 24}, 1740};
constexpr TStructureCheck kWARN26{{TCheckPrefix::cpWARN, 26}, 1760};
constexpr TStructureCheck kWARN27{{TCheckPrefix::cpWARN, 27}, 1770};
constexpr TStructureCheck kWARN28{{TCheckPrefix::cpWARN, 28}, 1780};
constexpr TStructureCheck kWARN29{{TCheckPrefix::cpWARN, 29}, 1790};
constexpr TStructureCheck kWARN30{{TCheckPrefix::cpWARN, 30}, 1800};
constexpr TStructureCheck kWARN31{{TCheckPrefix::cpWARN, 31}, 1810};
constexpr TStructureCheck kWARN32{{TCheckPrefix::cpWARN, 32}, 1820};
constexpr TStructureCheck kWARN33{{TCheckPrefix::cpWARN, 33}, 1830};
constexpr TStructureCheck kWARN34{{TCheckPrefix::cpWARN, 34}, 1840};
constexpr TStructureCheck kWARN35{{TCheckPrefix::cpWARN, 35}, 1850};
constexpr TStructureCheck kWARN36{{TCheckPrefix::cpWARN, 36}, 1860};
constexpr TStructureCheck kWARN37{{TCheckPrefix::cpWARN, 37}, 1870};
constexpr TStructureCheck kWARN38{{TCheckPrefix::cpWARN, 38}, 1880};
// WARN41 shares WARN40's help page.
constexpr TStructureCheck kWARN40{{TCheckPrefix::cpWARN, 40}, 1900};
constexpr TStructureCheck kWARN41{{TCheckPrefix::cpWARN, 41}, 1900};
constexpr TStructureCheck kWARN42{{TCheckPrefix::cpWARN, 42}, 1920};
constexpr TStructureCheck kWARN47{{TCheckPrefix::cpWARN, 47}, 1970};
constexpr TStructureCheck kWARN48{{TCheckPrefix::cpWARN, 48}, 1980};
constexpr TStructureCheck kWARN57{{TCheckPrefix::cpWARN, 57}, 2668};
constexpr TStructureCheck kREDU15{{TCheckPrefix::cpREDU, 15}, 2180};
constexpr TStructureCheck kCONV13{{TCheckPrefix::cpCONV, 13}, 2430};
constexpr TStructureCheck kCONV29{{TCheckPrefix::cpCONV, 29}, 2431};

// The first and second ";" fields of a duplicate-line entry as numbers; -1 when a field is no number.
std::int32_t EntryNumber(std::string_view Entry, int Field) {
    // Each round drops one field with its separator. For "3;120;x" and Field 1, "3;" goes and
    // "120;x" is left; for "3" there is no separator to pass, so the answer is -1.
    for (int i = 0; i < Field; ++i) {
        const std::size_t p = Entry.find(';');
        if (p == std::string_view::npos) return -1;
        Entry.remove_prefix(p + 1);
    }
    // Without a further ";" find gives npos, and substr then keeps the whole rest, so the last
    // field needs no closing separator.
    Entry = Entry.substr(0, Entry.find(';'));
    std::int32_t n = -1;
    const auto [end, error] = std::from_chars(Entry.data(), Entry.data() + Entry.size(), n);
    // The end test rejects a field that is a number only at its start: "12a" parses as 12 but
    // stops before the "a", giving -1. An empty field, a leading space or a value too large for 32
    // bits gives -1 too.
    return error == std::errc() && end == Entry.data() + Entry.size() ? n : -1;
}

// Holds references to the context, its options and the structures, so it must not outlive them.
class TCodeStructureRun {
public:
    TCodeStructureRun(TReportContext& Context, const TCodeStructures& Structures)
        : FContext(Context), FOptions(Context.Options()), FStructures(Structures) {}

    void Run();

private:
    bool Selected(const TStructureCheck& C) const { return SectionEnabled(FOptions, C.Check); }
    // Tests the line against the report of the check's prefix and the check's number together, so
    // checks that share a prefix are told apart.
    bool Silenced(TLoc Loc, const TStructureCheck& C) const {
        return RunQueries().LineSilencedForSection(Loc, SuppressionReport(C.Check.Prefix), C.Check.Number);
    }
    // Reports the location unless its line silences the check.
    void Report(TLoc Loc, const TStructureCheck& C, std::string_view Text) {
        // Tested here for every issue, so a caller need not ask first. The loop checks still do,
        // to save the analysis of a loop whose issue would be dropped anyway.
        if (Silenced(Loc, C)) return;
        FContext.ReportLocationIssue(Loc, CheckCodeText(C.Check), C.Help, IssueCategory(C.Check.Prefix),
                                     Text);
    }
    // Every location of a plain list with the fixed text, when the check is selected.
    void ReportList(const TStructureCheck& C, const TLocList& Locs, std::string_view Text) {
        if (!Selected(C)) return;
        for (const TLoc loc : Locs)
            Report(loc, C, Text);
    }
    // Locations with parallel elements: the element's name, then the text.
    void ReportNamedList(const TStructureCheck& C, const TLocList& Locs,
                         const std::vector<TAbsElement*>& Objs, std::string_view Text);
    // A partial run does not judge a loop variable passed to a routine whose parameters are unknown.
    bool RefGatePasses(const TAbsElement* V) const;

    void Alerts();
    void AmbiguousUnitReferences();
    void LoopBadConditions();
    void LoopVariablesReadAfterLoops(const TStructureCheck& C, bool IsWARN40);
    void LoopVariablesNotUsed();
    void EmptyCaseLabels();
    void DuplicateLines();
    void DuplicateHandledExceptions();
    void EnumsMissingInCases();

    TReportContext& FContext;
    const TRuxAnalyzerOptions& FOptions;
    const TCodeStructures& FStructures;
    // Scratch lists reused between structures to save allocations. Whoever fills them clears them
    // first; nothing in them is kept from one check to the next.
    TLocList FLocs{24, 24};
    std::vector<const TAbsElement*> FObjs;
};

void TCodeStructureRun::ReportNamedList(const TStructureCheck& C, const TLocList& Locs,
                                        const std::vector<TAbsElement*>& Objs, std::string_view Text) {
    if (!Selected(C)) return;
    for (int i = 0; i < Locs.Count(); ++i) {
        // The names are matched to the locations by index. The locations decide how many issues
        // there are: with three locations and two elements, the third is still reported, with nil
        // as its element.
        const TAbsElement* e =
            static_cast<std::size_t>(i) < Objs.size() ? Objs[static_cast<std::size_t>(i)] : nullptr;
        std::string text = ElementTextName(e);
        text += ' ';
        text += Text;
        Report(Locs[i], C, text);
    }
}

bool TCodeStructureRun::RefGatePasses(const TAbsElement* V) const {
    // After a full parse nothing is held back. The type test also guards the cast below: an
    // element of another kind has no reference list to look at here and passes.
    if (FContext.FullParse() || !V->IsAbsBaseElementType()) return true;
    // One reference with an unknown parameter is enough to fail the gate; a variable without a
    // reference list passes.
    if (const TRefList* refs = static_cast<const TAbsBaseElement*>(V)->RefsOrNil())
        for (const TRef& r : *refs)
            if (r.IsUnkParam()) return false;
    return true;
}

void TCodeStructureRun::Run() {
    // The STWA checks run under the alerts switch as well, so switching alerts off drops them even
    // when they are selected themselves.
    if (FOptions.AlertsEnabled) Alerts();
    if (FOptions.ReductionsEnabled)
        ReportList(kREDU15, FStructures.BoolCompare, "Unneeded boolean comparisons");
    if (FOptions.ConventionsEnabled) {
        ReportList(kCONV13, FStructures.MultiWithVariables, "Multiple with-variables");
        ReportList(kCONV29, FStructures.WithStatements, "With statements");
    }
}

// The order of the calls is the order in which issues reach the context. Each check tests its own
// selection, so a new one added here has to do the same.
void TCodeStructureRun::Alerts() {
    AmbiguousUnitReferences();
    LoopBadConditions();
    ReportList(kWARN20, FStructures.DangerExits, "Dangerous Exit-statements");
    ReportList(kWARN21, FStructures.DangerRaises, "Dangerous Raise");
    ReportList(kWARN24, FStructures.BadObjCreate, "Possible bad object creation");
    ReportNamedList(kWARN26, FStructures.AbsClassCreatedLoc, FStructures.AbsClassCreatedObj,
                    "instance created of class with abstract methods");
    ReportList(kWARN27, FStructures.EmptyBlocks, "Empty begin/end-blocks");
    EmptyCaseLabels();
    ReportList(kWARN29, FStructures.EmptyFor, "Short-circuited for-statements");
    ReportList(kWARN30, FStructures.EmptyIf, "Short-circuited if/case-statements");
    ReportList(kWARN31, FStructures.EmptyOn, "Short-circuited on-statements");
    ReportList(kWARN32, FStructures.EmptyRepeat, "Short-circuited repeat-statements");
    ReportList(kWARN33, FStructures.EmptyWhile, "Short-circuited while-statements");
    ReportList(kWARN34, FStructures.EmptyExcept, "Empty except-block");
    ReportList(kWARN35, FStructures.EmptyFinally, "Empty finally-block");
    ReportList(kWARN36, FStructures.AnomalyInterfacedForward, "Forward directive in interface");
    ReportList(kWARN37, FStructures.AnomalyMissingParams, "Empty subprogram parameter list");
    ReportNamedList(kWARN38, FStructures.AmbiguousWithLoc, FStructures.AmbiguousWithObj,
                    "Ambiguous references in with-blocks");
    // The for loops are walked once per check, so all WARN40 issues come before the first WARN41
    // issue.
    LoopVariablesReadAfterLoops(kWARN40, true);
    LoopVariablesReadAfterLoops(kWARN41, false);
    LoopVariablesNotUsed();
    DuplicateLines();
    DuplicateHandledExceptions();
    EnumsMissingInCases();
}

void TCodeStructureRun::AmbiguousUnitReferences() {
    // Judged only after a full parse; a partial run reports nothing here.
    if (!FContext.FullParse() || !Selected(kSTWA2)) return;
    const TLocList& locs = FStructures.AmbiguousUnitRefLoc;
    for (int i = 0; i < locs.Count(); ++i) {
        // Three lists run in parallel, led by the locations. Each of the other two is tested for
        // its length on its own, so a missing units entry leaves the text ending after "Units: ".
        const auto at = static_cast<std::size_t>(i);
        std::string text = "Ambiguous unit references for ";
        text += ElementTextName(
            at < FStructures.AmbiguousUnitRefObj.size() ? FStructures.AmbiguousUnitRefObj[at] : nullptr);
        text += " Units: ";
        if (at < FStructures.AmbiguousUnitRefUnits.size()) text += FStructures.AmbiguousUnitRefUnits[at];
        Report(locs[i], kSTWA2, text);
    }
}

void TCodeStructureRun::LoopBadConditions() {
    if (!Selected(kSTWA7)) return;
    for (const auto& s : FStructures.ForStructures) {
        // The cheap tests come first: a loop without a known loop variable has no name to report,
        // and a silenced line needs no analysis.
        if (!s->LoopVariable() || Silenced(s->StartLoc(), kSTWA7)) continue;
        FLocs.Clear();
        // Only the yes or no answer counts. The locations collected in FLocs are not read; the
        // issue goes to the start of the loop.
        if (!STWA7_LoopVariablePossibleBadCondition(*s, &FLocs, nullptr)) continue;
        Report(s->StartLoc(), kSTWA7, ElementTextName(s->LoopVariable()) + " has possible bad condition");
    }
}

void TCodeStructureRun::LoopVariablesReadAfterLoops(const TStructureCheck& C, bool IsWARN40) {
    if (!Selected(C)) return;
    // Both texts begin with a space because they are joined directly to the variable's name,
    // unlike the texts for ReportNamedList, which adds the space itself.
    const std::string_view text = IsWARN40 ? " Local for-loop variables read after loop"
                                           : " Local for-loop variables possibly read after loop";
    for (const auto& s : FStructures.ForStructures) {
        const TAbsElement* v = s->LoopVariable();
        // The gate for partial runs applies to WARN40 only; WARN41 looks at the loop whatever the
        // variable's references are.
        if (!v || (IsWARN40 && !RefGatePasses(v)) || Silenced(s->StartLoc(), C)) continue;
        if (!WARN40_WARN41_LoopVariableRead(*s, FContext.CodeHandler(), FContext.CodePathsHandler(),
                                            IsWARN40))
            continue;
        Report(s->StartLoc(), C, ElementTextName(v) + std::string(text));
    }
}

void TCodeStructureRun::LoopVariablesNotUsed() {
    if (!Selected(kWARN42)) return;
    for (const auto& s : FStructures.ForStructures) {
        if (!s->LoopVariable() || Silenced(s->StartLoc(), kWARN42)) continue;
        if (!WARN42_LoopVariableNotUsedInLoop(*s)) continue;
        Report(s->StartLoc(), kWARN42,
               ElementTextName(s->LoopVariable()) + " For-loop variables not used in loop");
    }
}

void TCodeStructureRun::EmptyCaseLabels() {
    if (!Selected(kWARN28)) return;
    for (const auto& c : FStructures.CaseStructures) {
        // Cleared for every case structure, so that the labels of an earlier one are not reported
        // again. Silencing is left to Report, since each label is judged by its own line.
        FLocs.Clear();
        if (!WARN28_EmptyCaseLabels(*c, FLocs)) continue;
        for (const TLoc loc : FLocs)
            Report(loc, kWARN28, "Empty case labels");
    }
}

void TCodeStructureRun::DuplicateLines() {
    if (!Selected(kWARN47)) return;
    const TAnalysisGlobals* g = AnalysisGlobals();
    // One operand is a temporary, so the whole expression yields one, and binding it to the const
    // reference keeps it alive until the method ends.
    const IAutoStringList& entries = g ? g->DuplicateLines() : IAutoStringList();
    if (!entries || !entries->AnyItems()) return;
    const TRunQueries& run = RunQueries();
    for (std::int32_t i = 0; i < entries->Count(); ++i) {
        const std::string& entry = (*entries)[i];
        const std::int32_t module = EntryNumber(entry, 0);
        const std::int32_t line = EntryNumber(entry, 1);
        // An entry that cannot be read keeps this default location and still goes on to Report.
        TLoc loc;
        if (module != -1 && line != -1) {
            const auto m = static_cast<TModuleIndex>(module);
            loc = BuildLoc(m, run.RealToExpandedLine(line, m));
        }
        Report(loc, kWARN47, "Duplicate lines");
    }
}

void TCodeStructureRun::DuplicateHandledExceptions() {
    if (!Selected(kWARN48)) return;
    for (const auto& t : FStructures.TryStructures) {
        FLocs.Clear();
        // The list is read only when the check answers true. One try structure can give several
        // issues, one per location collected.
        if (!WARN48_DuplicateHandledException(*t, FLocs)) continue;
        for (const TLoc loc : FLocs)
            Report(loc, kWARN48, "Duplicate class types in except-block");
    }
}

void TCodeStructureRun::EnumsMissingInCases() {
    if (!Selected(kWARN57)) return;
    for (const auto& c : FStructures.CaseStructures) {
        FLocs.Clear();
        // Both lists are cleared together because they are paired by index: the constant at index
        // 2 belongs to the location at index 2. A leftover in either would put wrong names in the
        // texts.
        FObjs.clear();
        if (!WARN57_EnumMissingInCase(*c, &FLocs, &FObjs)) continue;
        for (int i = 0; i < FLocs.Count(); ++i) {
            const auto at = static_cast<std::size_t>(i);
            Report(FLocs[i], kWARN57,
                   "Enumerated constant missing in case structure (" +
                       ElementTextName(at < FObjs.size() ? FObjs[at] : nullptr) + ")");
        }
    }
}

} // namespace

void CodeStructurePass(TReportContext& Context, TReportIndexes& /*Indexes*/) {
    // The run object is a temporary that lives until Run returns, so its scratch lists start empty
    // in every pass.
    TCodeStructureRun(Context, Context.Structures()).Run();
}

} // namespace rux
