// TIdeServices: everything the plug-in asks of the IDE, as one interface that the IDE hands over when
// it calls the plug-in's entry point. The IDE's project and module services, its menus, toolbars and
// images, the message view, boxes, the splash screen and about box, the main thread's queue and message
// loop, and timers. The Delphi IDE offers these through its plug-in interface; the command-line host
// implements them for a terminal, and the tests record every call with a fake.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/ide_actions.h"
#include "plugin/ide_menus.h"
#include "plugin/ide_messages.h"
#include "plugin/rux_options.h"

namespace rux {

class TDialogHost;

// The IDE's active project, as far as the plug-in asks it.
struct TIdeProject {
    std::string FileName;      // the project file's full path
    std::string Personality;   // "Delphi.Personality" for a Delphi project
    std::string Platform;      // the active platform's name ("Win64"); IDEs before XE2 have none
    std::string Configuration; // the active build configuration's name ("Debug")
};

inline constexpr std::string_view kDelphiPersonality = "Delphi.Personality";

// A message group of the IDE's message view; the IDE's own type, opaque to the plug-in.
class TIdeMessageGroup;

// A timer of the IDE's main thread: its event runs from the message loop, every Interval while it is
// enabled. Made disabled.
class TIdeTimer {
public:
    virtual ~TIdeTimer() = default;
    virtual void SetEnabled(bool Value) = 0;
    virtual bool Enabled() const = 0;
};

enum class TBoxIcon : std::uint8_t { biNone, biInformation, biWarning };

class TIdeServices {
public:
    virtual ~TIdeServices() = default;

    // Project and module services: the active project, or none; the file name of the current editor of
    // the module in front, or none (no module in front, or it has no editor).
    virtual std::optional<TIdeProject> ActiveProject() = 0;
    virtual std::optional<std::string> FrontModuleFileName() = 0;

    // Menu, toolbar and image services. MainMenu is null when the IDE offers none. AddActionMenu puts Item
    // (which the IDE then owns) relative to the item called Name: as its last child when both flags are
    // set, directly before it when neither is; it may refuse with an exception, and Item is then dropped.
    virtual TMenuItem* MainMenu() = 0;
    virtual void AddActionMenu(std::string_view Name, TAction* Action, std::unique_ptr<TMenuItem> Item,
                               bool InsertAfter, bool AsChild) = 0;
    // A new toolbar next to the toolbar ReferenceName; null when the IDE makes none.
    virtual TToolBar* NewToolBar(std::string_view Name, std::string_view Caption,
                                 std::string_view ReferenceName, bool InsertBefore) = 0;
    // A new button for Action on the toolbar ToolBarName; null when there is no such toolbar.
    virtual TToolButton* AddToolButton(std::string_view ToolBarName, std::string_view ButtonName,
                                       TAction* Action, bool IsDivider, std::string_view ReferenceButton,
                                       bool InsertBefore) = 0;
    // The image-list operation: Images is null, or the plug-in's list, which the IDE copies.
    virtual void AddImages(const TImageList* Images) = 0;

    // Splash screen and about box.
    virtual void AddPluginBitmap(std::string_view Caption, std::string_view Bitmap) = 0;
    virtual void AddPluginInfo(std::string_view Title, std::string_view Description, std::string_view Bitmap,
                               std::string_view Version) = 0;

    // Message services: the group of that name (made when missing), its automatic scrolling, clearing it,
    // adding an entry to it, and showing the view with the group in front.
    virtual TIdeMessageGroup* GetGroup(std::string_view Name) = 0;
    virtual void SetAutoScroll(TIdeMessageGroup* Group, bool Value) = 0;
    virtual void ClearMessageGroup(TIdeMessageGroup* Group) = 0;
    virtual void AddCustomMessage(std::shared_ptr<IOTACustomMessage> Message, TIdeMessageGroup* Group) = 0;
    virtual void ShowMessageView(TIdeMessageGroup* Group) = 0;

    // A modal box with one OK button; OwnedByIde false for a box that has no owner window (the one the
    // engine binding shows while the IDE starts). Returns when the user has closed it.
    virtual void MessageBox(std::string_view Text, std::string_view Caption, TBoxIcon Icon,
                            bool OwnedByIde) = 0;

    // The help viewer: the help (the folder of its pages) at a context number, or at its contents for
    // kHelpContents. Raises when it cannot be shown.
    static constexpr std::int32_t kHelpContents = -1;
    virtual void ShowHelp(const std::string& HelpFile, std::int32_t Context) = 0;

    // The front that shows the plug-in's forms modally (its options dialog, the about box); null when
    // the IDE has no screen for them.
    virtual TDialogHost* DialogHost() { return nullptr; }

    // The main thread: Queue may be called from any thread and runs Task on the main thread from its
    // message loop; ProcessMessages runs the message loop once (Application.ProcessMessages), queued
    // tasks and due timers included.
    virtual void Queue(std::function<void()> Task) = 0;
    virtual void ProcessMessages() = 0;
    virtual std::unique_ptr<TIdeTimer> CreateTimer(std::chrono::milliseconds Interval,
                                                   std::function<void()> OnTimer) = 0;

    // A host that is not the IDE may run the plug-in with another options file than the IDE version's
    // own (empty: its own), and change the options for its session without storing the change (the
    // command line's --checks); true when SessionOptions changed Options.
    virtual std::string OptionsFilePath() { return {}; }
    // A host that ends once its one analysis has ended (the command line) has no next analysis start
    // at which a newer version found meanwhile could be told: the plug-in tells it when the run ends.
    virtual bool EndsAfterOneAnalysis() const { return false; }
    virtual bool SessionOptions(TRuxOptions& Options) {
        static_cast<void>(Options);
        return false;
    }
};

} // namespace rux
