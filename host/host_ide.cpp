/*
 * Runs a plug-in's commands without an IDE on one loop: each turn of RunLoop drains the wake pipe,
 * looks at interrupts, runs queued tasks, fires due timers, updates the actions, asks Done and
 * then sleeps until the next timer or a wake. The signal handler and Queue both end that sleep by
 * writing a byte to the pipe, whose ends are process-wide like the interrupt count.
 * InstallInterruptHandlers makes the pipe; without it the loop sleeps in short steps instead.
 * Menus and toolbars are owned here and point at the actions that the loop updates, until Close
 * drops them.
 */
#include "host/host_ide.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <utility>

#include "foundation/ascii_case.h"
#include "host/child_runner.h"
#include "host/visible_text.h"
#include "plugin/check_selection.h"
#include "plugin/help_folder.h"

namespace rux {

// Serves only as an identity for the plug-in to hold: clearing or adding through any group acts on
// the one view.
class TIdeMessageGroup {
public:
    std::string Name;
};

namespace {

// Counts signals and is never reset, so the loop compares it with the count it last saw.
volatile std::sig_atomic_t GInterrupts = 0;
volatile std::sig_atomic_t GInsideCommand = 0;
// Both stay -1 until the pipe exists; every user tests for that first.
int GWakeRead = -1;
int GWakeWrite = -1;

extern "C" void OnIdeInterrupt(int) {
    GInterrupts = GInterrupts + 1;
    if (GWakeWrite >= 0) {
        // The byte stays in the pipe, so a signal that lands just before poll still ends that poll
        // at once.
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(GWakeWrite, &byte, 1);
    }
    // A second interrupt while the analysis runs inside a command (in this process, where no message
    // loop may come again) ends the program here; nothing of an in-process run outlives it.
    if (GInterrupts >= 2 && GInsideCommand) {
        static const char text[] = "rux: interrupted\n";
        // Only write and _exit are used, because a stream or a normal exit may not be called from
        // a signal handler.
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, sizeof text - 1);
        ::_exit(2);
    }
}

void Wake() {
    if (GWakeWrite < 0) return;
    const char byte = 1;
    // On a full pipe the write fails at once and nothing is lost: the unread bytes already make
    // poll return.
    [[maybe_unused]] const ssize_t written = ::write(GWakeWrite, &byte, 1);
}

void DrainWakes() {
    if (GWakeRead < 0) return;
    char buffer[64];
    // Ends when the empty pipe answers -1, which needs the non-blocking read end; a blocking one
    // would hang the loop here.
    while (::read(GWakeRead, buffer, sizeof buffer) > 0) {
    }
}

// The menu an IDE starts with: a Tools menu whose item "ToolsToolsItem" has named items above it.
void BuildMainMenu(TMenuItem& Root) {
    Root.Name = "MainMenu";
    TMenuItem* file = Root.Add(NewMenuItem("FileMenu", "&File"));
    file->Add(NewMenuItem("FileOpenItem", "&Open..."));
    TMenuItem* tools = Root.Add(NewMenuItem("ToolsMenu", "&Tools"));
    tools->Add(NewMenuItem("ToolsOptionsItem", "&Options..."));
    tools->Add(NewMenuItem("", "-"));
    tools->Add(NewMenuItem("ToolsToolsItem", "&Configure Tools..."));
    TMenuItem* help = Root.Add(NewMenuItem("HelpMenu", "&Help"));
    help->Add(NewMenuItem("HelpAboutItem", "&About..."));
}

// Walks depth first and visits an action once, however many items share it. The caller passes Seen
// on to the toolbars, so it must outlive this walk.
void VisitMenuActions(const TMenuItem& Item, const std::function<void(TAction&)>& Visit,
                      std::vector<const TAction*>& Seen) {
    for (const auto& child : Item.Items) {
        if (child->Action != nullptr && std::find(Seen.begin(), Seen.end(), child->Action) == Seen.end()) {
            Seen.push_back(child->Action);
            Visit(*child->Action);
        }
        VisitMenuActions(*child, Visit, Seen);
    }
}

} // namespace

// Enters itself in the host's timer list as a bare pointer and leaves it on destruction, so the
// host must outlive its timers. It starts disabled.
class THostTimer : public TIdeTimer {
public:
    THostTimer(THostIde& Ide, std::chrono::milliseconds Interval, std::function<void()> OnTimer)
        : FIde(Ide), FInterval(Interval), FOnTimer(std::move(OnTimer)) {
        FIde.FTimers.push_back(this);
    }
    ~THostTimer() override { std::erase(FIde.FTimers, this); }

    void SetEnabled(bool Value) override {
        // Only the change from off to on starts the interval; enabling a running timer again does
        // not postpone it.
        if (Value && !FEnabled) FDue = std::chrono::steady_clock::now() + FInterval;
        FEnabled = Value;
    }
    bool Enabled() const override { return FEnabled; }

    std::chrono::steady_clock::time_point Due() const { return FDue; }
    // Runs the event when it is due; never nested in its own event.
    void FireIfDue(std::chrono::steady_clock::time_point Now) {
        if (!FEnabled || FFiring || Now < FDue) return;
        // The next time counts from Now, so missed intervals are not caught up: with 100 ms, due
        // at 100 and first looked at 350, it fires once and is next due at 450.
        FDue = Now + FInterval;
        FFiring = true;
        try {
            FOnTimer();
        } catch (...) {
            // Left set, the flag would keep this timer from ever firing again.
            FFiring = false;
            throw;
        }
        FFiring = false;
    }

private:
    THostIde& FIde;
    std::chrono::milliseconds FInterval;
    std::function<void()> FOnTimer;
    bool FEnabled = false;
    bool FFiring = false;
    std::chrono::steady_clock::time_point FDue{};
};

void THostIde::InstallInterruptHandlers() {
    static bool installed = false;
    if (std::exchange(installed, true)) return;
    int fds[2];
    // If this fails the ends stay -1 and RunLoop falls back to short sleeps. O_CLOEXEC keeps the
    // pipe out of programs that the process starts.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        GWakeRead = fds[0];
        GWakeWrite = fds[1];
    }
    // With no flags set the handler stays installed after the first signal, which the count of a
    // second one relies on.
    struct sigaction action {};
    action.sa_handler = OnIdeInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A terminal that closes takes its user with it: the analysis stops as for SIGTERM, and the runner
    // with it, instead of the host ending at once and the runner going on alone.
    sigaction(SIGHUP, &action, nullptr);
}

THostIde::THostIde(THostIdeSetup Setup, THostMessageView& View, std::ostream& Err)
    : FSetup(std::move(Setup)), FView(View), FErr(Err) {
    BuildMainMenu(FMainMenu);
    auto debug = std::make_unique<TToolBar>();
    debug->Name = "DebugToolBar";
    debug->Caption = "Debug";
    debug->Visible = true;
    FToolBars.push_back(std::move(debug));
}

THostIde::~THostIde() {
    Close();
}

void THostIde::AddActionMenu(std::string_view Name, TAction*, std::unique_ptr<TMenuItem> Item,
                             bool InsertAfter, bool AsChild) {
    if (!PlaceMenuItem(FMainMenu, Name, Item, InsertAfter, AsChild))
        throw std::invalid_argument("No menu item " + std::string(Name));
}

TToolBar* THostIde::NewToolBar(std::string_view Name, std::string_view Caption,
                               std::string_view ReferenceName, bool InsertBefore) {
    auto toolbar = std::make_unique<TToolBar>();
    toolbar->Name = Name;
    toolbar->Caption = Caption;
    // An unknown reference name gives the end of the list, so the new toolbar then goes last. The
    // returned pointer survives later insertions, since the vector moves the owning pointers and
    // not the toolbars.
    auto at = std::find_if(FToolBars.begin(), FToolBars.end(),
                           [ReferenceName](const auto& T) { return SameTextAscii(T->Name, ReferenceName); });
    if (at != FToolBars.end() && !InsertBefore) ++at;
    return FToolBars.insert(at, std::move(toolbar))->get();
}

TToolButton* THostIde::AddToolButton(std::string_view ToolBarName, std::string_view ButtonName,
                                     TAction* Action, bool IsDivider, std::string_view, bool) {
    for (const auto& toolbar : FToolBars)
        if (SameTextAscii(toolbar->Name, ToolBarName))
            return toolbar->AddButton(std::string(ButtonName), Action, IsDivider);
    return nullptr;
}

void THostIde::AddImages(const TImageList*) {}

void THostIde::AddPluginBitmap(std::string_view Caption, std::string_view) {
    FSplashCaption = Caption;
}

void THostIde::AddPluginInfo(std::string_view Title, std::string_view, std::string_view, std::string_view) {
    FAboutTitle = Title;
}

TIdeMessageGroup* THostIde::GetGroup(std::string_view Name) {
    // The name is compared exactly here, unlike toolbar names, so another spelling makes another
    // group.
    auto found = FGroups.find(Name);
    if (found == FGroups.end()) {
        auto group = std::make_unique<TIdeMessageGroup>();
        group->Name = Name;
        found = FGroups.emplace(std::string(Name), std::move(group)).first;
    }
    return found->second.get();
}

void THostIde::ClearMessageGroup(TIdeMessageGroup*) {
    NoteProgress();
    FView.Clear();
}

void THostIde::AddCustomMessage(std::shared_ptr<IOTACustomMessage> Message, TIdeMessageGroup*) {
    NoteProgress();
    FView.Add(std::move(Message));
}

void THostIde::NoteProgress() {
    FLastProgress = std::chrono::steady_clock::now();
    FSilenceTold = false;
}

// Looks for a runner only after 5 s without a line. One that is stopped is reported then; one that
// runs is reported from 60 s on. After 12 s of silence from a running one, nothing is printed and
// the looks go on.
void THostIde::WatchSilence() {
    const auto now = std::chrono::steady_clock::now();
    const auto silent = now - FLastProgress;
    if (FSilenceTold || silent < kStoppedRunnerBound || now < FNextSilenceLook) return;
    // The loop can turn many times a second; this limits the search for the runner to one a
    // second.
    FNextSilenceLook = now + std::chrono::seconds(1);
    const std::optional<TChildRunner> runner = FindChildRunner();
    if (!runner) return;
    const std::string pid = std::to_string(runner->Pid);
    if (runner->Stopped) {
        FErr << "rux: the runner " << runner->Name << " (process " << pid
             << ") is stopped and does not answer: \"kill -CONT " << pid
             << "\" lets it go on, Ctrl-C stops the analysis\n"
             << std::flush;
    } else if (silent >= kSilentRunnerBound) {
        FErr << "rux: the runner " << runner->Name << " (process " << pid << ") has sent nothing for "
             << std::chrono::duration_cast<std::chrono::seconds>(kSilentRunnerBound).count()
             << " s and may not answer: Ctrl-C stops the analysis\n"
             << std::flush;
    } else {
        return;
    }
    // Holds back a repeat until NoteProgress clears it with the next line.
    FSilenceTold = true;
}

void THostIde::MessageBox(std::string_view Text, std::string_view Caption, TBoxIcon, bool) {
    // A box may name a file or quote the code: its own line breaks stay, nothing else acts on the
    // terminal.
    FErr << "rux: " << VisibleText(Caption) << ": " << VisibleText(Text, true) << '\n' << std::flush;
}

void THostIde::ShowHelp(const std::string& HelpFile, std::int32_t Context) {
    ShowHelpPage(HelpFile, Context, DesktopOpener());
}

void THostIde::Queue(std::function<void()> Task) {
    // The task goes in before the wake: the other way round, the loop could drain the byte, find
    // no task and sleep again.
    FQueue.Push(std::move(Task));
    Wake();
}

void THostIde::FireTimers() {
    const auto now = std::chrono::steady_clock::now();
    // A timer's event may make or free timers: each one present now is looked at once.
    const std::vector<THostTimer*> timers = FTimers;
    // An earlier event may have freed this timer, so the pointer is looked up in the live list
    // before it is used. Timers made during this pass wait for the next one.
    for (THostTimer* timer : timers)
        if (std::find(FTimers.begin(), FTimers.end(), timer) != FTimers.end()) timer->FireIfDue(now);
}

void THostIde::HandleInterrupts() {
    const int interrupts = GInterrupts;
    if (interrupts == FInterruptsSeen) return;
    // Noted before the command runs, so that a nested ProcessMessages does not choose it a second
    // time.
    FInterruptsSeen = interrupts;
    // When two signals arrive between passes the count goes from 0 to 2 and no stop is chosen;
    // RunLoop then returns false at its next turn.
    if (interrupts != 1) return;
    if (TAction* stop = CommandAction("RuleguardStopMenu", "BtnRuleguardStop")) stop->Execute();
}

void THostIde::ProcessMessages() {
    // Drained before the work is looked at: a byte written from here on stays and ends the next
    // sleep at once.
    DrainWakes();
    HandleInterrupts();
    FQueue.RunAll();
    FireTimers();
}

std::unique_ptr<TIdeTimer> THostIde::CreateTimer(std::chrono::milliseconds Interval,
                                                 std::function<void()> OnTimer) {
    return std::make_unique<THostTimer>(*this, Interval, std::move(OnTimer));
}

bool THostIde::SessionOptions(TRuxOptions& Options) {
    std::string error;
    for (const std::string& list : FSetup.Checks)
        ApplyCheckSelection(list, Options, error); // checked when the arguments were read
    if (FSetup.RunningMode) Options.RunningMode = *FSetup.RunningMode;
    // True means that a list or a mode was given, even if it left the options as they were.
    return !FSetup.Checks.empty() || FSetup.RunningMode.has_value();
}

void THostIde::ForEachAction(const std::function<void(TAction&)>& Visit) const {
    std::vector<const TAction*> seen;
    VisitMenuActions(FMainMenu, Visit, seen);
    for (const auto& toolbar : FToolBars)
        for (const auto& button : toolbar->Buttons)
            if (button->Action != nullptr &&
                std::find(seen.begin(), seen.end(), button->Action) == seen.end()) {
                seen.push_back(button->Action);
                Visit(*button->Action);
            }
}

TAction* THostIde::CommandAction(std::string_view MenuItem, std::string_view Button) const {
    // An item without an action does not end the search; the toolbar button is tried next.
    if (const TMenuItem* item = FindMenuItemBelow(FMainMenu, MenuItem); item != nullptr && item->Action)
        return item->Action;
    for (const auto& toolbar : FToolBars)
        for (const auto& button : toolbar->Buttons)
            if (SameTextAscii(button->Name, Button) && button->Action != nullptr) return button->Action;
    return nullptr;
}

void THostIde::UpdateActions() {
    ForEachAction([](TAction& Action) { Action.Update(); });
}

bool THostIde::RunCommand(TAction& Action) {
    // Must be cleared on both ways out: left set, a second interrupt during RunLoop would end the
    // process in the handler instead of letting the loop return false.
    GInsideCommand = 1;
    try {
        const bool ran = Action.Execute();
        GInsideCommand = 0;
        return ran;
    } catch (...) {
        GInsideCommand = 0;
        throw;
    }
}

bool THostIde::AnyTimerEnabled() const {
    return std::any_of(FTimers.begin(), FTimers.end(), [](const THostTimer* T) { return T->Enabled(); });
}

// At most 1 s, so that the idle update and the silence watch still run without timers. The cast
// cuts fractions, hence the added millisecond: 2.7 ms left gives 2 + 1 = 3, where 2 would wake too
// early. A timer 5 ms overdue gives -4, raised to 0.
std::chrono::milliseconds THostIde::TimeToNextTimer() const {
    auto wait = std::chrono::milliseconds(1000);
    const auto now = std::chrono::steady_clock::now();
    for (const THostTimer* timer : FTimers)
        if (timer->Enabled())
            wait = std::min(
                wait, std::max(std::chrono::milliseconds(0),
                               std::chrono::duration_cast<std::chrono::milliseconds>(timer->Due() - now) +
                                   std::chrono::milliseconds(1)));
    return wait;
}

bool THostIde::RunLoop(const std::function<bool()>& Done) {
    // Silence is counted from the start of this loop, not from an earlier run or the host's
    // construction.
    NoteProgress();
    for (;;) {
        if (GInterrupts >= 2) return false;
        ProcessMessages();
        UpdateActions();
        if (Done()) return true;
        WatchSilence();
        // The result of poll is not needed: a wake, a timeout and a signal all lead to another
        // full turn.
        if (GWakeRead >= 0) {
            pollfd fd{GWakeRead, POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(TimeToNextTimer().count()));
        } else {
            // Nothing can cut this sleep short, so 50 ms bounds the delay before a queued task or
            // an interrupt is seen.
            std::this_thread::sleep_for(std::min(TimeToNextTimer(), std::chrono::milliseconds(50)));
        }
    }
}

// Also runs from the destructor, so it must bear a second call. Timers stay in the list, as their
// owners free them.
void THostIde::Close() {
    FView.Release();
    FQueue.Clear();
    FMainMenu.Items.clear();
    FToolBars.clear();
}

} // namespace rux
