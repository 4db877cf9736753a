// The desktop's network: libcurl. One worker thread drives every transfer
// through a curl multi handle, so a slow endpoint never holds up another
// request; the main thread only queues requests and wakes the worker, which
// completes each request's answer when it is in.
//
// libcurl is opened by the worker when the first request is made, not linked:
// it brings some thirty libraries (TLS, Kerberos, LDAP...) whose loading
// would otherwise cost every run of the game several milliseconds before
// main, headless runs and the window's first frame included.
#include "services/http_backend.hpp"
#include "services/text_helpers.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace engine::detail {

namespace {

// The libcurl entry points used here, looked up once; null when libcurl
// cannot be opened.
struct CurlApi {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_cleanup) multi_cleanup;
};

template <typename F>
bool lookUp(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

const CurlApi* curlApi() {
    static const CurlApi* api = []() -> const CurlApi* {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        static CurlApi a{};
        bool ok =
            lookUp(library, "curl_global_init", a.global_init) && lookUp(library, "curl_easy_init", a.easy_init) &&
            lookUp(library, "curl_easy_setopt", a.easy_setopt) &&
            lookUp(library, "curl_easy_getinfo", a.easy_getinfo) &&
            lookUp(library, "curl_easy_strerror", a.easy_strerror) &&
            lookUp(library, "curl_easy_cleanup", a.easy_cleanup) && lookUp(library, "curl_multi_init", a.multi_init) &&
            lookUp(library, "curl_multi_add_handle", a.multi_add_handle) &&
            lookUp(library, "curl_multi_remove_handle", a.multi_remove_handle) &&
            lookUp(library, "curl_multi_perform", a.multi_perform) &&
            lookUp(library, "curl_multi_info_read", a.multi_info_read) &&
            lookUp(library, "curl_multi_poll", a.multi_poll) && lookUp(library, "curl_multi_wakeup", a.multi_wakeup) &&
            lookUp(library, "curl_multi_cleanup", a.multi_cleanup);
        // A libcurl too old for curl_multi_poll and curl_multi_wakeup cannot
        // serve; the library stays open (curl keeps global state in it).
        if (!ok || a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &a;
    }();
    return api;
}

constexpr const char* kNoCurl = "HTTP is not available: libcurl could not be loaded";

struct Worker {
    struct Request {
        std::string url;
        long timeoutMs = 0;
        Pending<HttpResponse> pending;
        HttpResponse response;
        CURL* easy = nullptr;
        char error[CURL_ERROR_SIZE] = {};
        bool bodyCut = false;       // the body passed kMaxBody and reading stopped there
        std::size_t headBytes = 0;  // of every head received, redirects included
    };

    // What the game asks of an answer is in its head (the clock's "date"); a
    // body is kept up to this much and the rest is not read, so an answer
    // that never ends cannot fill the memory.
    static constexpr std::size_t kMaxBody = 64 * 1024;
    // A head is a few hundred bytes; one of more is not an answer.
    static constexpr std::size_t kMaxHeaders = 64 * 1024;

    const CurlApi* curl = nullptr;  // set by the worker before ready
    CURLM* multi = nullptr;         // likewise
    std::thread thread;
    std::mutex mutex;
    std::deque<std::unique_ptr<Request>> queued;  // guarded by mutex
    bool stopping = false;                        // guarded by mutex
    bool ready = false;                           // guarded by mutex: curl and multi are set
    bool unavailable = false;                     // guarded by mutex: libcurl could not be loaded
    std::vector<std::string> failures;            // guarded by mutex; logged on the main thread
    std::atomic<std::size_t> inFlight{0};

    ~Worker() {
        bool wake = false;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            wake = ready;
        }
        if (wake) curl->multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        if (multi) curl->multi_cleanup(multi);
    }

    // The worker (and libcurl with it) starts with the first request: a run
    // that asks for nothing never loads it. Requests queued before the worker
    // is ready wait for it: it takes in the queue before its first poll, so
    // only a ready worker needs waking. Called on the client's thread only.
    void submit(std::unique_ptr<Request> request) {
        if (!thread.joinable()) thread = std::thread([this] { run(); });
        ++inFlight;
        bool wake = false;
        {
            std::lock_guard lock(mutex);
            if (!unavailable) {
                queued.push_back(std::move(request));
                wake = ready;
            }
        }
        if (request) {
            fail(*request, kNoCurl);
            return;
        }
        if (wake) curl->multi_wakeup(multi);
    }

    void fail(Request& r, const char* why) {
        --inFlight;
        HttpResponse out;
        out.error = why;
        r.pending.complete(std::move(out));
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<Request*>(user);
        std::string& body = request->response.body;
        const std::size_t n = size * count;
        if (body.size() + n > kMaxBody) {
            body.append(data, kMaxBody - body.size());
            request->bodyCut = true;
            return 0;  // curl stops the transfer here, with CURLE_WRITE_ERROR
        }
        body.append(data, n);
        return n;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<Request*>(user);
        std::string_view line(data, size * count);
        if (request->headBytes += line.size(); request->headBytes > kMaxHeaders) return 0;
        if (line.starts_with("HTTP/")) {
            // A new response begins (after a redirect or an interim 100): only the last one counts.
            request->response.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            request->response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                                   std::string(trim(line.substr(colon + 1))));
        }
        return size * count;
    }

    void start(Request& r) {
        r.easy = curl->easy_init();
        curl->easy_setopt(r.easy, CURLOPT_URL, r.url.c_str());
        curl->easy_setopt(r.easy, CURLOPT_HTTPGET, 1L);
        curl->easy_setopt(r.easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(r.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(r.easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl->easy_setopt(r.easy, CURLOPT_MAXREDIRS, 5L);
        curl->easy_setopt(r.easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(r.easy, CURLOPT_TIMEOUT_MS, r.timeoutMs);
        curl->easy_setopt(r.easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
        curl->easy_setopt(r.easy, CURLOPT_WRITEDATA, &r);
        curl->easy_setopt(r.easy, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
        curl->easy_setopt(r.easy, CURLOPT_HEADERDATA, &r);
        curl->easy_setopt(r.easy, CURLOPT_ERRORBUFFER, r.error);
        curl->easy_setopt(r.easy, CURLOPT_PRIVATE, &r);
        curl->multi_add_handle(multi, r.easy);
    }

    void finish(Request& r, CURLcode result) {
        HttpResponse& out = r.response;
        // A body cut short still came with its whole head: the answer stands.
        if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && r.bodyCut)) {
            long status = 0;
            curl->easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
            out.status = static_cast<int>(status);
            out.ok = status >= 200 && status < 300;
        } else {
            out = HttpResponse{};
            out.error = r.error[0] ? r.error : curl->easy_strerror(result);
            std::lock_guard lock(mutex);
            failures.push_back("Http: GET " + r.url + " failed: " + out.error);
        }
        curl->multi_remove_handle(multi, r.easy);
        curl->easy_cleanup(r.easy);
        r.easy = nullptr;
        --inFlight;
        r.pending.complete(std::move(out));
    }

    // Opens libcurl; without it every request, queued or to come, fails.
    bool open() {
        const CurlApi* api = curlApi();
        CURLM* m = api ? api->multi_init() : nullptr;
        std::deque<std::unique_ptr<Request>> refused;
        {
            std::lock_guard lock(mutex);
            if (m) {
                curl = api;
                multi = m;
                ready = true;
                return true;
            }
            unavailable = true;
            failures.push_back(std::string("Http: ") + kNoCurl);
            refused.swap(queued);
        }
        for (auto& r : refused) fail(*r, kNoCurl);
        return false;
    }

    void run() {
        if (!open()) return;
        std::vector<std::unique_ptr<Request>> active;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                while (!queued.empty()) {
                    active.push_back(std::move(queued.front()));
                    queued.pop_front();
                    start(*active.back());
                }
            }
            int running = 0;
            curl->multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Request* r = nullptr;
                curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
                CURLcode result = msg->data.result;
                finish(*r, result);
                std::erase_if(active, [&](const std::unique_ptr<Request>& a) { return a.get() == r; });
            }
            curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Shutting down: nobody is left to read the answers, but complete them so
        // that no one waits on a request that will never end.
        for (auto& r : active) {
            std::snprintf(r->error, sizeof r->error, "%s", "the client was shut down");
            finish(*r, CURLE_ABORTED_BY_CALLBACK);
        }
        std::lock_guard lock(mutex);
        for (auto& r : queued) fail(*r, "the client was shut down");
        queued.clear();
    }
};

class CurlBackend final : public HttpBackend {
public:
    void fetch(const std::string& url, long timeoutMs, Pending<HttpResponse> answer) override {
        auto request = std::make_unique<Worker::Request>();
        request->url = url;
        request->timeoutMs = timeoutMs;
        request->pending = std::move(answer);
        worker_.submit(std::move(request));
    }
    std::size_t inFlight() const override { return worker_.inFlight.load(); }
    std::vector<std::string> takeFailures() override {
        std::vector<std::string> failures;
        std::lock_guard lock(worker_.mutex);
        failures.swap(worker_.failures);
        return failures;
    }

private:
    Worker worker_;
};

}  // namespace

std::unique_ptr<HttpBackend> makeHttpBackend() { return std::make_unique<CurlBackend>(); }

}  // namespace engine::detail
