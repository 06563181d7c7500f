// The online version check on a thread of its own, as the wizard owns it: started once, it asks the
// version page whether a version higher than the plug-in's own is published and hands its one result to
// the main thread. It reads and writes no shared state. Destroying it (or Stop) cancels a transfer still
// running, joins the thread and drops a hand-over that has not run yet, so that its result never reaches
// an owner that is gone and its code never runs after the owner's library is left.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "plugin/version_page.h"
#include "plugin/version_text.h"

namespace rux {

class TVersionCheck {
public:
    // Runs a task on the main thread later; called from the check's thread.
    using TPost = std::function<void(std::function<void()> Task)>;
    // The check's result on the main thread: the newer version's text, or empty.
    using TFound = std::function<void(const std::string& Version)>;

    // Address: the version page (VersionPageAddress); empty for none. Own: the version to compare with.
    TVersionCheck(std::string Address, TPost Post, TFound Found, TVersionFetchSettings Settings = {},
                  TVersionNumbers Own = ParseVersion(ModuleFileVersion()));
    ~TVersionCheck() { Stop(); }
    TVersionCheck(const TVersionCheck&) = delete;
    TVersionCheck& operator=(const TVersionCheck&) = delete;

    // Starts the thread, once; nothing without an address. The caller does not wait.
    void Start();
    // Cancels and joins the thread; a hand-over that has not run yet is dropped, and Found is not called
    // any more. Main thread.
    void Stop();
    bool Started() const { return FStarted; }
    // Waits until the thread has ended (tests).
    void Join();

private:
    // What a posted hand-over shares with the check: it calls Found only while the check lives.
    struct THandOver {
        TFound Found;
        std::atomic<bool> Alive{true};
    };

    std::string FAddress;
    TPost FPost;
    TVersionFetchSettings FSettings;
    TVersionNumbers FOwn;
    std::shared_ptr<THandOver> FHandOver;
    bool FStarted = false;
    std::jthread FThread;
};

} // namespace rux
