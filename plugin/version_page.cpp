/*
 * Builds the version page's address from a site setting and fetches the version named there with
 * libcurl. VersionPageAddress takes the site apart, checks the pieces and puts the address
 * together anew. NewerVersionOf calls FetchVersionText, which runs Get once or twice and hands the
 * body to VersionOfResponse. During a transfer libcurl calls OnBody and OnProgress, which share a
 * TTransfer on Get's stack: their return value can end the transfer, and the flags they set let
 * Get choose its error text.
 */
#include "plugin/version_page.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>

#include "foundation/ascii_case.h"
#include "foundation/product_version.h"

namespace rux {
namespace {

// Problem may be null; the check sits here so that the callers can pass their own optional pointer
// straight on.
bool Refuse(std::string* Problem, std::string Text) {
    if (Problem != nullptr) *Problem = std::move(Text);
    return false;
}

bool IsHostCharacter(char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '.';
}

bool IsIPv6Character(char C) {
    return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F') || C == ':' || C == '.';
}

bool IsLoopbackIPv4(std::string_view Host) {
    int parts = 0;
    int first = -1;
    for (std::size_t start = 0; start <= Host.size(); ++parts) {
        const std::size_t point = std::min(Host.find('.', start), Host.size());
        const std::string_view part = Host.substr(start, point - start);
        int value = -1;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0 ||
            value > 255)
            return false;
        if (parts == 0) first = value;
        start = point + 1;
    }
    return parts == 4 && first == 127;
}

bool IsLoopbackHost(std::string_view Host, bool Bracketed) {
    // Only this spelling counts as loopback; a longer form of the same IPv6 address does not.
    if (Bracketed) return Host == "::1";
    return SameTextAscii(Host, "localhost") || IsLoopbackIPv4(Host);
}

// libcurl's global set-up must come before the first handle; call_once also makes a second thread
// wait until it is done.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TTransfer {
    std::string Body;
    std::size_t MaxBytes = 0;
    bool TooLarge = false;
    std::stop_token Stop;
    // The longest wait for the next byte; zero for none.
    std::chrono::milliseconds IdleTimeout{0};
    // The clock starts when the transfer is constructed, so the time spent connecting counts
    // towards the idle limit too.
    std::chrono::steady_clock::time_point LastByte = std::chrono::steady_clock::now();
    curl_off_t BytesSeen = 0;
    bool TimedOut = false;
};

extern "C" std::size_t OnBody(char* Data, std::size_t Size, std::size_t Count, void* User) {
    auto* transfer = static_cast<TTransfer*>(User);
    const std::size_t bytes = Size * Count;
    // Body never grows past MaxBytes, so the subtraction cannot wrap. With a limit of 65536 and
    // 60000 bytes held, a block of 5536 still fits and one of 5537 ends the transfer.
    if (bytes > transfer->MaxBytes - transfer->Body.size()) {
        transfer->TooLarge = true;
        return 0; // ends the transfer
    }
    transfer->Body.append(Data, bytes);
    return bytes;
}

// libcurl calls this from time to time even when no data flows, which is how a stop request or a
// silent server gets noticed; a non-zero result aborts the transfer.
extern "C" int OnProgress(void* User, curl_off_t, curl_off_t Received, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<TTransfer*>(User);
    if (transfer->Stop.stop_requested()) return 1;
    const auto now = std::chrono::steady_clock::now();
    if (Received != transfer->BytesSeen) {
        transfer->BytesSeen = Received;
        transfer->LastByte = now;
    } else if (transfer->IdleTimeout.count() > 0 && now - transfer->LastByte > transfer->IdleTimeout) {
        transfer->TimedOut = true;
        return 1;
    }
    return 0;
}

struct TCurlCleanup {
    void operator()(CURL* Curl) const { curl_easy_cleanup(Curl); }
};

// One GET of the page; the body of a 2xx response, or EVersionCheckError.
std::string Get(const std::string& Address, bool FirstClient, const TVersionFetchSettings& Settings,
                std::stop_token Stop) {
    InitCurlOnce();
    const std::unique_ptr<CURL, TCurlCleanup> curl(curl_easy_init());
    if (!curl) throw EVersionCheckError("no HTTP client");
    const bool plain = Address.starts_with("http://");
    TTransfer transfer;
    transfer.MaxBytes = Settings.MaxResponseBytes;
    transfer.Stop = Stop;
    // With the default settings the first client has 8 * 4000 = 32000 ms in all, 4000 ms of it to
    // connect and 4000 ms without a new byte; the second has 20000 ms in all and no idle limit.
    const std::chrono::milliseconds total = FirstClient ? 8 * Settings.ReadTimeout : Settings.SecondTimeout;
    const std::chrono::milliseconds connect = FirstClient ? Settings.ReadTimeout : Settings.SecondTimeout;
    if (FirstClient) transfer.IdleTimeout = Settings.ReadTimeout;
    const std::string agent = "Ruleguard/" + std::string(kRuxProductVersion);

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, Address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, plain ? "http,https" : "https");
    // A redirect is followed only to HTTPS, even when the first request was plain HTTP.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    // The loopback address is never reached through a proxy.
    if (plain) curl_easy_setopt(c, CURLOPT_PROXY, "");
    // The transfer can run on a worker thread, where libcurl's time-outs must not rely on signals.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(total.count()));
    // This refuses a body whose announced length is too large; OnBody counts the bytes that really
    // arrive, for an answer that announces no length.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Settings.MaxResponseBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    // Without this libcurl would not call OnProgress, and neither Stop nor the idle limit would
    // have an effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode result = curl_easy_perform(c);
    // The flags are checked before the result, because libcurl reports a callback's refusal only
    // as a general write or abort error. A stop request sets no flag and leaves through the check
    // of the result.
    if (transfer.TooLarge || result == CURLE_FILESIZE_EXCEEDED)
        throw EVersionCheckError("the response is longer than " + std::to_string(Settings.MaxResponseBytes) +
                                 " bytes");
    if (transfer.TimedOut) throw EVersionCheckError("no answer within the time-out");
    if (result != CURLE_OK) throw EVersionCheckError(curl_easy_strerror(result));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        throw EVersionCheckError("the answer's status is " + std::to_string(status));
    return std::move(transfer.Body);
}

} // namespace

std::optional<std::string> VersionPageAddress(std::string_view Site, std::string* Problem) {
    if (Site.empty()) {
        Refuse(Problem, "no version page is set");
        return std::nullopt;
    }
    std::string_view rest = Site;
    // A site without a scheme leaves this false, so "localhost:8080" becomes an HTTPS address.
    bool plain = false;
    if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else if (rest.starts_with("http://")) {
        plain = true;
        rest.remove_prefix(7);
    } else if (rest.find("://") != std::string_view::npos) {
        Refuse(Problem, "the version page is asked for over HTTPS only");
        return std::nullopt;
    }
    // One closing "/" is accepted; a second one, or a path, stays in the host or port text and
    // fails the checks there.
    if (rest.ends_with('/')) rest.remove_suffix(1);
    std::string_view host = rest;
    std::string_view port;
    bool bracketed = false;
    bool hasPort = false;
    // An IPv6 host holds colons itself, so the bracket marks its end: "[::1]:8443" gives the host
    // "::1" and the port "8443".
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            Refuse(Problem, "the site's address is not complete");
            return std::nullopt;
        }
        bracketed = true;
        host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                Refuse(Problem, "the site's address holds more than a host and a port");
                return std::nullopt;
            }
            hasPort = true;
            port = after.substr(1);
        }
    } else if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        hasPort = true;
        // The first colon splits, so "host:80:90" leaves the port "80:90", which is refused
        // because the number must fill the whole text.
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    bool hostValid = !host.empty();
    for (const char c : host)
        hostValid = hostValid && (bracketed ? IsIPv6Character(c) : IsHostCharacter(c));
    if (!hostValid) {
        Refuse(Problem, "the site's address holds more than a host and a port");
        return std::nullopt;
    }
    if (hasPort) {
        int number = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (port.empty() || port[0] == '-' || error != std::errc() || end != port.data() + port.size() ||
            number < 1 || number > 65535) {
            Refuse(Problem, "the site's port is not a number from 1 to 65535");
            return std::nullopt;
        }
    }
    if (plain && !IsLoopbackHost(host, bracketed)) {
        Refuse(Problem, "plain HTTP is used only for the loopback address; other sites need HTTPS");
        return std::nullopt;
    }
    std::string address = plain ? "http://" : "https://";
    if (bracketed) address += '[';
    address.append(host);
    if (bracketed) address += ']';
    if (hasPort) address.append(":").append(port);
    return address.append(kVersionPagePath);
}

std::string FetchVersionText(const std::string& Address, const TVersionFetchSettings& Settings,
                             std::stop_token Stop) {
    std::string response;
    try {
        response = Get(Address, true, Settings, Stop);
    } catch (const EVersionCheckError&) {
        // Any EVersionCheckError of the first client, a bad status or an oversized body included,
        // leads to the second try. After a stop request, or with no second client, the first error
        // goes on to the caller.
        if (!Settings.SecondClient || Stop.stop_requested()) throw;
        response = Get(Address, false, Settings, Stop);
    }
    // This stands outside the try block, so a page that arrived but names no version is not asked
    // for again.
    const std::optional<std::string> version = VersionOfResponse(response);
    if (!version) throw EVersionCheckError("Could not get version info from " + Address);
    return *version;
}

std::optional<std::string> NewerVersionOf(const std::string& Address, const TVersionNumbers& Own,
                                          const TVersionFetchSettings& Settings, std::stop_token Stop) {
    try {
        std::string version = FetchVersionText(Address, Settings, Stop);
        // The version must be strictly higher; an equal one gives nothing.
        if (IsHigherVersion(ParseVersion(version), Own)) return version;
    } catch (const std::exception&) {
        // No connection, no page, no version: no notice.
    }
    return std::nullopt;
}

} // namespace rux
