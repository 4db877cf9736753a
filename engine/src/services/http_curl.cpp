// The desktop's network: libcurl. One worker thread drives every transfer
// through a curl multi handle, so a slow endpoint never holds up another
// request; the main thread only queues requests and wakes the worker, which
// completes each request's answer when it is in.
#include "services/http_backend.hpp"
#include "services/text_helpers.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <cstdio>

namespace engine::detail {

namespace {

// curl's global set-up has to come before any handle is made, and call_once keeps it to one run
// however many backends are created.
void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns the multi handle and the thread that drives it. A request passes from `queued` (under the
// mutex) to the `active` list local to run(), and ends in finish(), or in the last loop of run()
// if it was never started.
struct Worker {
    struct Request {
        std::string url;
        long timeoutMs = 0;
        Pending<HttpResponse> pending;
        HttpResponse response;
        CURL* easy = nullptr;
        // curl writes into this buffer and keeps pointers to the whole Request, so a Request must
        // stay at one address while its transfer lives; the unique_ptr ensures that when the lists
        // grow or shift.
        char error[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::deque<std::unique_ptr<Request>> queued;  // guarded by mutex
    bool stopping = false;                         // guarded by mutex
    std::vector<std::string> failures;             // guarded by mutex; logged on the main thread
    // Counts from submit() until just before the answer is completed, so requests still waiting in
    // the queue are included.
    std::atomic<std::size_t> inFlight{0};

    Worker() {
        multi = curl_multi_init();
        // Started in the body and not in an initialiser: the mutex, the queue and the flags are
        // declared after `thread`, and run() needs them constructed.
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // The order matters: the flag is set first, the wake-up cuts the poll short so that the
        // worker sees it, and the multi handle is freed only after the join, when run() no longer
        // uses it.
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void submit(std::unique_ptr<Request> request) {
        // Counted before the worker can see the request; otherwise a quick finish could decrement
        // first and wrap the unsigned count.
        ++inFlight;
        {
            std::lock_guard lock(mutex);
            queued.push_back(std::move(request));
        }
        curl_multi_wakeup(multi);
    }

    // Called once for each piece of the body, hence the append. Returning anything other than the
    // full byte count would make curl abort the transfer.
    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        static_cast<Request*>(user)->response.body.append(data, size * count);
        return size * count;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<Request*>(user);
        std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new response begins (after a redirect or an interim 100): only the last one counts.
            request->response.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            request->response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                                   std::string(trim(line.substr(colon + 1))));
        }
        return size * count;
    }

    // Runs on the worker thread with the mutex held, so it must not lock it again.
    void start(Request& r) {
        r.easy = curl_easy_init();
        curl_easy_setopt(r.easy, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(r.easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(r.easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed, so the scheme limit is repeated for them: an http address cannot
        // lead on to a file: one.
        curl_easy_setopt(r.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(r.easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(r.easy, CURLOPT_MAXREDIRS, 5L);
        // Keeps curl from using signals for its timeouts, which do not mix with threads.
        curl_easy_setopt(r.easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(r.easy, CURLOPT_TIMEOUT_MS, r.timeoutMs);
        curl_easy_setopt(r.easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
        curl_easy_setopt(r.easy, CURLOPT_WRITEDATA, &r);
        curl_easy_setopt(r.easy, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
        curl_easy_setopt(r.easy, CURLOPT_HEADERDATA, &r);
        curl_easy_setopt(r.easy, CURLOPT_ERRORBUFFER, r.error);
        // Lets run() get from a finished easy handle back to its Request.
        curl_easy_setopt(r.easy, CURLOPT_PRIVATE, &r);
        curl_multi_add_handle(multi, r.easy);
    }

    // Locks the mutex on failure, so the caller must not hold it. A 404 is still CURLE_OK here: it
    // gives status 404 with `ok` left false, but no error text and no line in `failures`.
    void finish(Request& r, CURLcode result) {
        HttpResponse& out = r.response;
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
            out.status = static_cast<int>(status);
            out.ok = status >= 200 && status < 300;
        } else {
            // Drops the headers and any part of the body that came in before the failure.
            out = HttpResponse{};
            out.error = r.error[0] ? r.error : curl_easy_strerror(result);
            std::lock_guard lock(mutex);
            failures.push_back("Http: GET " + r.url + " failed: " + out.error);
        }
        curl_multi_remove_handle(multi, r.easy);
        curl_easy_cleanup(r.easy);
        r.easy = nullptr;
        // Lowered before the answer is completed, so whoever sees the answer no longer finds the
        // request counted.
        --inFlight;
        r.pending.complete(std::move(out));
    }

    void run() {
        std::vector<std::unique_ptr<Request>> active;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                // Leaving the loop also releases the lock, which finish() may need below.
                if (stopping) break;
                while (!queued.empty()) {
                    active.push_back(std::move(queued.front()));
                    queued.pop_front();
                    start(*active.back());
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Request* r = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
                // Copied out first because finish() removes the easy handle, after which `msg` may
                // no longer be read.
                CURLcode result = msg->data.result;
                finish(*r, result);
                // Frees the Request, which is possible only now that finish() has cleaned up the
                // handle pointing into it.
                std::erase_if(active, [&](const std::unique_ptr<Request>& a) { return a.get() == r; });
            }
            // Sleeps until a transfer has something to do, a wake-up comes or a second passes. A
            // wake-up sent just before the call still ends it, so a request queued in between does
            // not wait out the second.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Shutting down: nobody is left to read the answers, but complete them so
        // that no one waits on a request that will never end.
        for (auto& r : active) {
            // finish() prefers this text to curl's own wording for the result code.
            std::snprintf(r->error, sizeof r->error, "%s", "the client was shut down");
            finish(*r, CURLE_ABORTED_BY_CALLBACK);
        }
        std::lock_guard lock(mutex);
        // These never got an easy handle, so finish() cannot be used on them.
        for (auto& r : queued) {
            --inFlight;
            HttpResponse out;
            out.error = "the client was shut down";
            r->pending.complete(std::move(out));
        }
        queued.clear();
    }
};

// Destroying it destroys the Worker, whose join returns only after run() has completed the
// requests it still held.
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
        // The swap empties the shared list under the lock, so a line is handed out once.
        std::lock_guard lock(worker_.mutex);
        failures.swap(worker_.failures);
        return failures;
    }

private:
    Worker worker_;
};

}  // namespace

std::unique_ptr<HttpBackend> makeHttpBackend() {
    // Must come first: constructing the backend constructs its Worker, which calls curl_multi_init
    // at once.
    initialiseCurl();
    return std::make_unique<CurlBackend>();
}

}  // namespace engine::detail
