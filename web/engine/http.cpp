// The HTTP client in the browser: the page's own fetch (XMLHttpRequest through
// emscripten's fetch), in place of the desktop's curl worker. Everything runs
// on the page's one thread: the browser calls back between frames, and the
// callback completes the same Pending answer the desktop worker completes, so
// routines wait for it the same way.
//
// The browser follows redirects itself and lets the page read only what the
// server allows: a same-origin answer always shows its Date header, another
// origin must expose it (Access-Control-Expose-Headers: Date).
#include <engine/http.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>

#include "services/text_helpers.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace engine {

using detail::equalsIgnoringCase;
using detail::trim;

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

namespace {

// Off the page (the test programs on node) there is no XMLHttpRequest for
// emscripten's fetch to use: requests fail there as they do without a network.
EM_JS(int, canFetch, (), { return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; });

// The browser gives the headers as "name: value\r\n" lines.
std::vector<std::pair<std::string, std::string>> parseHeaders(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0)
            out.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
    }
    return out;
}

}  // namespace

struct Http::Worker {
    struct Request {
        Worker* owner = nullptr;  // null once the client is gone
        std::string url;
        double startedMs = 0;
        double timeoutMs = 0;
        Pending<HttpResponse> pending;
    };

    std::unordered_set<Request*> active;
    std::vector<std::string> failures;  // logged at the end of the frame

    ~Worker() {
        // Nobody is left to read the answers, but complete them so that no one
        // waits on a request that will never end. The browser still calls
        // back; the request is freed then.
        for (Request* r : active) {
            HttpResponse out;
            out.error = "the client was shut down";
            r->pending.complete(std::move(out));
            r->owner = nullptr;
        }
    }

    static void done(emscripten_fetch_t* fetch) {
        auto* r = static_cast<Request*>(fetch->userData);
        if (r->owner) {
            HttpResponse out;
            if (fetch->status != 0) {
                // An answer, whatever its status (a 404 is an answer too).
                out.status = fetch->status;
                out.ok = fetch->status >= 200 && fetch->status < 300;
                std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
                std::string text(length + 1, '\0');
                emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
                text.resize(std::strlen(text.c_str()));
                out.headers = parseHeaders(text);
                if (fetch->data && fetch->numBytes > 0) out.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            } else {
                bool late = r->timeoutMs > 0 && emscripten_get_now() - r->startedMs >= r->timeoutMs;
                out.error = late ? "timed out" : "no answer (network error, or refused by the browser)";
                r->owner->failures.push_back("Http: GET " + r->url + " failed: " + out.error);
            }
            r->owner->active.erase(r);
            r->pending.complete(std::move(out));
        }
        emscripten_fetch_close(fetch);
        delete r;
    }
};

Http::Http(HttpOptions options) : options_(std::move(options)) {}

Http::~Http() = default;

Pending<HttpResponse> Http::get(const std::string& url) {
    Pending<HttpResponse> pending;
    if (!detail::hasWebScheme(url)) {
        engine_->log().error("Http: refusing '" + url + "': only http and https addresses are fetched");
        HttpResponse out;
        out.error = "not an http or https address";
        pending.complete(std::move(out));
        return pending;
    }
    if (!worker_) worker_ = std::make_unique<Worker>();
    if (!canFetch()) {
        HttpResponse out;
        out.error = "no HTTP client here";
        worker_->failures.push_back("Http: GET " + url + " failed: " + out.error);
        pending.complete(std::move(out));
        return pending;
    }
    auto* request = new Worker::Request{worker_.get(), url, emscripten_get_now(),
                                        std::min(options_.timeoutSeconds, 86400.0f) * 1000.0, pending};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(request->timeoutMs);
    attr.userData = request;
    attr.onsuccess = &Worker::done;
    attr.onerror = &Worker::done;
    worker_->active.insert(request);
    emscripten_fetch(&attr, url.c_str());
    return pending;
}

std::size_t Http::inFlight() const { return worker_ ? worker_->active.size() : 0; }

void Http::update() {
    if (!worker_) return;
    std::vector<std::string> failures;
    failures.swap(worker_->failures);
    for (auto& line : failures) engine_->log().warning(line);
}

}  // namespace engine
