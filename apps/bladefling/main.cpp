// bladefling: the desktop game, and its headless form for tests, bots and
// automation. See README.md for the command line.
#include "dump.hpp"
#include "settings_file.hpp"

#include "autoplay.hpp"
#include "scenes.hpp"

#include "common/GameSettings.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/platform.hpp>
#include <engine/random.hpp>
#include <engine/window.hpp>

#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>

namespace {

bool splitPref(const std::string& text, std::string& key, std::string& value) {
    auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    key = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

int writePrefs(engine::KeyValueStore& store, const std::vector<std::string>& ints,
               const std::vector<std::string>& floats, const std::vector<std::string>& texts) {
    std::string key, value;
    for (auto& p : ints) {
        if (!splitPref(p, key, value)) return std::cerr << "--pref-int wants KEY=V, got " << p << "\n", 2;
        try {
            store.setInt(key, static_cast<std::int32_t>(std::stol(value)));
        } catch (...) {
            return std::cerr << "--pref-int " << key << ": not an integer: " << value << "\n", 2;
        }
    }
    for (auto& p : floats) {
        if (!splitPref(p, key, value)) return std::cerr << "--pref-float wants KEY=V, got " << p << "\n", 2;
        try {
            store.setFloat(key, std::stof(value));
        } catch (...) {
            return std::cerr << "--pref-float " << key << ": not a number: " << value << "\n", 2;
        }
    }
    for (auto& p : texts) {
        if (!splitPref(p, key, value)) return std::cerr << "--pref-text wants KEY=V, got " << p << "\n", 2;
        store.setText(key, value);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"bladefling: drag back from the hero, let go, cut the enemies"};
    bool headless = false, autoplay = false, echoLog = false;
    std::string scene, storePath, dumpPath, screenshot, timeEndpoint, adsMode = "ready", settingsPath;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::vector<std::string> prefInts, prefFloats, prefTexts;
    long frames = -1;
    double seconds = -1;
    float frameTime = 0;

    app.add_flag("--headless", headless, "run without window, GL or audio device, as fast as possible");
    app.add_option("--scene", scene, "scene to start, by name or build index");
    app.add_option("--store", storePath, "the progress store (headless default: in memory)");
    app.add_option("--seed", seed, "seed of the random source")->each([&](const std::string&) { seedGiven = true; });
    app.add_option("--pref-int", prefInts, "KEY=V written to the store before start");
    app.add_option("--pref-float", prefFloats, "KEY=V written to the store before start");
    app.add_option("--pref-text", prefTexts, "KEY=V written to the store before start");
    auto* framesOpt = app.add_option("--frames", frames, "stop after N frames");
    app.add_option("--seconds", seconds, "stop after S seconds of game time (headless) or real time")->excludes(framesOpt);
    app.add_option("--frame-time", frameTime, "fixed frame time in seconds (headless default 1/60)");
    app.add_flag("--autoplay", autoplay, "let a bot play");
    app.add_flag("--log", echoLog, "echo the debug log to standard error");
    app.add_option("--dump", dumpPath, "write a JSON state summary at exit to FILE or - (standard output)");
    app.add_option("--screenshot", screenshot, "save the last rendered frame as PNG");
    app.add_option("--time-endpoint", timeEndpoint, "address of the network clock");
    app.add_option("--ads", adsMode, "ad provider mode")->check(CLI::IsMember({"ready", "never", "finish", "skip", "fail"}));
    app.add_option("--settings", settingsPath, "settings file (TOML)");
    CLI11_PARSE(app, argc, argv);

    engine::Engine engine;
    engine.log().setEcho(echoLog);
    GameSettings settings;
    readSettingsFile(settingsPath.empty() ? defaultSettingsPath() : settingsPath, settings, engine.log());
    if (!timeEndpoint.empty()) settings.timeEndpoint = timeEndpoint;
    if (!storePath.empty()) settings.storePath = storePath;
    else if (!headless && settings.storePath.empty()) settings.storePath = defaultStorePath();

    const auto clockSeed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine.random().seed(seedGiven ? seed : clockSeed);

    engine::PlatformOptions options;
    options.headless = headless;
    options.storePath = settings.storePath;
    options.ads.mode = engine::parseAdMode(adsMode).value_or(engine::AdMode::Ready);
    engine::installModules(engine, options);
    GameSettings::install(engine, settings);
    if (int rc = writePrefs(engine.store(), prefInts, prefFloats, prefTexts)) return rc;

    content::registerScenes(engine);
    if (autoplay) content::addAutoplay(engine);

    int sceneIndex = 0;
    if (!scene.empty()) {
        bool numeric = scene.find_first_not_of("0123456789") == std::string::npos;
        sceneIndex = numeric ? std::stoi(scene) : engine.sceneIndexOf(scene);
        if (sceneIndex < 0) {
            std::cerr << "no scene named " << scene << "\n";
            return 2;
        }
    }
    engine.loadScene(sceneIndex);

    engine::Window* window = headless ? nullptr : engine::Window::of(engine);
    if (!headless && !window) {
        std::cerr << "bladefling: no window could be opened (no display?); try --headless\n";
        return 1;
    }

    if (window) {
        engine::RunLimits limits;
        limits.frames = frames;
        limits.seconds = seconds;
        limits.fixedFrameTime = frameTime;
        window->run(limits);
        if (!screenshot.empty() && !window->saveScreenshot(screenshot)) return 1;
    } else {
        const float dt = frameTime > 0 ? frameTime : 1.0f / 60.0f;
        long total = frames >= 0 ? frames : seconds >= 0 ? static_cast<long>(std::ceil(seconds / dt - 1e-6)) : -1;
        if (total < 0) total = 60 * 60;  // without a limit a headless run plays one minute
        for (long i = 0; i < total && !engine.quitRequested(); ++i) engine.frame(dt);
        if (!screenshot.empty()) std::cerr << "--screenshot needs a window; nothing was rendered headless\n";
    }

    if (!dumpPath.empty()) {
        auto json = dumpState(engine).dump(2);
        if (dumpPath == "-") {
            std::cout << json << "\n";
        } else {
            std::ofstream out(dumpPath);
            out << json << "\n";
            if (!out) return std::cerr << "cannot write " << dumpPath << "\n", 1;
        }
    }
    return 0;
}
