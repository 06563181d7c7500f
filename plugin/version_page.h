// The version page on the maker's site, "/RuxV2.htm", and its fetch (unit Torvane.VersionChecker). The
// page is asked for over HTTPS (plain HTTP only from the loopback address, for tests and local mirrors);
// a response counts only when its status is 2xx and it is at most 64 KiB long, and its text only when it
// is a version (VersionOfResponse). Every failure gives no newer version, never a message.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "foundation/exceptions.h"
#include "plugin/version_text.h"

namespace rux {

class EVersionCheckError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

inline constexpr std::string_view kVersionPagePath = "/RuxV2.htm";

// The page's address on a site: "https://HOST[:PORT]" (the scheme may be left out), or
// "http://HOST[:PORT]" for a loopback host (127.0.0.0/8, [::1], localhost), with the page's path added.
// Nothing, and Problem saying why, for an empty site and one that is no such address (a path, a user, a
// query, another scheme, plain HTTP to any other host).
std::optional<std::string> VersionPageAddress(std::string_view Site, std::string* Problem = nullptr);

struct TVersionFetchSettings {
    // The first client gives up when it waits this long for a connection or for the next byte.
    std::chrono::milliseconds ReadTimeout{4000};
    // After a failure of the first client, the builds from Delphi XE8 on try a second one, which gives up
    // after SecondTimeout in all.
    bool SecondClient = true;
    std::chrono::milliseconds SecondTimeout{20000};
    std::size_t MaxResponseBytes = std::size_t{64} * 1024;
};

// The page's version text. Raises EVersionCheckError for every failure: no connection, a time-out, a
// status other than 2xx, a response over the size limit, a text that names no version, and a stop
// requested through Stop (which ends a transfer within about a second).
std::string FetchVersionText(const std::string& Address, const TVersionFetchSettings& Settings,
                             std::stop_token Stop = {});

// The page's version when it is higher than Own; nothing otherwise and for every failure.
std::optional<std::string> NewerVersionOf(const std::string& Address, const TVersionNumbers& Own,
                                          const TVersionFetchSettings& Settings, std::stop_token Stop = {});

} // namespace rux
