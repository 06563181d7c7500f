/*
 * Puts the given version and the result of ModuleFileVersion into one text for ShowInfoBox; an
 * empty version returns before that.
 */
#include "plugin/version_notice.h"

#include <string>

#include "plugin/otapi_utils.h"
#include "plugin/version_text.h"

namespace rux {

void ShowNewVersionNotice(TIdeServices& Ide, std::string_view Version) {
    if (Version.empty()) return;
    ShowInfoBox(Ide, "There is a newer version " + std::string(Version) + " available at our web site.\r\n" +
                         "Your current version is " + ModuleFileVersion());
}

} // namespace rux
