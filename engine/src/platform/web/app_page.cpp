// The application in the browser: quit ends the page's loop (the page says
// the game has ended), and a web address opens in a new tab, with no way back
// to this page from it. Headless (tests on node) the address is only logged
// and remembered, as on the desktop.
#include <engine/app.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>

#include <emscripten.h>

namespace engine {

namespace {
// A button press reaches the game in the frame after the tap, still within
// the tap's user activation, so the browser lets the tab open.
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(int, openInNewTab, (const char* url), {
    var tab = window.open(UTF8ToString(url), '_blank');
    if (!tab) return 0;
    tab.opener = null;
    return 1;
});
// clang-format on
}  // namespace

Application::~Application() = default;

bool Application::launch(const std::string& url) {
    if (!openInNewTab(url.c_str())) {
        engine_->log().warning("Application: the browser did not open " + url);
        return false;
    }
    return true;
}

void Application::reap() {}

void Application::update() {}

}  // namespace engine
