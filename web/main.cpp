// bladefling in the browser: the page's program. The page (web/page) sizes the
// canvas, shows the download and runs this once the saved progress has been
// read back from the browser's storage. The game then runs in the page's
// animation frames; it lives as long as the page does.
//
// The page's address may choose what the desktop command line chooses:
//   ?scene=Game   the first scene, by name or build index
//   ?autoplay     the bot plays
//   ?ads=finish   the local ad provider's mode (ready, never, finish, skip, fail)
//   ?seed=7       the random source's seed
//   ?log          the debug log also goes to the browser's console
//   ?time=URL     the network clock's address (clock.txt beside the page unless given)
//   ?timeout=5    seconds a network request may take (30); tests shorten it
// The page reads the state as the desktop --dump writes it:
// bladefling.dump() (web/page/index.html) calls bladefling_dump().
#include "autoplay.hpp"
#include "scenes.hpp"

#include "common/GameSettings.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/platform.hpp>
#include <engine/random.hpp>
#include <engine/state_dump.hpp>
#include <engine/window.hpp>

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

engine::Engine* theEngine = nullptr;

// The page's address parameter of that name: null when absent.
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(char*, pageParameter, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});
// clang-format on

// The network clock's default address: a tiny file beside the page, on the
// page's own origin (a same-origin answer always lets the page read its Date
// header), so that asking the time costs a few hundred bytes, not a second
// copy of the page. The service worker sends it past the browser's cache.
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(char*, pageClock, (), {
    var value = new URL("clock.txt", window.location.href).href;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});
// clang-format on

// web/page/library.js
extern "C" void bladefling_page_failed(const char* why);
extern "C" void bladefling_page_store_ready();
extern "C" void bladefling_unlock_audio_on_gesture();
extern "C" int bladefling_phone_vibrates();
extern "C" void bladefling_vibrate(int milliseconds);

std::optional<std::string> parameter(const char* name) {
    char* raw = pageParameter(name);
    if (!raw) return std::nullopt;
    std::string value(raw);
    std::free(raw);
    return value;
}

// By name or build index; an unknown one is logged and the menu starts.
void startScene(engine::Engine& engine, const std::string& scene) {
    bool numeric = !scene.empty() && scene.size() < 4 && scene.find_first_not_of("0123456789") == std::string::npos;
    if (numeric)
        engine.loadScene(std::stoi(scene));
    else
        engine.loadScene(scene);
    if (engine.activeSceneIndex() < 0) engine.loadScene(0);
}

}  // namespace

extern "C" {

// The stored language's name ("English", "Turkish"; empty before any choice),
// so that the page's own texts speak it, and speak it on the next visit too,
// before the game has loaded.
EMSCRIPTEN_KEEPALIVE const char* bladefling_language() {
    static std::string text;
    text = theEngine ? theEngine->store().getText("_language") : "";
    return text.c_str();
}

// 1 while the play scene runs and is not paused: the page keeps the screen
// on then, and lets it sleep in the menus and the pause panel.
EMSCRIPTEN_KEEPALIVE int bladefling_in_level() {
    if (!theEngine || theEngine->activeSceneName() != "Game" || theEngine->timeScale() <= 0) return 0;
    return 1;
}

// The page's word on where the progress goes (web/page/pre.js): whether this
// tab writes it, and how its writes fare. 0 saved, 1 memory, 2 elsewhere,
// 3 failing, as engine::StoreState.
EMSCRIPTEN_KEEPALIVE void bladefling_store_state(int state, const char* error) {
    if (!theEngine || state < 0 || state > 3) return;
    theEngine->store().setState(static_cast<engine::StoreState>(state), error ? error : "");
}

// A stored integer (0 when absent), for the page.
EMSCRIPTEN_KEEPALIVE int bladefling_stored_int(const char* key) {
    return theEngine && key ? theEngine->store().getInt(key) : 0;
}

EMSCRIPTEN_KEEPALIVE const char* bladefling_dump() {
    static std::string text;
    text = theEngine ? engine::stateDump(*theEngine) : "{}";
    return text.c_str();
}

}  // extern "C"

int main() {
    // Lives as long as the page.
    theEngine = new engine::Engine();
    engine::Engine& engine = *theEngine;
    engine.log().setEcho(parameter("log").has_value());
    GameSettings settings;
    if (auto time = parameter("time")) {
        settings.timeEndpoint = *time;
    } else {
        char* clock = pageClock();
        settings.timeEndpoint = clock;
        std::free(clock);
    }
    // The browser's storage, read back before main and written back after
    // every change (web/page/pre.js).
    settings.storePath = "/persist/progress.db";

    std::uint64_t seed =
        static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^ static_cast<std::uint64_t>(emscripten_date_now());
    if (auto text = parameter("seed")) {
        char* end = nullptr;
        unsigned long long value = std::strtoull(text->c_str(), &end, 10);
        if (!text->empty() && end && *end == '\0') seed = value;
    }
    engine.random().seed(seed);

    engine::PlatformOptions options;
    options.headless = false;
    options.storePath = settings.storePath;
    options.ads.mode = engine::parseAdMode(parameter("ads").value_or("ready")).value_or(engine::AdMode::Ready);
    if (auto text = parameter("timeout")) {
        char* end = nullptr;
        float seconds = std::strtof(text->c_str(), &end);
        if (!text->empty() && end && *end == '\0' && std::isfinite(seconds) && seconds > 0)
            options.http.timeoutSeconds = seconds;
    }
    // A phone buzzes, and its picture stays still; where nothing can buzz (a
    // desktop browser, a phone's browser without the call) the camera shakes,
    // as in the desktop window.
    options.shakeCamera = bladefling_phone_vibrates() == 0;
    options.vibrationDevice = [](int milliseconds) { bladefling_vibrate(milliseconds); };
    engine::installModules(engine, options);
    bladefling_page_store_ready();
    GameSettings::install(engine, settings);
    bladefling_unlock_audio_on_gesture();
    content::registerScenes(engine);
    if (parameter("autoplay")) bot::addAutoplay(engine);
    startScene(engine, parameter("scene").value_or("0"));

    engine::Window* window = engine::Window::of(engine);
    if (!window) {
        bladefling_page_failed("needsWebgl2");  // one of the page's own texts, in the player's language
        return 1;
    }
    window->run();
    return 0;
}
