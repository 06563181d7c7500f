// TRuxWizard (unit Torvane.Ruleguard.Main): the plug-in's wizard, which the IDE holds from registration
// until it closes. It owns the options handler, the eight commands with their submenu in the Tools menu
// and their toolbar, and the analysis runner; the commands' handlers run on it, on the IDE's main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "plugin/ide_actions.h"
#include "plugin/ide_builds.h"
#include "plugin/ide_services.h"
#include "plugin/ide_wizard.h"
#include "plugin/options_handler.h"
#include "plugin/pending_version_notice.h"
#include "plugin/rux_analyzer.h"

namespace rux {

class TRuxWizard;

// The parts of the wizard that dialogs and the version check supply. An empty EditOptions is a dialog
// that the user always cancels; an empty ShowAboutBox shows the product and version in an information
// box; an empty StartVersionCheck starts none.
struct TWizardDialogs {
    // True when the user left the dialog with OK, after it has stored the options.
    std::function<bool(TIdeServices& Ide, TRuxOptionsHandler& Handler)> EditOptions;
    std::function<void(TIdeServices& Ide, std::string_view Product, std::string_view Version)> ShowAboutBox;
    // Starts the online check in a thread of its own; its result reaches NewVersionFound on the main
    // thread. The wizard holds what it returns (the check, or null) and releases it first when it is
    // destroyed, so that releasing it ends the check and no result reaches a wizard that is gone.
    std::function<std::shared_ptr<void>(TRuxWizard& Wizard)> StartVersionCheck;
};

inline constexpr std::string_view kNoActiveReportItemsText =
    "There are no active report items. Please check your options.";
inline constexpr std::string_view kNotADelphiProjectText = "This is not a Delphi project!";

class TRuxWizard : public IOTAWizard {
public:
    // Reads the options (the file that the IDE names, else the build's own), creates the actions, the
    // submenu and, when the options ask for it, the toolbar, sets the help file's path and creates the
    // analysis runner.
    TRuxWizard(TIdeServices& Ide, const TIdeBuild& Build, TWizardDialogs Dialogs = {},
               TAnalyzerSettings Settings = DefaultAnalyzerSettings());
    // Releases the version check, frees the analysis runner (which ends a runner that still runs), then
    // the options handler, which stores changed options. The actions, menu items and toolbar stay with the
    // IDE.
    ~TRuxWizard() override;

    std::string GetIDString() const override { return "Torvane.Ruleguard"; }
    std::string GetName() const override { return "Ruleguard"; }
    std::uint8_t GetState() const override { return 1u << static_cast<int>(TWizardState::wsEnabled); }
    void Execute() override {}

    // The three analysis commands' common start, refusals first.
    void StartAnalysis(bool ModuleOnly, bool Quick);
    // The analysis runner's ready callback.
    void AnalysisReady(TRuxAnalyzer& Sender);
    // The version check's result on the main thread: a version the user was not yet told of waits for
    // the next analysis start; in an IDE that ends after one analysis, for the end of its run.
    void NewVersionFound(const std::string& Version);

    // Execute handlers.
    void AnalyzeProjectExecute(TAction& Sender);
    void AnalyzeModuleExecute(TAction& Sender);
    void QuickAnalysisExecute(TAction& Sender);
    void StopExecute(TAction& Sender);
    void OptionsExecute(TAction& Sender);
    void HelpExecute(TAction& Sender);
    void AboutExecute(TAction& Sender);
    // Update handlers.
    void RootActionUpdate(TAction& Sender);
    void AnalyzeProjectUpdate(TAction& Sender);
    void AnalyzeModuleUpdate(TAction& Sender);
    void QuickAnalysisUpdate(TAction& Sender);
    void StopUpdate(TAction& Sender);
    void OptionsUpdate(TAction& Sender);

    bool Busy() const { return FBusy; }
    std::int32_t LastNumIssues() const { return FLastNumIssues; }
    const std::string& LastPath() const { return FLastPath; }
    const std::string& NewVersion() const { return FNewVersion.Pending(); }
    TRuxOptionsHandler& OptionsHandler() const { return *FOptionsHandler; }
    TIdeServices& Ide() const { return FIde; }
    TRuxAnalyzer& Runner() const { return *FRunner; }

    TAction& RootAction() const { return *FRootAction; }
    TAction& AnalyzeProjectAction() const { return *FAnalyzeProjectAction; }
    TAction& AnalyzeModuleAction() const { return *FAnalyzeModuleAction; }
    TAction& QuickAnalysisAction() const { return *FQuickAnalysisAction; }
    TAction& StopAction() const { return *FStopAction; }
    TAction& OptionsAction() const { return *FOptionsAction; }
    TAction& HelpAction() const { return *FHelpAction; }
    TAction& AboutAction() const { return *FAboutAction; }

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolbar();
    // The options an analysis starts with: the handler's, with the IDE's session changes on top.
    TRuxOptions RunOptions() const;
    // The notice of the version that waits, if any; it waits no more.
    void TellNewVersion();
    bool CanAnalyze();
    bool CanAnalyzeModule();

    TIdeServices& FIde;
    const TIdeBuild& FBuild;
    TWizardDialogs FDialogs;

    std::unique_ptr<TAction> FAboutAction;
    std::unique_ptr<TAction> FAnalyzeProjectAction;
    std::unique_ptr<TAction> FAnalyzeModuleAction;
    bool FBusy = false;
    std::unique_ptr<TAction> FHelpAction;
    std::int32_t FLastNumIssues = -1;
    bool FRunEnded = false;
    std::string FLastPath;
    TPendingVersionNotice FNewVersion;
    std::unique_ptr<TAction> FOptionsAction;
    IRuxOptionsHandler FOptionsHandler;
    std::unique_ptr<TAction> FQuickAnalysisAction;
    std::unique_ptr<TAction> FRootAction;
    std::unique_ptr<TRuxAnalyzer> FRunner;
    std::unique_ptr<TAction> FStopAction;
    std::shared_ptr<void> FVersionCheck;
};

} // namespace rux
