/*
 * Connects the IDE's commands to the analysis runner. The constructor loads the options, builds
 * the actions and hangs the submenu and toolbar on them; update handlers then derive the state of
 * the analysis, Stop and Options commands from FBusy, the analysis ones also from the current
 * project. StartAnalysis checks options and project, sets FBusy and hands a copy of the options to
 * FRunner; AnalysisReady clears FBusy and keeps the issue count for the next run on the same path.
 * A newly found version waits in FNewVersion until one of these points shows it.
 */
#include "plugin/rux_wizard.h"

#include <exception>

#include "foundation/ascii_case.h"
#include "foundation/product_version.h"
#include "plugin/about_box.h"
#include "plugin/custom_message.h"
#include "plugin/help_utils.h"
#include "plugin/otapi_utils.h"
#include "plugin/short_cut.h"
#include "plugin/version_notice.h"

namespace rux {

namespace {

// The part after the last slash or backslash: "C:\src\Main.pas" gives "Main.pas". A path with
// neither comes back whole, and one that ends in a separator gives an empty text.
std::string FileNameOnly(std::string_view Path) {
    const std::size_t folderEnd = Path.find_last_of("\\/");
    return std::string(folderEnd == std::string_view::npos ? Path : Path.substr(folderEnd + 1));
}

std::unique_ptr<TAction> NewAction(std::string Name, std::string Caption, std::string Category,
                                   std::string Hint, int ImageIndex) {
    auto action = std::make_unique<TAction>();
    action->Name = std::move(Name);
    action->Caption = std::move(Caption);
    action->Category = std::move(Category);
    action->Hint = std::move(Hint);
    action->ImageIndex = ImageIndex;
    return action;
}

// An empty path means that the IDE names no options file; the handler is then built from the build
// alone.
IRuxOptionsHandler MakeOptionsHandler(TIdeServices& Ide, const TIdeBuild& Build) {
    const std::string path = Ide.OptionsFilePath();
    return path.empty() ? std::make_shared<TRuxOptionsHandler>(Build)
                        : std::make_shared<TRuxOptionsHandler>(Build, path);
}

} // namespace

TRuxWizard::TRuxWizard(TIdeServices& Ide, const TIdeBuild& Build, TWizardDialogs Dialogs,
                       TAnalyzerSettings Settings)
    : FIde(Ide), FBuild(Build), FDialogs(std::move(Dialogs)) {
    // The handler comes first because CreateActions reads the shortcuts from it and CreateToolbar
    // reads ShowToolbar. Menus and toolbar dereference the actions, so CreateActions must precede
    // both.
    FOptionsHandler = MakeOptionsHandler(FIde, FBuild);
    FLastNumIssues = -1;
    CreateActions();
    CreateMenus();
    CreateToolbar();
    // PluginFolder has to be read before Settings is moved into the runner below.
    SetHelpFilePath(HelpFolderOf(Settings.PluginFolder));
    if (FOptionsHandler->GetOptions().InformNewVersions && FDialogs.StartVersionCheck)
        FVersionCheck = FDialogs.StartVersionCheck(*this);
    FRunner = std::make_unique<TRuxAnalyzer>(FIde, FBuild, std::move(Settings));
    // The callback holds a bare pointer to this wizard, so the runner must not outlive it.
    FRunner->CallbackOnReady = [this](TRuxAnalyzer& Sender) { AnalysisReady(Sender); };
}

TRuxWizard::~TRuxWizard() {
    // The order matters: the check reports to NewVersionFound and the runner to AnalysisReady, and
    // both can reach the options handler through TellNewVersion, so the handler goes last.
    FVersionCheck.reset();
    FRunner.reset();
    FOptionsHandler.reset();
}

void TRuxWizard::CreateActions() {
    TImageList images;
    // A bitmap's position here is the ImageIndex that the actions below use: RUX16 is 0, RUXSTOP
    // 4, RUXABOUT 6, RUXHELP 7. Inserting one anywhere but at the end shifts the icons after it.
    images.Bitmaps = {"RUX16",   "RUXANALYZE", "RUXANALYZE2", "RUXANALYZE3",
                      "RUXSTOP", "RUXOPTIONS", "RUXABOUT",    "RUXHELP"};
    RegisterImageList(FIde, images);

    const TRuxOptions options = FOptionsHandler->GetOptions();
    // A null member pointer leaves that handler unset, as for the root action's OnExecute. The
    // stored lambdas copy the member pointer and this, so they do not depend on bind, which ends
    // with the method.
    const auto bind = [this](TAction& Action, void (TRuxWizard::*Execute)(TAction&),
                             void (TRuxWizard::*Update)(TAction&)) {
        if (Execute) Action.OnExecute = [this, Execute](TAction& Sender) { (this->*Execute)(Sender); };
        if (Update) Action.OnUpdate = [this, Update](TAction& Sender) { (this->*Update)(Sender); };
    };
    FRootAction = NewAction("RuleguardAction", "Ruleguard", "", "", 0);
    bind(*FRootAction, nullptr, &TRuxWizard::RootActionUpdate);
    FAnalyzeProjectAction =
        NewAction("RuleguardRunAction", "Analyze project", "Ruleguard", "Analyze project with Ruleguard", 1);
    bind(*FAnalyzeProjectAction, &TRuxWizard::AnalyzeProjectExecute, &TRuxWizard::AnalyzeProjectUpdate);
    FAnalyzeProjectAction->ShortCut = TextToShortCut(options.ShortCutAnalyzeProject);
    FAnalyzeModuleAction = NewAction("RuleguardRunModuleAction", "Analyze module", "Ruleguard",
                                     "Analyze current module with Ruleguard", 2);
    bind(*FAnalyzeModuleAction, &TRuxWizard::AnalyzeModuleExecute, &TRuxWizard::AnalyzeModuleUpdate);
    FAnalyzeModuleAction->ShortCut = TextToShortCut(options.ShortCutAnalyzeModule);
    FQuickAnalysisAction = NewAction("RuleguardRunModuleQuickAction", "Quick analysis of module", "Ruleguard",
                                     "Quick analysis of current module with Ruleguard", 3);
    bind(*FQuickAnalysisAction, &TRuxWizard::QuickAnalysisExecute, &TRuxWizard::QuickAnalysisUpdate);
    FQuickAnalysisAction->ShortCut = TextToShortCut(options.ShortCutQuickAnalysis);
    FStopAction = NewAction("RuleguardStopAction", "Stop analysis", "Ruleguard", "Stop analysis", 4);
    bind(*FStopAction, &TRuxWizard::StopExecute, &TRuxWizard::StopUpdate);
    FStopAction->ShortCut = TextToShortCut(options.ShortCutStop);
    FOptionsAction = NewAction("RuleguardOptionsAction", "Options", "Ruleguard", "Options for Ruleguard", 5);
    bind(*FOptionsAction, &TRuxWizard::OptionsExecute, &TRuxWizard::OptionsUpdate);
    FHelpAction = NewAction("RuleguardHelpAction", "Ruleguard Help", "Ruleguard", "Help for Ruleguard", 7);
    bind(*FHelpAction, &TRuxWizard::HelpExecute, nullptr);
    FAboutAction = NewAction("RuleguardAboutAction", "About Ruleguard", "Ruleguard", "About Ruleguard", 6);
    bind(*FAboutAction, &TRuxWizard::AboutExecute, nullptr);
}

void TRuxWizard::CreateMenus() {
    try {
        // Without a main menu or a root item there is nothing to hang the commands on, and the
        // wizard carries on without a submenu.
        if (FIde.MainMenu() == nullptr) return;
        if (CreateRootMenu(FIde, *FRootAction, "Ruleguard") == nullptr) return;
        constexpr std::string_view parent = "RuleguardMenu";
        CreateMenuItem(FIde, *FAnalyzeProjectAction, "RuleguardRun", parent);
        CreateMenuItem(FIde, *FAnalyzeModuleAction, "RuleguardRunModule", parent);
        CreateMenuItem(FIde, *FQuickAnalysisAction, "RuleguardRunModuleQuick", parent);
        CreateMenuItem(FIde, *FStopAction, "RuleguardStop", parent);
        CreateSeparator(FIde, "RuleguardLine1", parent);
        CreateMenuItem(FIde, *FOptionsAction, "RuleguardOptions", parent);
        CreateSeparator(FIde, "RuleguardLine2", parent);
        CreateMenuItem(FIde, *FHelpAction, "RuleguardHelp", parent);
        CreateMenuItem(FIde, *FAboutAction, "RuleguardAbout", parent);
    } catch (...) {
        // The actions, their shortcuts and the toolbar work without the submenu.
    }
}

void TRuxWizard::CreateToolbar() {
    // ShowToolbar is read once, during construction; OptionsExecute does not come back here.
    if (!FOptionsHandler->GetOptions().ShowToolbar) return;
    TToolBar* toolbar = CreateIdeToolbar(FIde, "Ruleguard", "Ruleguard", "DebugToolBar");
    if (toolbar == nullptr) return;
    const struct {
        std::string_view Name;
        TAction* Action;
    } buttons[] = {
        {"BtnRuleguardRun", FAnalyzeProjectAction.get()},
        {"BtnRuleguardRunModule", FAnalyzeModuleAction.get()},
        {"BtnRuleguardRunModuleQuick", FQuickAnalysisAction.get()},
        {"BtnRuleguardStop", FStopAction.get()},
        {"BtnRuleguardOptions", FOptionsAction.get()},
        {"BtnRuleguardHelp", FHelpAction.get()},
        {"BtnRuleguardAbout", FAboutAction.get()},
    };
    for (const auto& b : buttons)
        AddToolbarButton(FIde, "Ruleguard", b.Name, *b.Action, false);
    toolbar->Visible = true;
}

TRuxOptions TRuxWizard::RunOptions() const {
    TRuxOptions options = FOptionsHandler->GetOptions();
    // Works on the local copy, so the session's changes apply to this run and do not enter the
    // handler's options.
    FIde.SessionOptions(options);
    return options;
}

void TRuxWizard::TellNewVersion() {
    // The version waiting is recorded as told only now, when the user sees it.
    const std::string newVersion = FNewVersion.TakeForNotice(*FOptionsHandler);
    if (!newVersion.empty()) ShowNewVersionNotice(FIde, newVersion);
}

void TRuxWizard::StartAnalysis(bool ModuleOnly, bool Quick) {
    // Comes before the refusals, so a waiting notice appears even when no analysis starts.
    TellNewVersion();
    const TRuxOptions options = RunOptions();
    if (!AnyRunnableItems(options)) {
        ShowWarningBox(FIde, kNoActiveReportItemsText);
        return;
    }
    if (!IsDelphiProject(FIde)) {
        ShowWarningBox(FIde, kNotADelphiProjectText);
        return;
    }
    // Stays empty when a project run finds no current project.
    std::string path;
    if (ModuleOnly) {
        path = CurrentModuleFileName(FIde);
    } else if (const std::optional<TIdeProject> project = CurrentProject(FIde)) {
        path = project->FileName;
    }
    // The earlier count is passed on only for the same target. After a run on Main.pas with 12
    // issues, a run on MAIN.PAS passes 12 to the runner, while one on Other.pas passes -1. Only
    // the last path is kept, so a return to Main.pas after that starts at -1 again.
    if (!SameTextAscii(path, FLastPath)) FLastNumIssues = -1;
    FLastPath = path;

    // Set at once instead of waiting for the next update pass; FBusy makes the update handlers
    // give the same answers during the run. AnalysisReady does not enable the start commands
    // again: their update handlers do, once FBusy is false.
    FAnalyzeProjectAction->Enabled = false;
    FAnalyzeModuleAction->Enabled = false;
    FQuickAnalysisAction->Enabled = false;
    FOptionsAction->Enabled = false;
    FStopAction->Enabled = true;
    FBusy = true;

    // The runner's inputs and the busy state are complete before Run, so nothing written
    // afterwards can undo what AnalysisReady sets.
    FRunner->CurrentModuleOnly = ModuleOnly;
    FRunner->LastNumIssues = FLastNumIssues;
    FRunner->Options = options;
    FRunner->QuickAnalysis = Quick;
    FRunner->Run();
}

void TRuxWizard::AnalysisReady(TRuxAnalyzer& Sender) {
    FBusy = false;
    FStopAction->Enabled = false;
    FLastNumIssues = Sender.NumIssues();
    // Stays true from the first finished run on, which is why NewVersionFound also tests FBusy to
    // rule out a later run.
    FRunEnded = true;
    // Such an IDE has no next start at which the notice could appear.
    if (FIde.EndsAfterOneAnalysis()) TellNewVersion();
}

void TRuxWizard::NewVersionFound(const std::string& Version) {
    FNewVersion.Found(Version, FOptionsHandler->GetOptions());
    // The hand-over of a check that answered while the run was ending may come after its end.
    if (FIde.EndsAfterOneAnalysis() && FRunEnded && !FBusy) TellNewVersion();
}

void TRuxWizard::AnalyzeProjectExecute(TAction&) {
    StartAnalysis(false, false);
}

void TRuxWizard::AnalyzeModuleExecute(TAction&) {
    StartAnalysis(true, false);
}

void TRuxWizard::QuickAnalysisExecute(TAction&) {
    StartAnalysis(true, true);
}

void TRuxWizard::StopExecute(TAction& Sender) {
    static_cast<void>(Sender);
    // Does not wait for AnalysisReady: from the next update pass Stop is disabled, Options is
    // enabled, and the analysis commands again depend on the project alone.
    FBusy = false;
    FStopAction->Enabled = false;
    FRunner->Stop();
}

void TRuxWizard::OptionsExecute(TAction&) {
    // Copies from both sides of the dialog, because the dialog stores its changes in the handler
    // itself.
    const TRuxOptions before = FOptionsHandler->GetOptions();
    if (!FDialogs.EditOptions || !FDialogs.EditOptions(FIde, *FOptionsHandler)) return;
    const TRuxOptions after = FOptionsHandler->GetOptions();
    const struct {
        const std::string& Before;
        const std::string& After;
        TAction& Action;
    } shortcuts[] = {
        {before.ShortCutAnalyzeProject, after.ShortCutAnalyzeProject, *FAnalyzeProjectAction},
        {before.ShortCutAnalyzeModule, after.ShortCutAnalyzeModule, *FAnalyzeModuleAction},
        {before.ShortCutQuickAnalysis, after.ShortCutQuickAnalysis, *FQuickAnalysisAction},
        {before.ShortCutStop, after.ShortCutStop, *FStopAction},
    };
    // Only a shortcut whose text changed is assigned, so a key given to the action by other means
    // survives an unrelated edit.
    for (const auto& s : shortcuts)
        if (s.Before != s.After) s.Action.ShortCut = TextToShortCut(s.After);
}

void TRuxWizard::HelpExecute(TAction&) {
    try {
        ShowHelpContents(FIde);
    } catch (const std::exception&) {
        ShowWarningBox(FIde, kCannotOpenHelpText);
    }
}

void TRuxWizard::AboutExecute(TAction&) {
    if (FDialogs.ShowAboutBox)
        FDialogs.ShowAboutBox(FIde, kProductName, kRuxProductVersion);
    else
        ShowInfoBox(FIde, std::string(kProductName) + "\r\nVersion " + std::string(kRuxProductVersion));
}

// Enabled even during a run, so that the submenu with its Stop command stays within reach.
void TRuxWizard::RootActionUpdate(TAction& Sender) {
    Sender.Enabled = true;
}

bool TRuxWizard::CanAnalyze() {
    return !FBusy && HasActiveProject(FIde) && IsDelphiProject(FIde);
}

bool TRuxWizard::CanAnalyzeModule() {
    // CanAnalyze is tested first, so the module's name is asked for only when a Delphi project is
    // active and no run is going.
    return CanAnalyze() && IsAnalyzableSourceFile(CurrentModuleFileName(FIde));
}

void TRuxWizard::AnalyzeProjectUpdate(TAction& Sender) {
    Sender.Enabled = CanAnalyze();
    if (!Sender.Enabled) {
        Sender.Caption = "Analyze project";
        return;
    }
    const TIdeProject project = CurrentProject(FIde).value_or(TIdeProject{});
    Sender.Caption = "Analyze project " + FileNameOnly(project.FileName);
    // With a build that reads the platform, Tool.dproj gives "Analyze project Tool.dproj (Win32,
    // Debug)"; otherwise the caption ends after the file name.
    if (FBuild.ReadsProjectPlatform)
        Sender.Caption += " (" + project.Platform + ", " + project.Configuration + ")";
}

void TRuxWizard::AnalyzeModuleUpdate(TAction& Sender) {
    Sender.Enabled = CanAnalyzeModule();
    // A disabled command falls back to the neutral "Analyze module", so it never names a file that
    // it would not analyze.
    Sender.Caption = "Analyze " + (Sender.Enabled ? FileNameOnly(CurrentModuleFileName(FIde)) : "module");
}

void TRuxWizard::QuickAnalysisUpdate(TAction& Sender) {
    Sender.Enabled = CanAnalyzeModule();
    Sender.Caption = "Quick analysis of " +
                     (Sender.Enabled ? FileNameOnly(CurrentModuleFileName(FIde)) : std::string("module"));
}

void TRuxWizard::StopUpdate(TAction& Sender) {
    Sender.Enabled = FBusy;
}

void TRuxWizard::OptionsUpdate(TAction& Sender) {
    Sender.Enabled = !FBusy;
}

} // namespace rux
