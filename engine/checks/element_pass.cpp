/*
 * Turns the check table into one plan per exact element class, once, in the constructor, and then
 * sends each element of a list through the plan of its class. Options, category switches and the
 * full-parse answer are settled while planning, so the loop over elements asks only what depends
 * on the element: suppression, the remaining gate and the predicate. Predicates leave their
 * findings in lists and fields that the steps share, so each finding is reported before the next
 * step resets them. The check's site then decides which element or location gets the issue and how
 * its text is built.
 */
#include "engine/checks/element_pass.h"

#include <charconv>
#include <optional>

#include "engine/checks/element_check_timing.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/type_kinds.h"
#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/id_list.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/services/run_queries.h"
#include "foundation/platform/windows_path.h"

namespace rux {

namespace {

// The field of an OPTI9 entry as a number; -1 when it is none.
std::int32_t NumberField(std::string_view Field) {
    // Stays -1 when the field is empty or overflows. The whole field must be digits: "12x" parses
    // as 12 but stops before the end, so it gives -1 too.
    std::int32_t n = -1;
    const auto [end, error] = std::from_chars(Field.data(), Field.data() + Field.size(), n);
    return error == std::errc() && end == Field.data() + Field.size() ? n : -1;
}

// The Index-th field (0-based) of a ";"-separated text; empty when there are fewer fields.
std::string_view SemicolonField(std::string_view Text, int Index) {
    // For "A;B;C" and Index 1 the loop cuts "A;" and leaves "B;C", from which "B" is returned.
    for (int i = 0; i < Index; ++i) {
        const std::size_t p = Text.find(';');
        if (p == std::string_view::npos) return {};
        Text.remove_prefix(p + 1);
    }
    // In the last field no semicolon is found, and substr with npos then returns all that is left.
    return Text.substr(0, Text.find(';'));
}

// What is left of a check's gate once the run's full-parse answer is known: cgNone when it always passes,
// nothing when it never does.
std::optional<TCheckGate> GateOfRun(TCheckGate Gate, bool FullParse) {
    using enum TCheckGate;
    // Example: cgRef becomes cgNone in a full parse and stays cgRef in a partial one, where the
    // references of each element still have to be looked at.
    switch (Gate) {
    case cgNone:
    case cgPrefix: // the pass leaves out a check whose prefix option is empty
        return cgNone;
    case cgRef:
    case cgInterfacedRef:
    case cgInterfaced:
        return FullParse ? cgNone : Gate;
    case cgFullParse:
        if (!FullParse) return std::nullopt;
        return cgNone;
    // Half of these gates is settled by the run; the gate itself is kept because the other half,
    // interfaced or unknown parameter, differs from element to element.
    case cgFullParseInterfaced:
    case cgFullParseRef:
        if (!FullParse) return std::nullopt;
        return Gate;
    }
    return Gate;
}

} // namespace

TElementPass::TElementPass(TReportContext& Context, TReportIndexes& Indexes, TLocList* RunWideLocs,
                           std::vector<const TAbsElement*>* RunWideObjs)
    : FContext(Context), FIndexes(Indexes), FRunWideLocs(RunWideLocs), FRunWideObjs(RunWideObjs) {
    const TRuxAnalyzerOptions& options = Context.Options();
    FFullParse = Context.FullParse();
    // Without the option no declaration is suppressed, and the gates need not ask.
    FSuppressedLines = options.SuppressedLines;
    // Filled before the plans are built, because the steps hold views into these texts; they must
    // not change while the plans are in use.
    FPrefixes[0] = RuxTextUtf8(options.PrefixCONV24);
    FPrefixes[1] = RuxTextUtf8(options.PrefixCONV25);
    FPrefixes[2] = RuxTextUtf8(options.PrefixCONV26);
    FPrefixes[3] = RuxTextUtf8(options.PrefixCONV27);
    const std::span<const TElementCheck> groups[] = {AlertElementChecks(), ReductionElementChecks(),
                                                     OptimizationElementChecks(), ConventionElementChecks()};
    for (int c = 0; c < kTElementClassCount; ++c) {
        const auto cls = static_cast<TElementClass>(c);
        for (const std::span<const TElementCheck> group : groups) {
            // The prefix of the first row stands for the whole group, so a group must not mix
            // categories. An empty group has no first row and is left out before it is asked.
            if (group.empty() || !CategoryEnabled(options, group.front().Check.Prefix)) continue;
            // A field or property instance stands for a member reached through one variable: it carries
            // the member's name and scope but declares nothing, so the naming conventions do not judge it.
            if (group.front().Check.Prefix == TCheckPrefix::cpCONV &&
                (cls == TElementClass::ecPascalFieldInstance ||
                 cls == TElementClass::ecPascalPropertyInstance))
                continue;
            for (const TElementCheck& check : group) {
                // A check lands in the plan of each class whose bit it has set, so running an
                // element needs no class test any more.
                if ((check.Classes & ClassBit(cls)) == 0 || !SectionEnabled(options, check.Check)) continue;
                const bool prefixed = check.Gate == TCheckGate::cgPrefix;
                // The numbers 24 to 27 map to the indexes 0 to 3, so CONV26 reads FPrefixes[2]. A
                // row with the cgPrefix gate and a number outside that range would index past the
                // array.
                if (prefixed && FPrefixes[check.Check.Number - 24].empty()) continue;
                const std::optional<TCheckGate> gate = GateOfRun(check.Gate, FFullParse);
                if (!gate) continue;
                // Appending keeps the order of the groups and of their rows, which is thus the
                // order in which issues are reported. A run-wide check is guarded even with no
                // gate left, since StepAdmits is what empties its lists.
                FPlans[c].push_back(
                    {.Predicate = check.Predicate,
                     .Check = &check,
                     .Prefix =
                         prefixed ? std::string_view(FPrefixes[check.Check.Number - 24]) : std::string_view(),
                     .Gate = *gate,
                     .Guarded = *gate != TCheckGate::cgNone || check.Site == TCheckSite::csRunWideLocations});
            }
        }
    }
}

// Two filters that hold for all checks of the element: suppression of the whole declaration, and
// the restriction to one file when such a path is set.
bool TElementPass::ElementReported(const TAbsElement* E) {
    if (FSuppressedLines && FContext.IsDeclSuppressed(E)) return false;
    const std::string& only = FContext.OnlyReportedPath();
    if (only.empty()) return true;
    const TModuleIndex module = E->ModuleIndex();
    // The false put in here is only a placeholder. The file path is looked up and compared the
    // first time a module is met, and later elements of that module reuse the answer.
    auto [it, made] = FModuleReported.try_emplace(module, false);
    if (made) it->second = SamePathText(RunQueries().LocFilePath(BuildLoc(module, 0)), only);
    return it->second;
}

// Builds the name on the first request and keeps it for the same element, so several findings of
// one element share the work. The reference returned holds only until another element is asked
// for.
const std::string& TCheckName::Of(const TAbsElement* E) {
    if (FElement != E) {
        FText = ElementTextName(E);
        FElement = E;
    }
    return FText;
}

void TElementPass::Run(const TIdList& List) {
    const std::int32_t n = List.NumItems();
    for (std::int32_t i = 0; i < n; ++i) {
        // Asked between elements, so an element that has been started gets its whole plan.
        if (FContext.Cancelled()) return;
        TAbsElement* e = List.GetListValue(i);
        if (!e || !ElementReported(e)) continue;
        // The time measured covers gates, predicates and reporting, but not the filter above;
        // elements it rejects are never passed to the timer.
        if (TElementCheckTimer* timer = ElementCheckTimer()) {
            const auto start = std::chrono::steady_clock::now();
            CheckElement(e);
            timer->ElementChecked(e, std::chrono::steady_clock::now() - start);
            continue;
        }
        CheckElement(e);
    }
}

// Keeps the answer for the last element asked, because several steps of one plan can need it and
// each scan walks the reference list. An element that is not a base element, or has no list,
// counts as having no such reference.
bool TElementPass::HasUnknownParamRef(const TAbsElement* E) {
    if (FUnknownParamElement != E) {
        FUnknownParamElement = E;
        FUnknownParam = false;
        if (E->IsAbsBaseElementType())
            if (const TRefList* refs = static_cast<const TAbsBaseElement*>(E)->RefsOrNil())
                for (const TRef& r : *refs)
                    if (r.IsUnkParam()) {
                        FUnknownParam = true;
                        break;
                    }
    }
    return FUnknownParam;
}

// The gates that GateOfRun settles completely do not arrive here from a plan; their cases keep the
// function correct for every gate value.
bool TElementPass::GatePasses(TCheckGate Gate, const TAbsElement* E) {
    const bool full = FFullParse;
    switch (Gate) {
    case TCheckGate::cgNone:
    case TCheckGate::cgPrefix:
        return true;
    case TCheckGate::cgRef:
        return full || !HasUnknownParamRef(E);
    case TCheckGate::cgInterfacedRef:
        // The interfaced test comes first because it is cheap and can spare the scan of the
        // references.
        return full || (!E->IsInterfaced() && !HasUnknownParamRef(E));
    case TCheckGate::cgInterfaced:
        return full || !E->IsInterfaced();
    case TCheckGate::cgFullParseInterfaced:
        return full && E->IsInterfaced();
    case TCheckGate::cgFullParse:
        return full;
    case TCheckGate::cgFullParseRef:
        return full && !HasUnknownParamRef(E);
    }
    return false;
}

// Inlined into CheckElement, its only caller.
inline bool TElementPass::StepAdmits(const TPlanStep& Step, const TAbsElement* E) {
    const TElementCheck& check = *Step.Check;
    // Narrower than the test in ElementReported: here the declaration may be suppressed for just
    // this category and number while its other checks still run.
    if (FSuppressedLines &&
        FContext.IsDeclSuppressedForSection(E, SuppressionReport(check.Check.Prefix), check.Check.Number))
        return false;
    if (Step.Gate != TCheckGate::cgNone && !GatePasses(Step.Gate, E)) return false;
    // The run-wide lists belong to the caller and can be absent, in which case the step is
    // skipped. They are emptied last, once nothing else can reject the step, so the predicate
    // starts with empty lists.
    if (check.Site == TCheckSite::csRunWideLocations) {
        if (!FRunWideLocs || !FRunWideObjs) return false;
        FRunWideLocs->Clear();
        FRunWideObjs->clear();
    }
    return true;
}

void TElementPass::CheckElement(TAbsElement* E) {
    const std::vector<TPlanStep>& plan = FPlans[static_cast<int>(E->ElementClass())];
    if (plan.empty()) return;
    // The name of the previous element is not this one's, even if this one lies at its address.
    FName = TCheckName();
    // One call serves every check of the element: what a predicate returns in it is reset before the next.
    TCheckCall call{.E = E,
                    .Context = FContext,
                    .Indexes = FIndexes,
                    .Locs = FLocs,
                    .Entries = FEntries,
                    .RunWideLocs = FRunWideLocs,
                    .RunWideObjs = FRunWideObjs,
                    .First = nullptr,
                    .Second = nullptr,
                    .Prefix = {},
                    .NameCache = &FName};
    // Most steps of most plans are neither guarded nor suppressed: the loop asks one flag for them.
    const bool eachStepAsks = FSuppressedLines;
    for (const TPlanStep& step : plan) {
        // Without suppression an unguarded step goes straight to its predicate; with it, every
        // step has to ask StepAdmits.
        if ((step.Guarded || eachStepAsks) && !StepAdmits(step, E)) continue;
        call.First = nullptr;
        call.Second = nullptr;
        call.Prefix = step.Prefix;
        // Clearing a list gives back its storage: only a list that holds something is cleared.
        if (FLocs.AnyItems()) FLocs.Clear();
        if (!FEntries.empty()) FEntries.clear();
        // Reporting has to happen inside the loop, as the next step wipes the locations, entries
        // and returned elements.
        if (step.Predicate(call)) Report(*step.Check, call);
    }
}

// For issues that land on an element other than the one being judged. The tests made so far
// concerned the judged element, so the target has to pass the file filter and both suppression
// tests itself. A nil target reports nothing.
void TElementPass::ReportRetargeted(const TElementCheck& Check, const TAbsElement* Target,
                                    std::string_view Text) {
    if (!Target || !ElementReported(Target)) return;
    if (FSuppressedLines && FContext.IsDeclSuppressedForSection(Target, SuppressionReport(Check.Check.Prefix),
                                                                Check.Check.Number))
        return;
    FContext.ReportElementIssue(Target, CheckCodeText(Check.Check), Check.Help,
                                IssueCategory(Check.Check.Prefix), Text);
}

void TElementPass::ReportLocations(const TElementCheck& Check, const TLocList& Locs, const TCheckCall& Call,
                                   const std::string& Name) {
    const TDgxReport report = SuppressionReport(Check.Check.Prefix);
    const std::string code = CheckCodeText(Check.Check);
    const std::uint8_t category = IssueCategory(Check.Check.Prefix);
    // A predicate that gives one entry per location adds it to the text of that location's issue.
    const bool details = !Call.Entries.empty() && static_cast<int>(Call.Entries.size()) == Locs.Count();
    // With three locations and three entries, entry i is added to the issue of location i; with
    // three and two, no entry text is used.
    for (int i = 0; i < Locs.Count(); ++i) {
        const TLoc loc = Locs[i];
        // Only this location is skipped. The index still moves on, which keeps the later entries
        // paired with their locations.
        if (RunQueries().LineSilencedForSection(loc, report, Check.Check.Number)) continue;
        std::string text(Check.Text);
        if (Check.Site != TCheckSite::csLocationsFixedText) {
            text += Name;
            text += ')';
            if (details) {
                // Entry details take precedence over the direction of a size mismatch, so an issue
                // never carries both.
                text += ' ';
                text += Call.Entries[static_cast<std::size_t>(i)].Text;
            } else if (Check.Site == TCheckSite::csSizeMismatch) {
                // The judged element is taken as the side passed: if its type is an integer of up
                // to 32 bits, the text says 32 to 64, otherwise 64 to 32.
                text += HasIntUpTo32Type(Call.E) ? " [32-bits passed to 64-bits]"
                                                 : " [64-bits passed to 32-bits]";
            }
        }
        FContext.ReportLocationIssue(loc, code, Check.Help, category, text);
    }
}

void TElementPass::ReportInlineEntries(const TElementCheck& Check, const std::vector<TCheckEntry>& Entries) {
    const TDgxReport report = SuppressionReport(Check.Check.Prefix);
    for (const TCheckEntry& entry : Entries) {
        const std::string_view fields = entry.Text;
        std::string text(SemicolonField(fields, 0));
        text += " not inlined when called from ";
        text += SemicolonField(fields, 1);
        text += '(';
        text += SemicolonField(fields, 3);
        text += ')';
        const std::int32_t module = NumberField(SemicolonField(fields, 4));
        const std::int32_t line = NumberField(SemicolonField(fields, 5));
        // If either number is missing or malformed, the issue goes on with a default location
        // instead of being dropped.
        const TLoc loc = module == -1 || line == -1 ? TLoc() : BuildLoc(module, line);
        if (RunQueries().LineSilencedForSection(loc, report, Check.Check.Number)) continue;
        FContext.ReportLocationIssue(loc, CheckCodeText(Check.Check), Check.Help,
                                     IssueCategory(Check.Check.Prefix), text);
    }
}

void TElementPass::Report(const TElementCheck& Check, TCheckCall& Call) {
    const TAbsElement* e = Call.E;
    switch (Check.Site) {
    case TCheckSite::csElement:
        // Needs no further suppression test, because Run and StepAdmits have already asked for
        // this very element.
        FContext.ReportElementIssue(e, CheckCodeText(Check.Check), Check.Help,
                                    IssueCategory(Check.Check.Prefix), Check.Text);
        return;
    case TCheckSite::csLocations:
    case TCheckSite::csLocationsFixedText:
    case TCheckSite::csSizeMismatch:
        ReportLocations(Check, FLocs, Call, Call.Name());
        return;
    case TCheckSite::csRunWideLocations:
        if (FRunWideLocs) ReportLocations(Check, *FRunWideLocs, Call, Call.Name());
        return;
    case TCheckSite::csEntries:
        for (const TCheckEntry& entry : FEntries) {
            // The entry names the abstract method ("TBase.Run;TBase"): the issue keeps the method, so
            // that two abstract methods of one class give two different lines.
            const std::string_view shown = std::string_view(entry.Text).substr(0, entry.Text.find(';'));
            std::string text(Check.Text);
            text += shown;
            text += ')';
            ReportRetargeted(Check, entry.Object, text);
        }
        return;
    case TCheckSite::csOwnerOnce: {
        TAbsSubprog* owner =
            e->IsAbsBaseElementType() ? static_cast<const TAbsBaseElement*>(e)->SubProgOwner() : nullptr;
        // The flag sits on the subprogram, not in the pass, so later elements of the same owner
        // stop here.
        if (!owner || owner->Flag1()) return;
        // Set before reporting, so an owner whose issue is suppressed is not tried again for its
        // other elements either.
        owner->SetFlag1(true);
        ReportRetargeted(Check, owner, Check.Text);
        return;
    }
    case TCheckSite::csInlineEntries:
        ReportInlineEntries(Check, FEntries);
        return;
    case TCheckSite::csReturnedElement:
        ReportRetargeted(Check, Call.First, Check.Text);
        return;
    case TCheckSite::csReturnedMethods:
        // Either method may be nil, for instance when only one has a finding; ReportRetargeted
        // then skips it and the other is still reported.
        ReportRetargeted(Check, Call.First, Check.Text);
        ReportRetargeted(Check, Call.Second, Check.Text);
        return;
    }
}

} // namespace rux
