// bladefling: the desktop game, and its headless form for tests, bots and
// automation. See README.md for the command line.
#include "campaign.hpp"
#include "cli_values.hpp"
#include "session.hpp"
#include "settings_file.hpp"

#include "autoplay.hpp"
#include "scenes.hpp"

#include "common/GameSettings.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/platform.hpp>
#include <engine/random.hpp>
#include <engine/state_dump.hpp>
#include <engine/window.hpp>

#include <CLI/CLI.hpp>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>

namespace {

// A CLI11 check from a strict parser: the parser's reason is the message.
template <class Parse>
CLI::Validator strict(Parse parse) {
    return CLI::Validator(
        [parse](std::string& text) {
            std::string why;
            parse(text, why);
            return why;
        },
        "");
}

std::optional<std::int32_t> prefInt(std::string_view value, std::string& why) {
    auto v = cli::integer(value, INT32_MIN, INT32_MAX, why);
    return v ? std::optional<std::int32_t>(static_cast<std::int32_t>(*v)) : std::nullopt;
}

std::optional<float> prefFloat(std::string_view value, std::string& why) {
    auto v = cli::real(value, -FLT_MAX, FLT_MAX, why);
    if (!v) why = "wants a finite number that a float holds, got '" + std::string(value) + "'";
    return v ? std::optional<float>(static_cast<float>(*v)) : std::nullopt;
}

// KEY=V whose value the typed parser takes.
template <class Parse>
CLI::Validator pref(Parse parse) {
    return strict([parse](std::string_view text, std::string& why) {
        auto kv = cli::keyValue(text, why);
        if (kv && !parse(kv->second, why)) why = kv->first + ": " + why;
    });
}

void writePrefs(engine::KeyValueStore& store, const std::vector<std::string>& ints,
                const std::vector<std::string>& floats, const std::vector<std::string>& texts) {
    std::string why;
    auto step = store.transaction();
    for (auto& p : ints) {
        auto kv = cli::keyValue(p, why);
        store.setInt(kv->first, *prefInt(kv->second, why));
    }
    for (auto& p : floats) {
        auto kv = cli::keyValue(p, why);
        store.setFloat(kv->first, *prefFloat(kv->second, why));
    }
    for (auto& p : texts) {
        auto kv = cli::keyValue(p, why);
        store.setText(kv->first, kv->second);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (campaign::requested(argc, argv)) return campaign::run(argc, argv);
    Tools tools;
    std::vector<std::string> args(argv, argv + argc);
    if (int rc = tools.expandReplay(args)) return rc;
    std::vector<const char*> argp;
    for (auto& a : args) argp.push_back(a.c_str());

    CLI::App app{"bladefling: drag back from the hero, let go, cut the enemies"};
    bool headless = false, autoplay = false, echoLog = false;
    std::string scene, storePath, dumpPath, screenshot, timeEndpoint, adsMode = "ready", settingsPath, windowSize;
    std::string seedText, framesText, secondsText, frameTimeText;
    std::vector<std::string> prefInts, prefFloats, prefTexts;

    app.add_flag("--headless", headless, "run without window, GL or audio device, as fast as possible");
    app.add_option("--scene", scene, "scene to start, by name or build index");
    app.add_option("--store", storePath, "the progress store (headless default: in memory)");
    app.add_option("--seed", seedText, "seed of the random source")
        ->type_name("N")
        ->check(strict(cli::unsignedInteger));
    app.add_option("--pref-int", prefInts, "KEY=V written to the store before start")
        ->type_name("KEY=V")
        ->check(pref(prefInt));
    app.add_option("--pref-float", prefFloats, "KEY=V written to the store before start")
        ->type_name("KEY=V")
        ->check(pref(prefFloat));
    app.add_option("--pref-text", prefTexts, "KEY=V written to the store before start")
        ->type_name("KEY=V")
        ->check(strict(cli::keyValue));
    auto* framesOpt = app.add_option("--frames", framesText, "stop after N frames")
                          ->type_name("N")
                          ->check(strict([](std::string_view t, std::string& why) {
                              return cli::integer(t, 0, cli::kMaxFrames, why);
                          }));
    app.add_option("--seconds", secondsText, "stop after S seconds of game time (headless) or real time")
        ->type_name("S")
        ->excludes(framesOpt)
        ->check(strict([](std::string_view t, std::string& why) { return cli::real(t, 0, 1e9, why); }));
    app.add_option("--frame-time", frameTimeText, "fixed frame time in seconds (headless default 1/60)")
        ->type_name("S")
        ->check(strict(
            [](std::string_view t, std::string& why) { return cli::real(t, 0, cli::kMaxFrameTime, why, true); }));
    app.add_flag("--autoplay", autoplay, "let a bot play");
    app.add_flag("--log", echoLog, "echo the debug log to standard error");
    app.add_option("--dump", dumpPath, "write a JSON state summary at exit to FILE or - (standard output)");
    app.add_option("--screenshot", screenshot, "save the last rendered frame as PNG");
    app.add_option("--time-endpoint", timeEndpoint, "address of the network clock");
    app.add_option("--ads", adsMode, "ad provider mode")
        ->check(CLI::IsMember({"ready", "never", "finish", "skip", "fail"}));
    app.add_option("--settings", settingsPath, "settings file (TOML)");
    app.add_option("--window", windowSize, "open the window at WIDTHxHEIGHT instead of where it was last closed")
        ->check([](const std::string& v) {
            int w = 0, h = 0;
            char x = 0, extra = 0;
            bool ok = std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) == 3 && x == 'x' && w >= 120 && h >= 120 &&
                      w <= 16384 && h <= 16384;
            return ok ? std::string() : std::string("wants WIDTHxHEIGHT, each 120 to 16384");
        });
    tools.addOptions(app);
    CLI11_PARSE(app, static_cast<int>(argp.size()), argp.data());

    // Every value has passed its check; these readings cannot fail.
    std::string why;
    const bool seedGiven = !seedText.empty();
    const std::uint64_t seed = seedGiven ? *cli::unsignedInteger(seedText, why) : 0;
    const float frameTime = frameTimeText.empty() ? 0.0f : static_cast<float>(*cli::real(frameTimeText, 0, 1, why));
    long frames = framesText.empty() ? -1 : static_cast<long>(*cli::integer(framesText, 0, cli::kMaxFrames, why));
    const double seconds = secondsText.empty() ? -1 : *cli::real(secondsText, 0, 1e9, why);
    if (seconds >= 0) {
        auto n = cli::framesFor(seconds, frameTime > 0 ? frameTime : 1.0 / 60.0, why);
        if (!n) return std::cerr << "--seconds: " << why << "\n", 2;
        if (headless) frames = static_cast<long>(*n);
    }

    engine::Engine engine;
    engine.log().setEcho(echoLog);
    if (int rc = tools.openLog(engine)) return rc;
    GameSettings settings;
    readSettingsFile(settingsPath.empty() ? defaultSettingsPath() : settingsPath, settings, engine.log());
    if (!timeEndpoint.empty()) settings.timeEndpoint = timeEndpoint;
    // Tests and bots stay off the network unless told where the clock is.
    else if (headless)
        settings.timeEndpoint.clear();
    if (!storePath.empty())
        settings.storePath = storePath;
    else if (!headless && settings.storePath.empty())
        settings.storePath = defaultStorePath();
    // A replay starts from the store its recording wrote down, in memory:
    // nobody's progress is touched, whatever the settings file says.
    if (tools.replaying()) settings.storePath.clear();

    const auto clockSeed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t runSeed = seedGiven ? seed : clockSeed;
    engine.random().seed(runSeed);

    engine::PlatformOptions options;
    options.headless = headless;
    options.storePath = settings.storePath;
    options.ads.mode = engine::parseAdMode(adsMode).value_or(engine::AdMode::Ready);
    if (!windowSize.empty())
        std::sscanf(windowSize.c_str(), "%dx%d", &options.windowWidth, &options.windowHeight);
    else if (!headless)
        options.windowPlaceFile = defaultWindowPlacePath();
    options.shakeCamera = tools.shakeCamera();
    engine::installModules(engine, options);
    GameSettings::install(engine, settings);
    writePrefs(engine.store(), prefInts, prefFloats, prefTexts);

    content::registerScenes(engine);
    if (autoplay) bot::addAutoplay(engine);

    int sceneIndex = 0;
    if (!scene.empty()) {
        bool numeric = scene.find_first_not_of("0123456789") == std::string::npos;
        if (numeric) {
            auto index = cli::integer(scene, 0, INT32_MAX, why);
            if (!index) return std::cerr << "--scene: " << why << "\n", 2;
            sceneIndex = static_cast<int>(*index);
        } else {
            sceneIndex = engine.sceneIndexOf(scene);
            if (sceneIndex < 0) return std::cerr << "--scene: no scene named " << scene << "\n", 2;
        }
    }
    engine::Window* window = headless ? nullptr : engine::Window::of(engine);
    if (!headless && !window) {
        std::cerr << "bladefling: no window could be opened (no display?); try --headless\n";
        return 1;
    }

    Session session(tools, engine, window);
    if (int rc = session.prepare({scene, runSeed, autoplay, adsMode, settings.timeEndpoint})) return rc;
    engine.loadScene(sceneIndex);
    if (engine.activeSceneIndex() != sceneIndex)
        return std::cerr << "--scene: no scene with build index " << sceneIndex << "\n", 2;
    int status = session.run({frames, seconds, frameTime});
    if (window && !screenshot.empty() && !window->saveScreenshot(screenshot)) status = 1;
    if (!window && !screenshot.empty()) std::cerr << "--screenshot needs a window; nothing was rendered headless\n";
    if (int rc = session.finish()) status = rc;

    if (!dumpPath.empty()) {
        auto json = engine::stateDump(engine);
        if (dumpPath == "-") {
            std::cout << json << "\n";
        } else {
            std::ofstream out(dumpPath);
            out << json << "\n";
            if (!out) return std::cerr << "cannot write " << dumpPath << "\n", 1;
        }
    }
    return status;
}
