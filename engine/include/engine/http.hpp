// For the game and content.
// HTTP GET for the game: the network clock asks an endpoint for the time and
// reads the "date" header of the answer. Requests run off the main thread (a
// worker on the desktop); a routine waits for the answer without blocking the
// frame. Answers reach the game on the main thread in the modules' step of the
// frame in which they came in, so the routine resumes with one in the next frame:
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

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpResponse {
    int status = 0;                                            // the HTTP status; 0 when no answer came
    bool ok = false;                                           // an answer came with a 2xx status
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received
    std::string body;
    std::string error;  // why there is no answer (empty when there is one)

    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

struct HttpOptions {
    // Seconds a request may take from start to end; 0 waits for ever.
    float timeoutSeconds = 30.0f;
    // The network clock: any server whose answers carry a "date" header.
    std::string timeEndpoint = "https://example.com/";
};

namespace detail {
class HttpBackend;
}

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

    // Requests on their way: started and not yet answered.
    std::size_t inFlight() const;

    // Recordings and replays. A stand-in answers in place of the network: in
    // each frame's module step it is asked, for every open request (oldest
    // first), whether the answer to that address comes now. Nothing is
    // fetched while one is set.
    using StandIn = std::function<std::optional<HttpResponse>(const std::string& url)>;
    void setStandIn(StandIn standIn) { standIn_ = std::move(standIn); }
    // Sees each answer as it is handed to the game.
    using Watcher = std::function<void(const std::string& url, const HttpResponse& answer)>;
    void setWatcher(Watcher watcher) { watcher_ = std::move(watcher); }

    // Hands the answers that are in to the game; failed requests are logged
    // here, as warnings.
    void update() override;

private:
    struct Open {
        std::string url;
        Pending<HttpResponse> game;  // what the game waits on
        Pending<HttpResponse> wire;  // what the network completes
    };
    HttpOptions options_;
    std::unique_ptr<detail::HttpBackend> backend_;
    std::vector<Open> open_;
    StandIn standIn_;
    Watcher watcher_;
};

}  // namespace engine
