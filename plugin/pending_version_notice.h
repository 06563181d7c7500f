// The newer version that waits to be told to the user (the wizard's FNewVersion). The version check's
// result waits for the next analysis start unless the user was told of that very version already; the
// options record the version as told (LastInformedVersion) only when the notice is shown, so that a
// session that ends before its next analysis tells it at a later one.
#pragma once

#include <string>

#include "plugin/options_handler.h"
#include "plugin/rux_options.h"

namespace rux {

class TPendingVersionNotice {
public:
    // The check's result, on the main thread: an empty text, or the version in LastInformedVersion
    // (ignoring ASCII case), leaves nothing waiting.
    void Found(const std::string& Version, const TRuxOptions& Options);
    const std::string& Pending() const { return FVersion; }
    // At an analysis start: the version to tell now, empty when none waits. A version taken is recorded
    // in the handler's options as told (which marks them changed) and waits no more.
    std::string TakeForNotice(TRuxOptionsHandler& Handler);

private:
    std::string FVersion;
};

} // namespace rux
