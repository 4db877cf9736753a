// GL errors are looked for after every frame only when asked: the query makes
// the driver finish the frame first, which a player's frame cannot afford.
#include "gfx/gl.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/platform.hpp>
#include <engine/window.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kVariable = "BLADEFLING_GL_CHECKS";
constexpr const char* kFrameError = "Renderer: GL error 1280 in frame";  // GL_INVALID_ENUM

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

struct EnvGuard {
    explicit EnvGuard(const char* value) {
        if (value)
            setenv(kVariable, value, 1);
        else
            unsetenv(kVariable);
    }
    ~EnvGuard() { unsetenv(kVariable); }
};

TEST(GlChecks, WantedInDebugBuildsWithTheVariableOrAnEchoedLog) {
    struct Case {
        const char* env;
        bool echo;
        bool wanted;
    };
    const Case cases[] = {
        {nullptr, false, kDebugBuild}, {"", false, kDebugBuild}, {"0", false, kDebugBuild}, {"1", false, true},
        {"yes", false, true},          {nullptr, true, true},
    };
    for (const Case& c : cases) {
        EnvGuard env(c.env);
        engine::Log log;
        log.setEcho(c.echo);
        EXPECT_EQ(engine::gfx::frameChecksWanted(log), c.wanted) << (c.env ? c.env : "(unset)") << " echo " << c.echo;
    }
}

// A GL error left by someone between frames: reported by the frame only when checks are on.
std::string frameErrorsWith(const char* env) {
    EnvGuard guard(env);
    engine::Engine engine;
    engine::PlatformOptions o;
    o.headless = false;
    o.windowVisible = false;
    o.vsync = false;
    engine::installModules(engine, o);
    auto* window = engine::Window::of(engine);
    if (!window) return "no window";
    window->step(1.0f / 60.0f);  // the frame targets are made (and checked) here
    engine::LogCapture capture(engine.log());
    engine::gfx::glEnable(0xFFFF);
    window->step(1.0f / 60.0f);
    std::string out;
    for (const auto& t : capture.texts(engine::LogLevel::Error)) out += t + "\n";
    return out;
}

TEST(GlChecks, AFrameReportsAnErrorOnlyWhenChecksAreOn) {
    EXPECT_EQ(frameErrorsWith("1"), std::string(kFrameError) + "\n");
    if (!kDebugBuild) {
        EXPECT_EQ(frameErrorsWith(nullptr), "");
    }
}

}  // namespace
