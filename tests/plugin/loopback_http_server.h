// A small HTTP server on the loopback address for the version check's tests: it answers the requests
// in order with the responses it was given (the last one for every further request), one connection
// at a time, and counts what it was asked.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rux::testing {

class TLoopbackHttpServer {
public:
    struct TResponse {
        int Status = 200;
        std::string Body;
        // Extra header lines, each ending in "\r\n".
        std::string Headers;
        // Reads the request and answers nothing until the client gives up.
        bool Silent = false;
        // Closes the connection without an answer.
        bool Drop = false;
        // Sends Body this many times, without a length, until the client stops reading.
        std::size_t Repeat = 1;
    };
    static TResponse Answer(int Status, std::string Body, std::string Headers = {}) {
        TResponse r;
        r.Status = Status;
        r.Body = std::move(Body);
        r.Headers = std::move(Headers);
        return r;
    }
    static TResponse SilentAnswer() {
        TResponse r;
        r.Silent = true;
        return r;
    }
    static TResponse Dropped() {
        TResponse r;
        r.Drop = true;
        return r;
    }
    static TResponse Streamed(std::string Body, std::size_t Repeat) {
        TResponse r = Answer(200, std::move(Body));
        r.Repeat = Repeat;
        return r;
    }

    explicit TLoopbackHttpServer(std::vector<TResponse> Responses) : FResponses(std::move(Responses)) {
        FListener = ::socket(AF_INET, SOCK_STREAM, 0);
        if (FListener < 0) throw std::runtime_error("no socket");
        const int yes = 1;
        ::setsockopt(FListener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(FListener, 8) != 0)
            throw std::runtime_error("cannot listen on the loopback address");
        socklen_t length = sizeof address;
        ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TLoopbackHttpServer() {
        FStop = true;
        FThread.join();
        ::close(FListener);
    }
    TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
    TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

    int Port() const { return FPort; }
    std::string Site() const { return "http://127.0.0.1:" + std::to_string(FPort); }
    int Requests() const { return FRequests; }
    std::vector<std::string> RequestLines() const {
        const std::lock_guard lock(FMutex);
        return FRequestLines;
    }

private:
    // Waits up to 50 ms for Events on Fd; false when the server stops.
    bool Wait(int Fd, short Events, short& Revents) {
        pollfd p{Fd, Events, 0};
        Revents = 0;
        if (::poll(&p, 1, 50) > 0) Revents = p.revents;
        return !FStop;
    }

    void Serve() {
        while (!FStop) {
            short revents = 0;
            if (!Wait(FListener, POLLIN, revents) || (revents & POLLIN) == 0) continue;
            const int client = ::accept(FListener, nullptr, nullptr);
            if (client < 0) continue;
            Handle(client);
            ::close(client);
        }
    }

    void Handle(int Client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            short revents = 0;
            if (!Wait(Client, POLLIN, revents)) return;
            if (revents == 0) continue;
            const ssize_t n = ::recv(Client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        const int index = FRequests++;
        {
            const std::lock_guard lock(FMutex);
            FRequestLines.push_back(request.substr(0, request.find("\r\n")));
        }
        const TResponse& r = FResponses.at(std::min<std::size_t>(index, FResponses.size() - 1));
        if (r.Drop) return;
        if (r.Silent) {
            // Until the client closes its end or the server stops.
            for (;;) {
                short revents = 0;
                if (!Wait(Client, POLLIN, revents)) return;
                if (revents != 0 && ::recv(Client, buffer, sizeof buffer, 0) <= 0) return;
            }
        }
        std::string head = "HTTP/1.1 " + std::to_string(r.Status) + " Answer\r\n" + r.Headers;
        if (r.Repeat == 1) head += "Content-Length: " + std::to_string(r.Body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (!Send(Client, head)) return;
        for (std::size_t i = 0; i < r.Repeat && !FStop; ++i)
            if (!Send(Client, r.Body)) return;
    }

    static bool Send(int Client, const std::string& Bytes) {
        std::size_t sent = 0;
        while (sent < Bytes.size()) {
            const ssize_t n = ::send(Client, Bytes.data() + sent, Bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    std::vector<TResponse> FResponses;
    int FListener = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FRequests{0};
    mutable std::mutex FMutex;
    std::vector<std::string> FRequestLines;
    std::thread FThread;
};

} // namespace rux::testing
