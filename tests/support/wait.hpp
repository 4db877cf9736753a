// Waiting in real time for something another thread or process does. The
// limit only guards against a hang: no test may depend on how fast it comes.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// Runs `tick` and pauses for `pause` until `done()` holds or `limit` has passed;
// returns whether it holds.
template <class Done, class Tick>
bool waitUntil(Done&& done, Tick&& tick, std::chrono::milliseconds pause = std::chrono::milliseconds(1),
               std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        tick();
        std::this_thread::sleep_for(pause);
    }
    return true;
}

// The same with nothing to do between looks.
template <class Done>
bool waitUntil(Done&& done) {
    return waitUntil(done, [] {});
}

}  // namespace testsupport
