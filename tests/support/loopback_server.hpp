// A small HTTP server on 127.0.0.1 (a free port) for tests of code that makes
// requests. Each connection is answered on its own thread by the test's
// handler, which gets the request path and returns the whole raw response, or
// nothing to leave the request unanswered until the server stops. A handler
// may block (a slow answer); the server's destructor waits for every handler,
// so a blocking handler must also end when stopping() turns true. A path for
// which `endless` holds gets, after the handler's answer, a body that never
// ends: bytes until the client hangs up or the server stops.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Clients under test must reach the local server directly, whatever the
// machine's proxy.
inline void clearProxyEnv() {
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(v);
}

class LoopbackServer {
public:
    using Handler = std::function<std::optional<std::string>(const std::string& path)>;

    using Endless = std::function<bool(const std::string& path)>;

    explicit LoopbackServer(Handler handler, Endless endless = {})
        : handler_(std::move(handler)), endless_(std::move(endless)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ok_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listener_, 16) == 0;
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    ~LoopbackServer() {
        stopping_ = true;
        thread_.join();
        std::lock_guard lock(mutex_);
        for (auto& t : handlers_) t.join();
        ::close(listener_);
    }

    bool listening() const { return ok_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_.load(); }
    bool stopping() const { return stopping_.load(); }

    // A plain 200 answer with the given extra header lines ("Name: value\r\n" each).
    static std::string ok(const std::string& headers = "", const std::string& body = "") {
        return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    void serve() {
        while (!stopping_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            std::lock_guard lock(mutex_);
            handlers_.emplace_back([this, client] { handle(client); });
        }
    }

    void handle(int client) {
        std::string request;
        char buffer[1024];
        while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        ++requests_;
        std::size_t start = request.find(' ');
        std::size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        std::string path = end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
        std::optional<std::string> answer = handler_(path);
        if (answer && !stopping_) ::send(client, answer->data(), answer->size(), MSG_NOSIGNAL);
        if (answer && endless_ && endless_(path)) {
            const std::string chunk(16 * 1024, 'x');
            while (!stopping_) {
                pollfd p{client, POLLOUT, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                if (::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
            }
        }
        ::close(client);
    }

    Handler handler_;
    Endless endless_;
    int listener_ = -1;
    int port_ = 0;
    bool ok_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::thread> handlers_;
};

}  // namespace testsupport
