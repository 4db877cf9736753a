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
//   ?time=URL     the network clock's address (the page's own origin unless given)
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
EM_JS(char*, pageParameter, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value == null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

// The page's own origin, where the network clock asks by default: a
// same-origin answer always lets the page read its Date header.
EM_JS(char*, pageOrigin, (), {
    var value = window.location.origin + "/";
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

// web/page/library.js
extern "C" void bladefling_page_failed(const char* why);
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
        char* origin = pageOrigin();
        settings.timeEndpoint = origin;
        std::free(origin);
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
    GameSettings::install(engine, settings);
    bladefling_unlock_audio_on_gesture();
    content::registerScenes(engine);
    if (parameter("autoplay")) content::addAutoplay(engine);
    startScene(engine, parameter("scene").value_or("0"));

    engine::Window* window = engine::Window::of(engine);
    if (!window) {
        bladefling_page_failed("This browser cannot show the game: it needs WebGL 2.");
        return 1;
    }
    window->run();
    return 0;
}
