/*
 * Runs one version lookup on a worker thread and posts its result, empty for no newer version,
 * through FPost. The worker uses the object's own fields, so Stop must join it before they go; the
 * posted task holds only the shared THandOver and may run after the object is gone. FStarted is
 * never reset, so a stopped check does not start again.
 */
#include "plugin/version_check.h"

#include <exception>

namespace rux {

TVersionCheck::TVersionCheck(std::string Address, TPost Post, TFound Found, TVersionFetchSettings Settings,
                             TVersionNumbers Own)
    : FAddress(std::move(Address)), FPost(std::move(Post)), FSettings(Settings), FOwn(Own),
      FHandOver(std::make_shared<THandOver>()) {
    FHandOver->Found = std::move(Found);
}

void TVersionCheck::Start() {
    if (FStarted || FAddress.empty() || !FPost) return;
    FStarted = true;
    FThread = std::jthread([this, handOver = FHandOver](std::stop_token Stop) {
        std::string version;
        try {
            version = NewerVersionOf(FAddress, FOwn, FSettings, Stop).value_or(std::string());
        } catch (const std::exception&) {
            // Nothing found.
        }
        if (Stop.stop_requested()) return;
        // The hand-over runs on the main thread, where Stop also runs: it sees Alive as Stop left it.
        FPost([handOver, version] {
            if (handOver->Alive && handOver->Found) handOver->Found(version);
        });
    });
}

void TVersionCheck::Stop() {
    // Alive is cleared before the join, so a task that is already posted, or gets posted while
    // Stop waits, finds it false.
    FHandOver->Alive = false;
    if (FThread.joinable()) {
        FThread.request_stop();
        FThread.join();
    }
}

void TVersionCheck::Join() {
    if (FThread.joinable()) FThread.join();
}

} // namespace rux
