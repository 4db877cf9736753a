#include <engine/headless.hpp>
#include <engine/http.hpp>
#include <engine/log.hpp>

#include "support/loopback_server.hpp"
#include "support/wait.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::HttpResponse;
using namespace std::chrono_literals;

// The addresses the tests ask for:
//   /date      200 with a "date" header (and a few others)
//   /nodate    200 without one
//   /missing   404 with a "date" header
//   /slow      answers only once the test calls release()
//   /never     reads the request and never answers
//   /endless   200 with a "date" header and a body that never ends
class TestServer {
public:
    static constexpr const char* kDate = "Tue, 15 Nov 1994 08:12:31 GMT";

    // Handlers call back into this object through the captured pointer, so the mutex, the
    // condition variable and the flag must be built before server_ is. The second function picks
    // the path whose body goes on without end.
    TestServer()
        : server_([this](const std::string& path) { return answer(path); },
                  [](const std::string& path) { return path == "/endless"; }) {
        // An ASSERT cannot be used in a constructor, so a server that fails to listen is reported
        // here and the test goes on.
        EXPECT_TRUE(server_.listening());
    }
    // A handler may still be waiting in /slow, and that wait looks at released_ alone, not at
    // whether the server is stopping. Releasing it first lets the server join its handlers
    // afterwards.
    ~TestServer() { release(); }

    std::string url(const std::string& path) const { return server_.url(path); }
    // The flag is set under the lock so that a handler between its check and its wait cannot miss
    // the wake-up. It is never cleared: later requests for /slow are answered at once.
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
    }
    int requests() const { return server_.requests(); }

private:
    // The replies spell the header "Date", "date" and "DATE" on purpose, as lookups must ignore
    // case. X-Note has spaces around its value to show that they are trimmed. An empty result
    // stands for no reply, which is also what an unlisted path gets.
    std::optional<std::string> answer(const std::string& path) {
        if (path == "/date")
            return std::string("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nDate: ") + kDate +
                   "\r\nX-Note:  padded value  \r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi";
        if (path == "/nodate") return testsupport::LoopbackServer::ok();
        if (path == "/endless")
            return std::string("HTTP/1.1 200 OK\r\nDate: ") + kDate + "\r\nConnection: close\r\n\r\n";
        if (path == "/missing")
            return std::string("HTTP/1.1 404 Not Found\r\ndate: ") + kDate +
                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        if (path == "/slow") {
            std::unique_lock lock(mutex_);
            // The predicate covers a release() that came before the request did.
            wake_.wait(lock, [&] { return released_; });
            return testsupport::LoopbackServer::ok(std::string("DATE: ") + kDate + "\r\n");
        }
        if (path == "/never")
            while (!server_.stopping()) std::this_thread::sleep_for(5ms);
        return std::nullopt;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    testsupport::LoopbackServer server_;  // last: it stops (and joins its handlers) first
};

// A behaviour whose routine fetches an address, as the daily chest does.
class Fetcher : public engine::Behaviour {
public:
    std::string url;
    int stage = 0;  // 1 sent, 2 answered
    HttpResponse answer;
    int* resumes = nullptr;  // counts resumptions where the fetcher itself cannot be looked at

    // The address is read when the routine starts, so it has to be set before the object's first
    // frame.
    void onStart() override { startRoutine(fetch()); }
    engine::Routine fetch() {
        stage = 1;
        // The routine is suspended here with stage at 1. The answer and stage 2 are written
        // together on resumption, so a test that sees 2 may read the answer.
        answer = co_await engine().module<engine::Http>()->get(url);
        stage = 2;
        if (resumes) ++*resumes;
    }
};

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::clearProxyEnv(); }

    // The pointer is filled in while load() runs, which is why it can be dereferenced right after.
    // The reference is good for as long as the object is in the scene; a test that removes the
    // object must not read it again.
    Fetcher& start(const std::string& url) {
        Fetcher* f = nullptr;
        rt.load([&](engine::Engine& e) {
            f = &e.createObject("fetcher").add<Fetcher>();
            f->url = url;
        });
        return *f;
    }

    // Steps frames until the routine has its answer.
    void stepUntilAnswered(const Fetcher& f) {
        testsupport::waitUntil([&] { return f.stage == 2; }, [&] { rt.step(); });
        // A failed ASSERT leaves this helper, not the test that called it, so the caller's own
        // checks still run and may fail as well.
        ASSERT_EQ(f.stage, 2) << "no answer came";
    }

    // Declared before the runtime, and so destroyed after it: requests still in flight end while
    // the server is there.
    TestServer server;
    engine::HeadlessRuntime rt;
};

TEST_F(HttpTest, TheRoutineResumesWithTheAnswerAndItsHeaders) {
    Fetcher& f = start(server.url("/date"));
    rt.step();
    // One frame sends the request and no more. Even a quick answer is resumed with in a later
    // frame.
    EXPECT_EQ(f.stage, 1);
    stepUntilAnswered(f);
    EXPECT_TRUE(f.answer.ok);
    EXPECT_EQ(f.answer.status, 200);
    EXPECT_EQ(f.answer.body, "hi");
    EXPECT_EQ(f.answer.header("date"), TestServer::kDate);
    EXPECT_EQ(f.answer.header("DATE"), TestServer::kDate);
    EXPECT_EQ(f.answer.header("x-note"), "padded value");
    // A name that is merely the start of a header's name must not match.
    EXPECT_EQ(f.answer.header("dat"), std::nullopt);
    EXPECT_TRUE(f.answer.error.empty());
}

TEST_F(HttpTest, AnAnswerWithoutADateHasNoDateHeader) {
    Fetcher& f = start(server.url("/nodate"));
    stepUntilAnswered(f);
    EXPECT_TRUE(f.answer.ok);
    EXPECT_EQ(f.answer.header("date"), std::nullopt);
    EXPECT_EQ(f.answer.header("content-length"), "0");
}

TEST_F(HttpTest, ABodyThatNeverEndsIsCutShortAndTheAnswerKeepsItsHead) {
    Fetcher& f = start(server.url("/endless"));
    stepUntilAnswered(f);
    EXPECT_TRUE(f.answer.ok);
    EXPECT_EQ(f.answer.status, 200);
    EXPECT_EQ(f.answer.header("date"), TestServer::kDate);
    // The body is cut at 64 KiB, 65536 bytes, and this counts as a success: ok stays true and
    // error stays empty.
    EXPECT_EQ(f.answer.body, std::string(64 * 1024, 'x'));
    EXPECT_TRUE(f.answer.error.empty());
}

TEST_F(HttpTest, AnErrorStatusIsAnAnswerWithHeaders) {
    Fetcher& f = start(server.url("/missing"));
    stepUntilAnswered(f);
    // ok follows the status, so a 404 is not ok although the exchange itself worked. A request
    // that got no answer has status 0 instead.
    EXPECT_FALSE(f.answer.ok);
    EXPECT_EQ(f.answer.status, 404);
    EXPECT_EQ(f.answer.header("Date"), TestServer::kDate);
}

TEST_F(HttpTest, ASlowAnswerKeepsTheRoutineWaitingWithoutBlockingFrames) {
    Fetcher& f = start(server.url("/slow"));
    rt.step();
    // This wait steps no frames, so the request has to reach the server without the frame loop's
    // help.
    testsupport::waitUntil([&] { return server.requests() > 0; });
    ASSERT_EQ(server.requests(), 1);
    std::uint64_t before = rt->frameCount();
    rt.step(30);
    EXPECT_EQ(rt->frameCount(), before + 30);
    EXPECT_EQ(f.stage, 1);
    EXPECT_EQ(rt->module<engine::Http>()->inFlight(), 1u);
    server.release();
    stepUntilAnswered(f);
    EXPECT_EQ(f.answer.header("date"), TestServer::kDate);
    EXPECT_EQ(rt->module<engine::Http>()->inFlight(), 0u);
}

TEST_F(HttpTest, ATimedOutRequestCompletesWithoutHeaders) {
    engine::LogCapture log(rt->log());
    rt->module<engine::Http>()->setTimeoutSeconds(0.2f);
    Fetcher& f = start(server.url("/never"));
    stepUntilAnswered(f);
    EXPECT_FALSE(f.answer.ok);
    EXPECT_EQ(f.answer.status, 0);
    EXPECT_TRUE(f.answer.headers.empty());
    EXPECT_EQ(f.answer.header("date"), std::nullopt);
    EXPECT_FALSE(f.answer.error.empty());
    rt.step();
    ASSERT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
    // The reason after "failed: " is left open; the prefix with the address is what is fixed.
    EXPECT_TRUE(log.texts(engine::LogLevel::Warning)[0].starts_with("Http: GET " + server.url("/never") + " failed: "));
}

TEST_F(HttpTest, ARefusedConnectionCompletesWithoutHeaders) {
    // A port nobody listens on: bind one, note it, close it.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which asks the system for a free one; getsockname then tells which it was.
    // The socket never listens, so connecting to that port after the close is refused.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    Fetcher& f = start("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/date");
    stepUntilAnswered(f);
    EXPECT_FALSE(f.answer.ok);
    EXPECT_TRUE(f.answer.headers.empty());
}

TEST_F(HttpTest, OnlyHttpAndHttpsAddressesAreFetched) {
    engine::LogCapture log(rt->log());
    auto& http = *rt->module<engine::Http>();
    // Besides other schemes, the list has an empty address, one that breaks off after "http:/" and
    // one with no scheme. Each must log one error, six in all.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "", "http:/", "127.0.0.1/date"}) {
        SCOPED_TRACE(url);
        auto pending = http.get(url);
        ASSERT_TRUE(pending.ready());  // at once, no worker involved
        EXPECT_FALSE(pending.value().ok);
        EXPECT_TRUE(pending.value().headers.empty());
    }
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 6u);
    EXPECT_EQ(log.texts(engine::LogLevel::Error)[0],
              "Http: refusing 'file:///etc/passwd': only http and https addresses are fetched");
    EXPECT_EQ(server.requests(), 0);
}

// Awaiting a result that is already there does not suspend, so stage passes 1 and reaches 2 within
// a single frame.
TEST_F(HttpTest, ARoutineAskingForARefusedAddressGoesOnAtOnce) {
    engine::LogCapture log(rt->log());
    Fetcher& f = start("ftp://127.0.0.1/date");
    rt.step();  // starts, and is answered without waiting
    EXPECT_EQ(f.stage, 2);
    EXPECT_FALSE(f.answer.ok);
    EXPECT_EQ(f.answer.header("date"), std::nullopt);
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 1u);
}

TEST_F(HttpTest, ShuttingDownWithARequestInFlightCompletesIt) {
    // Kept outside the block so that it outlives the runtime. Since /never gives no answer,
    // nothing but the shutdown can complete it.
    engine::Pending<HttpResponse> pending;
    {
        engine::HeadlessRuntime other;
        pending = other->module<engine::Http>()->get(server.url("/never"));
        testsupport::waitUntil([&] { return server.requests() > 0; });
    }
    ASSERT_TRUE(pending.ready());
    EXPECT_FALSE(pending.value().ok);
    EXPECT_EQ(pending.value().error, "the client was shut down");
}

TEST_F(HttpTest, AnAnswerReachesTheGameAtAFrameEndWhereTheWatcherSeesIt) {
    std::vector<std::pair<std::string, std::uint64_t>> seen;
    auto& http = *rt->module<engine::Http>();
    http.setWatcher([&](const std::string& url, const HttpResponse& answer) {
        seen.emplace_back(url + " " + std::to_string(answer.status) + " " + answer.header("date").value_or("-"),
                          rt->frameCount());
    });
    Fetcher& f = start(server.url("/date"));
    std::uint64_t resumedAt = 0;
    testsupport::waitUntil([&] { return f.stage == 2; },
                           [&] {
                               rt.step();
                               // Keeps the first frame in which the routine was seen resumed; 0
                               // can mean "not yet" because the count is at least 1 after a step.
                               if (f.stage == 2 && !resumedAt) resumedAt = rt->frameCount();
                           });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, server.url("/date") + " 200 " + TestServer::kDate);
    // Handed over at the end of one frame, resumed with in the next.
    EXPECT_EQ(resumedAt, seen[0].second + 1);
}

TEST_F(HttpTest, AStandInAnswersInPlaceOfTheNetwork) {
    auto& http = *rt->module<engine::Http>();
    std::vector<std::string> asked;
    http.setStandIn([&](const std::string& url) -> std::optional<HttpResponse> {
        asked.push_back(url);
        if (rt->frameCount() < 3) return std::nullopt;
        HttpResponse r;
        r.status = 200;
        r.ok = true;
        r.headers.emplace_back("date", "Mon, 01 Jan 2024 00:00:00 GMT");
        return r;
    });
    Fetcher& f = start(server.url("/date"));
    rt.step(2);
    EXPECT_EQ(http.inFlight(), 1u);
    rt.step();
    EXPECT_EQ(f.stage, 1);
    EXPECT_EQ(http.inFlight(), 0u);  // answered, not yet resumed with
    rt.step();
    EXPECT_EQ(f.stage, 2);
    EXPECT_EQ(f.answer.header("date"), "Mon, 01 Jan 2024 00:00:00 GMT");
    EXPECT_EQ(asked, std::vector<std::string>(3, server.url("/date")));
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(HttpTest, ARemovedOwnerNeverResumes) {
    // The count lives in the test because the fetcher is gone once its object has been removed.
    int resumes = 0;
    Fetcher& f = start(server.url("/slow"));
    f.resumes = &resumes;
    rt.step();
    rt->remove(f.object());
    rt.step();
    server.release();
    auto& http = *rt->module<engine::Http>();
    testsupport::waitUntil([&] { return http.inFlight() == 0; });
    ASSERT_EQ(http.inFlight(), 0u);
    rt.step(3);  // the completion finds no routine to resume
    EXPECT_EQ(resumes, 0);
}

}  // namespace
