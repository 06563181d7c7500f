// The maker's addresses that the plug-in shows or asks: its web site, its support mail address and the
// site of the version page. They are settings of the build (CMake: RUX_MAKER_WEB_SITE,
// RUX_SUPPORT_ADDRESS, RUX_VERSION_SITE); the version page's site is empty unless the build names one,
// and the environment variable RUX_VERSION_SITE, when set, takes its place.
#pragma once

#include <string>

namespace rux {

std::string MakerWebSite();
std::string SupportMailAddress();
// Empty: the plug-in makes no online version check.
std::string VersionPageSite();

} // namespace rux
