// The HTTP module's own part, whatever network is under it: the address check,
// the requests still open, and the hand-over of answers to the game on the
// main thread at a fixed point of the frame (the modules' step), where a
// recording can see them and a replay can stand in for the network.
#include <engine/engine.hpp>
#include <engine/http.hpp>
#include <engine/log.hpp>

#include "services/http_backend.hpp"
#include "services/text_helpers.hpp"

#include <algorithm>

namespace engine {

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (auto& [key, value] : headers)
        if (detail::equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

Http::Http(HttpOptions options) : options_(std::move(options)) {}

Http::~Http() {
    // The backend completes what it has not answered as failed; nobody is left
    // to run a frame, so the game's side is completed here.
    backend_.reset();
    for (auto& open : open_) {
        if (open.wire.ready()) {
            open.game.complete(open.wire.value());
        } else {
            HttpResponse out;
            out.error = "the client was shut down";
            open.game.complete(std::move(out));
        }
    }
}

Pending<HttpResponse> Http::get(const std::string& url) {
    Pending<HttpResponse> game;
    if (!detail::hasWebScheme(url)) {
        engine_->log().error("Http: refusing '" + url + "': only http and https addresses are fetched");
        HttpResponse out;
        out.error = "not an http or https address";
        game.complete(std::move(out));
        return game;
    }
    Open open{url, game, {}};
    if (!standIn_) {
        // Most runs never fetch anything: the backend starts with the first request.
        if (!backend_) backend_ = detail::makeHttpBackend();
        // A day is "for ever" enough, and keeps the conversion in range.
        long timeoutMs = static_cast<long>(std::min(options_.timeoutSeconds, 86400.0f) * 1000.0f);
        backend_->fetch(url, timeoutMs, open.wire);
    }
    open_.push_back(std::move(open));
    return game;
}

std::size_t Http::inFlight() const {
    if (standIn_) return open_.size();
    return backend_ ? backend_->inFlight() : 0;
}

void Http::update() {
    if (backend_)
        for (auto& line : backend_->takeFailures()) engine_->log().warning(line);
    std::erase_if(open_, [&](Open& open) {
        std::optional<HttpResponse> answer;
        if (standIn_)
            answer = standIn_(open.url);
        else if (open.wire.ready())
            answer = open.wire.value();
        if (!answer) return false;
        if (watcher_) watcher_(open.url, *answer);
        open.game.complete(std::move(*answer));
        return true;
    });
}

}  // namespace engine
