/*
 * Runs the form-control checks over the run's form objects and reports what they find. A run first
 * collects the objects into lists by role (forms, clickable controls, controls with accelerators,
 * labels with a focus control), because the checks look up partners and ancestors there. It then
 * visits the objects one by one, skipping those that are silenced or outside the one file to be
 * reported. Each check is also asked for separately, by its number, whether it is selected and not
 * silenced for the object.
 */
#include "engine/checks/form_control_pass.h"

#include <array>
#include <string>
#include <unordered_map>

#include "engine/checks/check_identity.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/form_control_checks.h"
#include "engine/checks/report_context.h"
#include "engine/checks/report_indexes.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/id_list.h"
#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/well_known_names.h"
#include "foundation/platform/windows_path.h"
#include "foundation/string_table.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

// Indexed by check number, so check 3 reads 2649. Entry 0 is only padding, since the checks are
// numbered 1 to 8; a ninth check needs a further entry here.
constexpr std::int32_t kHelpCOWA[9] = {0, 2647, 2648, 2649, 2650, 2651, 2652, 2653, 2654};

// The name keys of the class names that the collection of the pass tests by descent.
struct TControlClassKeys {
    std::array<std::int32_t, 4> Clickable;
    std::array<std::int32_t, 2> NotClickable;
    std::array<std::int32_t, 8> Accelerated;
    std::array<std::int32_t, 4> FocusLabel;

    TControlClassKeys() {
        const std::int32_t button = WellKnownNameKey(TWellKnownName::wnTButton);
        const std::int32_t buttonControl = WellKnownNameKey(TWellKnownName::wnTButtonControl);
        const std::int32_t speedButton = WellKnownNameKey(TWellKnownName::wnTSpeedButton);
        const std::int32_t menuItem = WellKnownNameKey(TWellKnownName::wnTMenuItem);
        const std::int32_t label = WellKnownNameKey(TWellKnownName::wnTLabel);
        const std::int32_t customLabel = InternName("TCustomLabel");
        const std::int32_t staticText = WellKnownNameKey(TWellKnownName::wnTStaticText);
        const std::int32_t customStaticText = WellKnownNameKey(TWellKnownName::wnTCustomStaticText);
        Clickable = {button, buttonControl, speedButton, menuItem};
        // In the VCL, check boxes and radio buttons descend from TButtonControl, so a test against
        // Clickable alone would take them in. Collect uses these keys to keep them out.
        NotClickable = {WellKnownNameKey(TWellKnownName::wnTCustomCheckBox),
                        WellKnownNameKey(TWellKnownName::wnTRadioButton)};
        Accelerated = {button,      buttonControl, speedButton,      label,
                       customLabel, staticText,    customStaticText, menuItem};
        FocusLabel = {label, customLabel, staticText, customStaticText};
    }
};

class TFormControlRun {
public:
    TFormControlRun(TReportContext& Context, const TIdList& List)
        : FContext(Context), FOptions(Context.Options()), FObjects(List.Items()) {}

    void Run();

private:
    bool Selected(int N) const {
        return SectionEnabled(FOptions, {TCheckPrefix::cpCOWA, static_cast<std::uint8_t>(N)});
    }
    // The check runs for the object: selected, and its declaration not silenced for it.
    bool Runs(const TDfmObject& D, int N) const {
        return Selected(N) && !FContext.IsDeclSuppressedForSection(&D, TDgxReport::prControlWarnings, N);
    }
    void Report(const TDfmObject& D, int N, std::string_view Text) {
        FContext.ReportElementIssue(&D, CheckCodeText({TCheckPrefix::cpCOWA, static_cast<std::uint8_t>(N)}),
                                    kHelpCOWA[N], 1, Text);
    }
    void Collect();
    bool InReportedModule(const TDfmObject& D);
    void Check(const TDfmObject& D);

    TReportContext& FContext;
    const TRuxAnalyzerOptions& FOptions;
    TFormObjectList FObjects;
    TFormObjectList FForms;
    TFormObjectList FClickables;
    TFormObjectList FAccelerated;
    TFormObjectList FFocusLabels;
    TDfmObjectList FFound;
    TDfmObjectList FFound2;
    std::unordered_map<TModuleIndex, bool> FModuleReported;
};

void TFormControlRun::Collect() {
    for (TDfmObject* o : FObjects.All())
        if (o->IsForm()) FForms.Add(o);
    const TControlClassKeys keys;
    for (TDfmObject* p : FObjects.All()) {
        if (FContext.IsDeclSuppressed(p)) continue;
        const TPascalType* t = p->DfmType();
        if (!t) continue;
        // An object silenced for a check is left out of that check's list too. For accelerators
        // this means that neither control of a reported pair is silenced, whereas overlaps and
        // shortcuts search FObjects and may name a silenced object as the other one.
        if (Runs(*p, 6) && TypeOrAncestorHasNameKey(t, keys.Clickable) &&
            !TypeOrAncestorHasNameKey(t, keys.NotClickable))
            FClickables.Add(p);
        if (Runs(*p, 3) && p->ShowAccelChar() && TypeOrAncestorHasNameKey(t, keys.Accelerated) &&
            TDfmObject::CaptionHasAccelerator(p->Caption()))
            FAccelerated.Add(p);
        if (Runs(*p, 4) && p->HasFocusControl() && TypeOrAncestorHasNameKey(t, keys.FocusLabel))
            FFocusLabels.Add(p);
    }
}

bool TFormControlRun::InReportedModule(const TDfmObject& D) {
    const std::string& only = FContext.OnlyReportedPath();
    if (only.empty()) return true;
    const TModuleIndex module = D.ModuleIndex();
    // The path is looked up and compared once per module: try_emplace adds a placeholder for a new
    // module, and only then is the real answer computed. For 200 controls of one form that is one
    // comparison.
    auto [it, made] = FModuleReported.try_emplace(module, false);
    if (made) it->second = SamePathText(RunQueries().LocFilePath(BuildLoc(module, 0)), only);
    return it->second;
}

void TFormControlRun::Check(const TDfmObject& D) {
    const TPascalType* t = D.DfmType();
    if (Runs(D, 1)) {
        // The checks only append, and the two lists are reused for every object, so without
        // clearing them the findings of earlier objects would be reported again.
        FFound.clear();
        FFound2.clear();
        COWA1_Overlapping(D, FObjects, FFound, FFound2);
        for (const TDfmObject* o : FFound2)
            Report(D, 1, "Controls that overlap visually " + ElementTextName(o));
    }
    if (Runs(D, 2) && t && t->IsLabelClass()) {
        // The caption is trimmed first, so "Name: " with a trailing blank still ends in a colon.
        // The test for empty must precede back(), which is undefined on an empty string.
        const std::string caption = Trim(D.Caption());
        if (!caption.empty() && caption.back() != ':')
            Report(D, 2, "Labels with Caption-property that does not end in \":\"");
    }
    if (Runs(D, 3)) {
        TDfmObject* x = nullptr;
        if (COWA3_ConflictingAccelerator(D, FAccelerated, x))
            Report(D, 3, "Conflicting accelerators with " + ElementTextName(x));
    }
    if (Runs(D, 4) && COWA4_FocusControlMissing(D, FForms, FFocusLabels))
        Report(D, 4, "Labels (or static texts) that have accelerators but FocusControl is not set");
    if (Runs(D, 5)) {
        FFound.clear();
        COWA5_ConflictingShortcuts(D, FObjects, FFound);
        for (const TDfmObject* p : FFound)
            Report(D, 5, "Conflicting shortcuts " + ElementTextName(p));
    }
    if (Runs(D, 6) && COWA6_OnClickUnassigned(D, FObjects, FForms, FClickables))
        Report(D, 6, "Buttons/menuitems with OnClick-event that is unassigned " + ElementTextName(&D));
    // A caption of "-" makes a menu item a separator line in the VCL, which has no help of its
    // own.
    if (Runs(D, 7) && t && t->IsMenuItemClass() && D.HelpContext() == 0 && D.Caption() != "-")
        Report(D, 7, "Menu items that have HelpContext=0 " + ElementTextName(&D));
    // With ParentShowHint set, the VCL takes the setting from the parent, so ShowHint on the
    // control alone does not decide.
    if (Runs(D, 8) && D.HasHint() && !D.ShowHint() && !D.ParentShowHint())
        Report(D, 8, "Hint is not activated " + ElementTextName(&D));
}

void TFormControlRun::Run() {
    // The lists must be complete before the first check, since a control may depend on a form that
    // comes later in the list. For the same reason the file filter below applies only to the
    // object being judged, not to its partners or ancestors.
    Collect();
    for (const TDfmObject* d : FObjects.All()) {
        // Cancelling is noticed between objects; what was reported up to then is not taken back.
        if (FContext.Cancelled()) return;
        if (FContext.IsDeclSuppressed(d) || !InReportedModule(*d)) continue;
        Check(*d);
    }
}

} // namespace

void FormControlPass(TReportContext& Context, TReportIndexes& Indexes) {
    const TIdList* list = Indexes.AllIds().DfmObjectsList.get();
    // The list may be missing, and the run takes it by reference, so this test must stay ahead of
    // the dereference.
    if (!Context.Options().AlertsEnabled || !list) return;
    TFormControlRun(Context, *list).Run();
}

} // namespace rux
