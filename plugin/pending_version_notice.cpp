/*
 * Holds at most one version text: Found stores it, replacing an earlier one, and TakeForNotice
 * hands it out once.
 */
#include "plugin/pending_version_notice.h"

#include <utility>

#include "foundation/ascii_case.h"

namespace rux {

void TPendingVersionNotice::Found(const std::string& Version, const TRuxOptions& Options) {
    if (Version.empty() || SameTextAscii(Version, Options.LastInformedVersion)) return;
    FVersion = Version;
}

std::string TPendingVersionNotice::TakeForNotice(TRuxOptionsHandler& Handler) {
    if (FVersion.empty()) return {};
    TRuxOptions options = Handler.GetOptions();
    options.LastInformedVersion = FVersion;
    Handler.SetOptions(options);
    // Cleared only after SetOptions, so the version still waits if that call throws.
    return std::exchange(FVersion, std::string());
}

} // namespace rux
