/*
 * Returns three addresses fixed at compile time, one of which the environment can replace.
 */
#include "plugin/maker_sites.h"

#include <cstdlib>

#ifndef RUX_MAKER_WEB_SITE
#define RUX_MAKER_WEB_SITE "https://www.torvane.com"
#endif
#ifndef RUX_SUPPORT_ADDRESS
#define RUX_SUPPORT_ADDRESS "support@torvane.com"
#endif
#ifndef RUX_VERSION_SITE
#define RUX_VERSION_SITE ""
#endif

namespace rux {

std::string MakerWebSite() {
    return RUX_MAKER_WEB_SITE;
}

std::string SupportMailAddress() {
    return RUX_SUPPORT_ADDRESS;
}

std::string VersionPageSite() {
    // Read again on each call; a variable present but empty also replaces the site.
    if (const char* site = std::getenv("RUX_VERSION_SITE")) return site;
    return RUX_VERSION_SITE;
}

} // namespace rux
