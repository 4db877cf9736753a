// bladefling in the browser: the page's program. The page (web/page) sizes the
// canvas, shows the download and runs this once the saved progress has been
// read back from the browser's storage; the start runs in steps, one an
// animation frame, so that the page stays responsive while it opens the store,
// the sound, the canvas's GL and the first scene. The page's address chooses what the
// desktop's command line chooses, by the same names and checks (README.md,
// "In the browser"); a script or a recording it names is fetched from the
// page's own origin before the game starts. The game then runs in the page's
// animation frames; it lives as long as the page does.
//
// The page reads the state as the desktop --dump writes it,
// bladefling.dump(), and a recording made with ?record, bladefling.recording()
// (web/page/index.html).
#include "autoplay.hpp"
#include "boot_hooks.hpp"
#include "display.hpp"

#include <engine/engine.hpp>
#include <engine/input.hpp>
#include <engine/launch.hpp>
#include <engine/localisation.hpp>
#include <engine/log.hpp>
#include <engine/scene_object.hpp>
#include <engine/state_dump.hpp>
#include <engine/store.hpp>
#include <engine/ui.hpp>
#include <engine/update_notice.hpp>

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The page's game: it lives as long as the page.
std::unique_ptr<engine::Run> theRun;
engine::Launch theLaunch;
engine::Engine* theEngine = nullptr;  // from the moment its modules are in

// The page's address after its path ("?scene=Game&autoplay"), and its own origin.
extern "C" void bladefling_run_task(void* task);
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(char*, pageQuery, (), {
    var value = window.location.search;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});
// clang-format on
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(char*, pageOrigin, (), {
    var value = window.location.origin;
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
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(void, markReplayEnd, (), { performance.mark("replay-end"); });
// clang-format on

// Whether the browser asks pages for less motion (the player's system setting).
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(int, prefersReducedMotion, (), {
    return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
// clang-format on

// The player takes the new version the page has waiting (web/page/index.html).
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(void, takeNewVersion, (), {
    var page = window.bladeflingPage;
    if (page && page.takeNewVersion) page.takeNewVersion();
});
// clang-format on

// web/page/library.js
extern "C" void bladefling_page_failed(const char* why);
extern "C" void bladefling_page_store_ready();
extern "C" void bladefling_page_started();
extern "C" void bladefling_page_ended();
extern "C" void bladefling_unlock_audio_on_gesture();
extern "C" int bladefling_phone_vibrates();
extern "C" void bladefling_vibrate(int milliseconds);
extern "C" void bladefling_fetch_file(const char* address, const char* path);

std::string taken(char* raw) {
    std::string text(raw ? raw : "");
    std::free(raw);
    return text;
}

// Where a fetched script or recording is kept for the game to read.
std::string fetchedFile(const std::string& address) {
    if (address == theLaunch.input) return "/launch/input.txt";
    if (address == theLaunch.replay) return "/launch/replay.txt";
    return address;
}

void fail(const std::string& message) {
    std::string text = message;
    // The command line's pointer to its help means nothing on a page.
    if (auto at = text.find("\nRun with --help"); at != std::string::npos) text.erase(at);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::cerr << text << "\n";  // the browser's console
    bladefling_page_failed(text.c_str());
}

extern "C" void bladefling_run_task(void* task);

// The next step of the start, in the page's next animation frame: between two
// steps the browser draws and answers input. Steps posted as tasks come a few
// milliseconds sooner each, but a browser with time to spare runs them back
// to back, which a page load's blocking time counts as one long stretch.
EM_BOOL runStep(double, void* user) {
    bladefling_run_task(user);
    return EM_FALSE;
}
void later(std::function<void()> step) {
    emscripten_request_animation_frame(runStep, new std::function<void()>(std::move(step)));
}

// Work for after the first frame, in a task of its own (bladefling_run_task
// runs it), not in an animation frame beside the game's. A task each, never a
// message on one channel: a browser may deliver the messages that arrive while
// it delivers one in the same task, which would make the work one long task.
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(void, postTask, (void* task), {
    var run = function() { Module['_bladefling_run_task'](task); };
    if (typeof scheduler === 'object' && scheduler && typeof scheduler.postTask === 'function')
        scheduler.postTask(run, { priority: 'user-visible' });
    else
        setTimeout(run, 0);
});
// clang-format on
void afterwards(std::function<void()> work) { postTask(new std::function<void()>(std::move(work))); }

// Work for after the first frame: in a task posted from the animation frame
// after it, once that frame is on screen.
EM_BOOL postAfterFrame(double, void* user) {
    postTask(user);
    return EM_FALSE;
}
void afterFirstFrame(std::function<void()> work) {
    emscripten_request_animation_frame(postAfterFrame, new std::function<void()>(std::move(work)));
}

// The sprites the first scene does not show, made one a task once the game draws.
void makeTheRest(std::vector<std::function<void()>> left) {
    if (left.empty()) return;
    std::function<void()> next = std::move(left.front());
    left.erase(left.begin());
    afterwards([next = std::move(next), left = std::move(left)]() mutable {
        next();
        makeTheRest(std::move(left));
    });
}

void start() {
    const std::string clock = taken(pageClock());
    engine::BootHooks hooks =
        bot::withAutoplay(content::bootHooks([clock](engine::Engine&, const engine::Launch&, engine::LaunchSettings&) {
            GameSettings settings;
            settings.timeEndpoint = clock;
            // The browser's storage, read back before main and written back
            // after every change (web/page/pre.js).
            settings.storePath = "/persist/progress.db";
            return settings;
        }));
    hooks.install = [install = hooks.install](engine::Engine& e, const engine::LaunchSettings& where) {
        bladefling_unlock_audio_on_gesture();
        install(e, where);
        theEngine = &e;
        // A player whose system asks for less motion starts with reduced
        // motion on, until they choose otherwise on the Display panel.
        if (!e.store().has(content::display::kReducedMotion) && prefersReducedMotion())
            e.store().setInt(content::display::kReducedMotion, 1);
        // A new version the page has put in place is offered in the menu
        // only: never under a level being played.
        if (auto* notice = e.module<engine::UpdateNotice>()) {
            notice->shownWhere = [](const engine::Engine& engine) { return engine.activeSceneName() == "Menu"; };
            notice->accept = [] { takeNewVersion(); };
        }
        // The store is open: the page tells it whether this tab writes it.
        bladefling_page_store_ready();
    };
    // A phone buzzes, and its picture stays still; where nothing can buzz (a
    // desktop browser, a phone's browser without the call) the camera shakes,
    // as in the desktop window.
    hooks.platform.shakeCamera = bladefling_phone_vibrates() == 0;
    hooks.platform.vibrationDevice = [](int milliseconds) { bladefling_vibrate(milliseconds); };
    // A first visit has no progress to read: SQLite makes its file once the
    // first frame is drawn, with what the start wrote meanwhile.
    hooks.platform.holdNewStoreFile = true;
    hooks.fileOf = fetchedFile;
    hooks.noWindow = "This browser cannot show the game: it needs WebGL 2.";

    hooks.later = later;
    hooks.ahead = content::madeAhead();

    engine::bootInSteps(theLaunch, hooks, [](engine::BootResult booted) {
        if (!booted.run) return fail(booted.message);
        theRun = std::move(booted.run);
        bladefling_page_started();
        theRun->play([](int) {
            theRun->finish();
            if (theRun->replayEnded()) markReplayEnd();
            bladefling_page_ended();
        });
        afterFirstFrame([] {
            // A first visit's store file, held back until the game shows.
            theEngine->store().makeHeldFile();
            makeTheRest(content::madeAfterStart());
        });
    });
}

int pendingFetches = 0;
std::string fetchError;

}  // namespace

extern "C" {

// A task of postTask's: run once.
EMSCRIPTEN_KEEPALIVE void bladefling_run_task(void* task) {
    std::unique_ptr<std::function<void()>> step(static_cast<std::function<void()>*>(task));
    (*step)();
}

EMSCRIPTEN_KEEPALIVE const char* bladefling_dump() {
    static std::string text;
    text = theRun ? engine::stateDump(theRun->engine()) : "{}";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* bladefling_recording() {
    static std::string text;
    text = theRun ? theRun->recording() : "";
    return text.c_str();
}

// Whether the page offers to save the recording now: the page keeps one
// (?record) and the settings panel is open. The control is the page's own,
// over the panel, so that the game's scene is the same recorded or not.
EMSCRIPTEN_KEEPALIVE int bladefling_offers_recording() {
    if (!theRun || !theLaunch.record || !theRun->launch().recordPath.empty()) return 0;
    engine::SceneObject* panel = theRun->engine().findByName("settingsPanel");
    engine::SceneObject* card = panel ? panel->child("card") : nullptr;
    return card && card->activeInHierarchy() && engine::uncovered(*panel) ? 1 : 0;
}

// The text of `key` in the player's language ("" when there is none).
EMSCRIPTEN_KEEPALIVE const char* bladefling_text(const char* key) {
    static std::string text;
    auto* languages = theRun ? theRun->engine().module<engine::Localisation>() : nullptr;
    text = languages ? languages->text(key).value_or("") : "";
    return text.c_str();
}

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
    if (!theEngine) return 0;
    return theEngine->activeSceneName() == "Game" && theEngine->timeScale() > 0 ? 1 : 0;
}

// The page's word on where the progress goes (web/page/pre.js): whether this
// tab writes it, and how its writes fare. 0 saved, 1 memory, 2 elsewhere,
// 3 failing, as engine::StoreState.
EMSCRIPTEN_KEEPALIVE void bladefling_store_state(int state, const char* error) {
    if (!theEngine || state < 0 || state > 3) return;
    theEngine->store().setPlatformState(static_cast<engine::StoreState>(state), error ? error : "");
}

// Whether the settings panel is open, with nothing over it (its Display panel,
// a question): the page offers its file picker for a progress backup there.
EMSCRIPTEN_KEEPALIVE int bladefling_settings_open() {
    if (!theEngine) return 0;
    engine::SceneObject* panel = theEngine->findByName("settingsPanel");
    engine::SceneObject* card = panel ? panel->child("card") : nullptr;
    return card && card->activeInHierarchy() && engine::uncovered(*panel) ? 1 : 0;
}

// A file the player picked on the page, as if dropped on a desktop window:
// the game reads it whole and asks before it replaces anything.
EMSCRIPTEN_KEEPALIVE void bladefling_drop_file(const char* path) {
    if (theEngine && path) theEngine->input().dropFiles({path});
}

// The page has a new version of the game waiting: the game offers it.
EMSCRIPTEN_KEEPALIVE void bladefling_update_ready() {
    if (auto* notice = theEngine ? theEngine->module<engine::UpdateNotice>() : nullptr) notice->offer();
}

// A stored integer (0 when absent), for the page.
EMSCRIPTEN_KEEPALIVE int bladefling_stored_int(const char* key) {
    return theEngine && key ? theEngine->store().getInt(key) : 0;
}

// A fetch of bladefling_fetch_file has ended; the game starts after the last.
EMSCRIPTEN_KEEPALIVE void bladefling_fetched(const char* address, int ok) {
    if (!ok && fetchError.empty())
        fetchError =
            std::string(address == theLaunch.replay ? "--replay " : "--input ") + address + ": cannot fetch it";
    if (--pendingFetches > 0) return;
    if (!fetchError.empty()) return fail(fetchError);
    start();
}

}  // extern "C"

int main() {
    engine::LaunchParse parsed = engine::parsePageAddress(taken(pageQuery()), taken(pageOrigin()));
    if (!parsed.launch) {
        fail(parsed.message);
        return 1;
    }
    theLaunch = std::move(*parsed.launch);
    std::vector<std::string> fetches;
    if (!theLaunch.replay.empty()) fetches.push_back(theLaunch.replay);
    if (!theLaunch.input.empty()) fetches.push_back(theLaunch.input);
    if (fetches.empty()) {
        start();
        return 0;
    }
    pendingFetches = static_cast<int>(fetches.size());
    for (const std::string& address : fetches) bladefling_fetch_file(address.c_str(), fetchedFile(address).c_str());
    return 0;
}
