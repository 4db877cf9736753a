// HTTP GET for the game: the network clock asks an endpoint for the time and
// reads the "date" header of the answer. Requests run on a worker thread; a
// routine waits for the answer without blocking the frame and is resumed on
// the main thread:
//
//   engine::Routine chest::askTime() {
//       auto& http = *engine().module<engine::Http>();
//       engine::HttpResponse answer = co_await http.get(http.timeEndpoint());
//       if (auto date = answer.header("date")) ...
//   }
//
// A request that fails or runs past the timeout still completes: as an answer
// with status 0, no headers and the reason in `error`.
#pragma once

#include <engine/module.hpp>
#include <engine/routine.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpResponse {
    int status = 0;           // the HTTP status; 0 when no answer came
    bool ok = false;          // an answer came with a 2xx status
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received
    std::string body;
    std::string error;        // why there is no answer (empty when there is one)

    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

struct HttpOptions {
    // Seconds a request may take from start to end; 0 waits for ever.
    float timeoutSeconds = 30.0f;
    // The network clock: any server whose answers carry a "date" header.
    std::string timeEndpoint = "https://example.com/";
};

class Http : public Module {
public:
    explicit Http(HttpOptions options = {});
    ~Http() override;

    // Starts a GET. Only http and https addresses are fetched; anything else
    // completes at once as a failure, with an error in the log.
    Pending<HttpResponse> get(const std::string& url);

    float timeoutSeconds() const { return options_.timeoutSeconds; }
    // Applies to requests started from now on.
    void setTimeoutSeconds(float seconds) { options_.timeoutSeconds = seconds < 0 ? 0 : seconds; }
    const std::string& timeEndpoint() const { return options_.timeEndpoint; }
    void setTimeEndpoint(std::string url) { options_.timeEndpoint = std::move(url); }

    // Requests started and not yet completed.
    std::size_t inFlight() const;

    // Failed requests are logged here, on the main thread, as warnings.
    void update() override;

private:
    struct Worker;
    HttpOptions options_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
