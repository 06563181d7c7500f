// THostIde: the IDE's services as the command-line host offers them to the plug-in. Its project and
// module are the ones the command line names; its main menu has a Tools menu with "ToolsToolsItem" and
// its toolbars a "DebugToolBar", so that the plug-in's submenu and toolbar find their places; boxes go to
// standard error with their caption; the message group is the terminal (THostMessageView); and its
// message loop runs the queued tasks, the timers and the interrupts: Ctrl-C, SIGTERM or SIGHUP chooses
// "Stop analysis", a second one closes the plug-in at once. A runner that is stopped, or sends nothing
// for long, is named on standard error with what ends the wait.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/message_view.h"
#include "plugin/ide_services.h"
#include "plugin/main_thread_queue.h"

namespace rux {

struct THostIdeSetup {
    std::optional<TIdeProject> Project;
    std::optional<std::string> Module; // the file of the module in front
    std::string OptionsFile;           // empty: the IDE version's own
    // The --checks lists, applied on top of the options for this session.
    std::vector<std::string> Checks;
    // The running mode of this session in place of the options' one (whose runner is not installed).
    std::optional<TRuxRunningMode> RunningMode;
    // The front of the plug-in's forms; null when there is no terminal for them.
    TDialogHost* Dialogs = nullptr;
};

class THostTimer;

class THostIde : public TIdeServices {
public:
    THostIde(THostIdeSetup Setup, THostMessageView& View, std::ostream& Err);
    ~THostIde() override;

    std::optional<TIdeProject> ActiveProject() override { return FSetup.Project; }
    std::optional<std::string> FrontModuleFileName() override { return FSetup.Module; }

    TMenuItem* MainMenu() override { return &FMainMenu; }
    void AddActionMenu(std::string_view Name, TAction* Action, std::unique_ptr<TMenuItem> Item,
                       bool InsertAfter, bool AsChild) override;
    TToolBar* NewToolBar(std::string_view Name, std::string_view Caption, std::string_view ReferenceName,
                         bool InsertBefore) override;
    TToolButton* AddToolButton(std::string_view ToolBarName, std::string_view ButtonName, TAction* Action,
                               bool IsDivider, std::string_view ReferenceButton, bool InsertBefore) override;
    void AddImages(const TImageList* Images) override;

    void AddPluginBitmap(std::string_view Caption, std::string_view Bitmap) override;
    void AddPluginInfo(std::string_view Title, std::string_view Description, std::string_view Bitmap,
                       std::string_view Version) override;

    TIdeMessageGroup* GetGroup(std::string_view Name) override;
    void SetAutoScroll(TIdeMessageGroup*, bool) override {}
    void ClearMessageGroup(TIdeMessageGroup* Group) override;
    void AddCustomMessage(std::shared_ptr<IOTACustomMessage> Message, TIdeMessageGroup* Group) override;
    void ShowMessageView(TIdeMessageGroup*) override {}

    void MessageBox(std::string_view Text, std::string_view Caption, TBoxIcon Icon, bool OwnedByIde) override;
    void ShowHelp(const std::string& HelpFile, std::int32_t Context) override;
    TDialogHost* DialogHost() override { return FSetup.Dialogs; }

    void Queue(std::function<void()> Task) override;
    void ProcessMessages() override;
    std::unique_ptr<TIdeTimer> CreateTimer(std::chrono::milliseconds Interval,
                                           std::function<void()> OnTimer) override;

    std::string OptionsFilePath() override { return FSetup.OptionsFile; }
    bool EndsAfterOneAnalysis() const override { return true; }
    bool SessionOptions(TRuxOptions& Options) override;

    // The host's own side.
    // The action of the menu item Name (as the plug-in named it, "RuleguardRunMenu"), else of the toolbar
    // button Button; null when neither exists.
    TAction* CommandAction(std::string_view MenuItem, std::string_view Button) const;
    // Runs every action's update handler, as the IDE does while it is idle.
    void UpdateActions();
    // Chooses the command: true when it was enabled and ran. An interrupt while it runs in this process
    // (the analysis in process) stops it; a second one ends the program.
    bool RunCommand(TAction& Action);
    // The message loop, until Done answers true after an idle update (true), or a second interrupt has
    // asked to close at once (false).
    bool RunLoop(const std::function<bool()>& Done);
    bool AnyTimerEnabled() const;
    // Forgets everything the plug-in handed over (entries, tasks, menu items, toolbar buttons), before
    // its library is unloaded.
    void Close();

    const std::string& SplashCaption() const { return FSplashCaption; }
    const std::string& AboutTitle() const { return FAboutTitle; }

    // Ctrl-C, SIGTERM and SIGHUP reach the message loop; installed once per process.
    static void InstallInterruptHandlers();

private:
    friend class THostTimer;
    void ForEachAction(const std::function<void(TAction&)>& Visit) const;
    void HandleInterrupts();
    void FireTimers();
    // A line came: the run makes progress.
    void NoteProgress();
    // After a time without a line, a runner that is stopped, or silent for long, is named on standard
    // error once, with what ends the wait.
    void WatchSilence();
    std::chrono::milliseconds TimeToNextTimer() const;

    THostIdeSetup FSetup;
    THostMessageView& FView;
    std::ostream& FErr;
    TMenuItem FMainMenu;
    std::vector<std::unique_ptr<TToolBar>> FToolBars;
    std::map<std::string, std::unique_ptr<TIdeMessageGroup>, std::less<>> FGroups;
    std::vector<THostTimer*> FTimers;
    TMainThreadQueue FQueue;
    int FInterruptsSeen = 0;
    static constexpr std::chrono::seconds kStoppedRunnerBound{5};
    static constexpr std::chrono::seconds kSilentRunnerBound{60};
    std::chrono::steady_clock::time_point FLastProgress = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point FNextSilenceLook{};
    bool FSilenceTold = false;
    std::string FSplashCaption;
    std::string FAboutTitle;
};

} // namespace rux
