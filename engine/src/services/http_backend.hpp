// The network under the Http module: it fetches, and the module hands the
// answers to the game on the main thread. The desktop's backend is curl on a
// worker thread (platform/desktop/http_curl.cpp), the browser's is its own fetch
// (platform/web/http_fetch.cpp); another platform brings its own.
#pragma once

#include <engine/http.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine::detail {

class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    // Fetches an http or https address with a GET; completes `answer` exactly
    // once, from any thread. `timeoutMs` 0 waits for ever. When the backend is
    // destroyed, what it has not answered completes as failed.
    virtual void fetch(const std::string& url, long timeoutMs, Pending<HttpResponse> answer) = 0;
    // Fetched and not yet answered.
    virtual std::size_t inFlight() const = 0;
    // Lines for the log (as warnings) about failed requests since the last call.
    virtual std::vector<std::string> takeFailures() = 0;
};

std::unique_ptr<HttpBackend> makeHttpBackend();

}  // namespace engine::detail
