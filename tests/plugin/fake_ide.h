// A recording stand-in for the IDE: a project and module of the test's choice, a main menu with a Tools
// menu, a "DebugToolBar", message groups that keep their entries, and a log of every box, clear, entry,
// help request and message-loop call. Timers fire only when the test says so; ProcessMessages runs a
// hook of the test's (the user choosing a command meanwhile) and the queued tasks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "plugin/ide_services.h"
#include "plugin/main_thread_queue.h"

namespace rux {

class TIdeMessageGroup {
public:
    std::string Name;
    std::vector<std::shared_ptr<IOTACustomMessage>> Entries;
    int Clears = 0;
    bool AutoScroll = false;
};

namespace testing {

struct TFakeBox {
    std::string Caption;
    std::string Text;
    TBoxIcon Icon = TBoxIcon::biNone;
    bool OwnedByIde = false;
};

class TFakeIde;

class TFakeTimer : public TIdeTimer {
public:
    TFakeTimer(TFakeIde& Ide, std::chrono::milliseconds Interval, std::function<void()> OnTimer);
    ~TFakeTimer() override;
    void SetEnabled(bool Value) override { FEnabled = Value; }
    bool Enabled() const override { return FEnabled; }
    void Fire() {
        if (FEnabled) FOnTimer();
    }
    std::chrono::milliseconds Interval() const { return FInterval; }

private:
    TFakeIde& FIde;
    std::chrono::milliseconds FInterval;
    std::function<void()> FOnTimer;
    bool FEnabled = false;
};

class TFakeIde : public TIdeServices {
public:
    TFakeIde() {
        Menu.Name = "MainMenu";
        TMenuItem* tools = Menu.Add(NewMenuItem("ToolsMenu", "&Tools"));
        tools->Add(NewMenuItem("ToolsOptionsItem", "&Options..."));
        tools->Add(NewMenuItem("", "-"));
        tools->Add(NewMenuItem("ToolsToolsItem", "&Configure Tools..."));
        auto debug = std::make_unique<TToolBar>();
        debug->Name = "DebugToolBar";
        ToolBars.push_back(std::move(debug));
    }

    // A Delphi project at Path on Platform in Configuration.
    void OpenProject(const std::string& Path, const std::string& Platform = "Win64",
                     const std::string& Configuration = "Debug") {
        Project = TIdeProject{Path, std::string(kDelphiPersonality), Platform, Configuration};
    }

    std::optional<TIdeProject> ActiveProject() override {
        ++ProjectQueries;
        return Project;
    }
    std::optional<std::string> FrontModuleFileName() override { return Module; }

    TMenuItem* MainMenu() override { return OfferMenu ? &Menu : nullptr; }
    void AddActionMenu(std::string_view Name, TAction*, std::unique_ptr<TMenuItem> Item, bool InsertAfter,
                       bool AsChild) override {
        if (RefusedReferences.count(std::string(Name)) != 0)
            throw std::runtime_error("refused place " + std::string(Name));
        if (!PlaceMenuItem(Menu, Name, Item, InsertAfter, AsChild))
            throw std::runtime_error("no menu item " + std::string(Name));
    }
    TToolBar* NewToolBar(std::string_view Name, std::string_view Caption, std::string_view ReferenceName,
                         bool InsertBefore) override {
        Log.push_back("toolbar " + std::string(Name) + " by " + std::string(ReferenceName) +
                      (InsertBefore ? " before" : " after"));
        if (!MakeToolBars) return nullptr;
        auto toolbar = std::make_unique<TToolBar>();
        toolbar->Name = Name;
        toolbar->Caption = Caption;
        ToolBars.push_back(std::move(toolbar));
        return ToolBars.back().get();
    }
    TToolButton* AddToolButton(std::string_view ToolBarName, std::string_view ButtonName, TAction* Action,
                               bool IsDivider, std::string_view, bool) override {
        for (const auto& toolbar : ToolBars)
            if (toolbar->Name == ToolBarName)
                return toolbar->AddButton(std::string(ButtonName), Action, IsDivider);
        return nullptr;
    }
    void AddImages(const TImageList* Images) override {
        ImageCalls.push_back(Images ? Images->Bitmaps : std::vector<std::string>{"<none>"});
    }

    void AddPluginBitmap(std::string_view Caption, std::string_view Bitmap) override {
        Log.push_back("splash " + std::string(Caption) + " " + std::string(Bitmap));
    }
    void AddPluginInfo(std::string_view Title, std::string_view Description, std::string_view Bitmap,
                       std::string_view Version) override {
        Log.push_back("about " + std::string(Title) + " " + std::string(Bitmap) + " " + std::string(Version));
        AboutDescription = Description;
    }

    TIdeMessageGroup* GetGroup(std::string_view Name) override {
        auto& group = Groups[std::string(Name)];
        if (!group) {
            group = std::make_unique<TIdeMessageGroup>();
            group->Name = Name;
        }
        return group.get();
    }
    void SetAutoScroll(TIdeMessageGroup* Group, bool Value) override { Group->AutoScroll = Value; }
    void ClearMessageGroup(TIdeMessageGroup* Group) override {
        ++Group->Clears;
        Group->Entries.clear();
        Log.push_back("clear " + Group->Name);
    }
    void AddCustomMessage(std::shared_ptr<IOTACustomMessage> Message, TIdeMessageGroup* Group) override {
        EXPECT_EQ(std::this_thread::get_id(), MainThread) << "an entry added off the main thread";
        Log.push_back("entry " + Message->GetLineText());
        Group->Entries.push_back(std::move(Message));
    }
    void ShowMessageView(TIdeMessageGroup* Group) override { Log.push_back("show " + Group->Name); }

    void MessageBox(std::string_view Text, std::string_view Caption, TBoxIcon Icon,
                    bool OwnedByIde) override {
        Boxes.push_back(TFakeBox{std::string(Caption), std::string(Text), Icon, OwnedByIde});
        Log.push_back("box " + std::string(Caption) + ": " + std::string(Text));
    }
    TDialogHost* DialogHost() override { return Dialogs; }
    void ShowHelp(const std::string& HelpFile, std::int32_t Context) override {
        Log.push_back("help " + HelpFile + " " + std::to_string(Context));
        if (HelpFails) throw std::runtime_error("the viewer failed");
    }

    void Queue(std::function<void()> Task) override { Queued.Push(std::move(Task)); }
    void ProcessMessages() override {
        EXPECT_EQ(std::this_thread::get_id(), MainThread) << "the message loop run off the main thread";
        ++ProcessCount;
        if (OnProcessMessages) OnProcessMessages();
        Queued.RunAll();
    }
    std::unique_ptr<TIdeTimer> CreateTimer(std::chrono::milliseconds Interval,
                                           std::function<void()> OnTimer) override {
        return std::make_unique<TFakeTimer>(*this, Interval, std::move(OnTimer));
    }
    void FireTimers() {
        const std::vector<TFakeTimer*> timers = Timers;
        for (TFakeTimer* timer : timers)
            if (std::find(Timers.begin(), Timers.end(), timer) != Timers.end()) timer->Fire();
    }
    bool AnyTimerEnabled() const {
        for (const TFakeTimer* timer : Timers)
            if (timer->Enabled()) return true;
        return false;
    }
    // Fires the timers every few milliseconds while one is enabled; false when Limit passed first.
    bool PollWhileTimerEnabled(std::chrono::milliseconds Limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + Limit;
        while (AnyTimerEnabled()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            FireTimers();
        }
        return true;
    }

    std::string OptionsFilePath() override { return OptionsFile; }
    bool EndsAfterOneAnalysis() const override { return EndsAfterOne; }
    bool SessionOptions(TRuxOptions& Options) override {
        if (!Session) return false;
        Session(Options);
        return true;
    }

    // The entries of the product's group.
    const std::vector<std::shared_ptr<IOTACustomMessage>>& Entries() {
        return GetGroup("Ruleguard")->Entries;
    }
    // Their texts, an entry with a file as "FILE:LINE: TEXT".
    std::vector<std::string> EntryTexts() {
        std::vector<std::string> texts;
        for (const auto& entry : Entries())
            texts.push_back(entry->GetFileName().empty()
                                ? entry->GetLineText()
                                : entry->GetFileName() + ":" + std::to_string(entry->GetLineNumber()) + ": " +
                                      entry->GetLineText());
        return texts;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const TFakeBox& box : Boxes)
            texts.push_back(box.Caption + ": " + box.Text);
        return texts;
    }

    std::optional<TIdeProject> Project;
    std::optional<std::string> Module;
    int ProjectQueries = 0;
    TMenuItem Menu;
    bool OfferMenu = true;
    std::set<std::string> RefusedReferences;
    std::vector<std::unique_ptr<TToolBar>> ToolBars;
    bool MakeToolBars = true;
    std::vector<std::vector<std::string>> ImageCalls;
    std::string AboutDescription;
    std::map<std::string, std::unique_ptr<TIdeMessageGroup>> Groups;
    std::vector<TFakeBox> Boxes;
    bool HelpFails = false;
    // The front of the plug-in's forms, when the test gives one.
    TDialogHost* Dialogs = nullptr;
    std::vector<std::string> Log;
    int ProcessCount = 0;
    std::function<void()> OnProcessMessages;
    TMainThreadQueue Queued;
    std::vector<TFakeTimer*> Timers;
    std::string OptionsFile;
    std::function<void(TRuxOptions&)> Session;
    bool EndsAfterOne = false;
    std::thread::id MainThread = std::this_thread::get_id();
};

inline TFakeTimer::TFakeTimer(TFakeIde& Ide, std::chrono::milliseconds Interval,
                              std::function<void()> OnTimer)
    : FIde(Ide), FInterval(Interval), FOnTimer(std::move(OnTimer)) {
    FIde.Timers.push_back(this);
}

inline TFakeTimer::~TFakeTimer() {
    std::erase(FIde.Timers, this);
}

} // namespace testing
} // namespace rux
