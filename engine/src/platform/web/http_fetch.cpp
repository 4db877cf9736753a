// The browser's network under the Http module: the page's own fetch
// (XMLHttpRequest through emscripten's fetch), in place of the desktop's curl
// worker. Everything runs on the page's one thread: the browser calls back
// between frames and the callback completes the request's answer, which the
// module hands to the game at its fixed point of the frame.
//
// The browser follows redirects itself and lets the page read only what the
// server allows: a same-origin answer always shows its Date header, another
// origin must expose it (Access-Control-Expose-Headers: Date).
#include "services/http_backend.hpp"
#include "services/text_helpers.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <unordered_set>

namespace engine::detail {

namespace {

// Off the page (the test programs on node) there is no XMLHttpRequest for
// emscripten's fetch to use: requests fail there as they do without a network.
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(int, canFetch, (), { return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; });
// clang-format on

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

class FetchBackend final : public HttpBackend {
public:
    struct Request {
        FetchBackend* owner = nullptr;  // null once the backend is gone
        std::string url;
        double startedMs = 0;
        double timeoutMs = 0;
        Pending<HttpResponse> answer;
    };

    ~FetchBackend() override {
        // What is still out completes as failed now; the browser still calls
        // back later, and the request is freed then.
        for (Request* r : active_) {
            HttpResponse out;
            out.error = "the client was shut down";
            r->answer.complete(std::move(out));
            r->owner = nullptr;
        }
    }

    void fetch(const std::string& url, long timeoutMs, Pending<HttpResponse> answer) override {
        if (!canFetch()) {
            HttpResponse out;
            out.error = "no HTTP client here";
            failures_.push_back("Http: GET " + url + " failed: " + out.error);
            answer.complete(std::move(out));
            return;
        }
        auto* request = new Request{this, url, emscripten_get_now(), static_cast<double>(timeoutMs), answer};
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(timeoutMs);
        attr.userData = request;
        attr.onsuccess = &FetchBackend::done;
        attr.onerror = &FetchBackend::done;
        active_.insert(request);
        emscripten_fetch(&attr, url.c_str());
    }

    std::size_t inFlight() const override { return active_.size(); }

    std::vector<std::string> takeFailures() override {
        std::vector<std::string> out;
        out.swap(failures_);
        return out;
    }

private:
    static void done(emscripten_fetch_t* fetch) {
        auto* r = static_cast<Request*>(fetch->userData);
        if (FetchBackend* owner = r->owner) {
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
                if (fetch->data && fetch->numBytes > 0)
                    out.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            } else {
                bool late = r->timeoutMs > 0 && emscripten_get_now() - r->startedMs >= r->timeoutMs;
                out.error = late ? "timed out" : "no answer (network error, or refused by the browser)";
                owner->failures_.push_back("Http: GET " + r->url + " failed: " + out.error);
            }
            owner->active_.erase(r);
            r->answer.complete(std::move(out));
        }
        emscripten_fetch_close(fetch);
        delete r;
    }

    std::unordered_set<Request*> active_;
    std::vector<std::string> failures_;
};

}  // namespace

std::unique_ptr<HttpBackend> makeHttpBackend() { return std::make_unique<FetchBackend>(); }

}  // namespace engine::detail
