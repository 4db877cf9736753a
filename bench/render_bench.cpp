// CPU time of one rendered frame: 300 lit cubes, each carrying a world-space
// label with its hit points, plus a small interface, at 540 x 960; the crowded
// level; the main menu. Runs under Xvfb (software GL), so the figure includes
// the driver's own work. Each row counts the last frame's text too (glyphs,
// the quads they took, all the flat program's quads).
#include "crowd.hpp"
#include "gfx/gl.hpp"
#include "gfx/gl_renderer.hpp"

#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/material.hpp>
#include <engine/mesh.hpp>
#include <engine/platform.hpp>
#include <engine/renderer.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>
#include <engine/window.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>

#include <string>

namespace {

// The last frame's text: glyphs, the quads they took and all the flat program's quads.
void textCounters(benchmark::State& state, const engine::gfx::GlRenderer* renderer) {
    if (!renderer) return;
    state.counters["glyphs"] = static_cast<double>(renderer->glyphsDrawn());
    state.counters["textQuads"] = static_cast<double>(renderer->textQuads());
    state.counters["flatQuads"] = static_cast<double>(renderer->flatQuads());
}

// A hidden window of the reference size with `samples` of multisampling,
// without vsync; null (the benchmark skipped) where there is no display.
engine::Window* openWindow(benchmark::State& state, engine::Engine& e, int samples) {
    engine::PlatformOptions o;
    o.headless = false;
    o.windowVisible = false;
    o.vsync = false;
    o.samples = samples;
    engine::installModules(e, o);
    auto* window = engine::Window::of(e);
    if (!window) {
        for (auto& line : e.log().recent()) std::fprintf(stderr, "%s\n", line.text.c_str());
        state.SkipWithError("no display: run under xvfb-run");
    }
    return window;
}

void buildScene(engine::Engine& e) {
    using namespace engine;
    auto& cam = e.createObject("Camera");
    cam.setPosition({0, 0, -12});
    cam.add<Camera>();
    auto material = Material::create({.color = Color::rgb(0xe94f4f)});
    for (int i = 0; i < 300; ++i) {
        auto& enemy = e.createObject("Enemy");
        enemy.setPosition({-5.0f + static_cast<float>(i % 15) * 0.7f, -6.0f + static_cast<float>(i / 15) * 0.6f, 0});
        enemy.setLocalScale({0.5f, 0.5f, 0.5f});
        enemy.setRotation(Quat::euler(15, 25, 0));
        enemy.add<MeshRenderer>(meshes::cube(), material);
        auto& label = e.createObject("healthText", &enemy);
        label.setLocalPosition({0, 0, -1.5f});  // in front of its cube
        auto& t = label.add<TextLabel>(std::to_string(i + 1), 0.5f);
        t.bold = true;
    }
    auto& bar = e.createObject("EnemyBar");
    bar.add<UiRect>(Anchor::Top, Vec2{540, 90});
    bar.add<Image>(Color{0, 0, 0, 0.4f});
    auto& caption = e.createObject("levelTXT", &bar);
    caption.add<UiRect>().stretch();
    caption.add<TextLabel>("Level: 42", 36);
}

void BM_RenderedFrame300LabelledCubes(benchmark::State& state) {
    engine::Engine e;
    auto* window = openWindow(state, e, static_cast<int>(state.range(0)));
    if (!window) return;
    buildScene(e);
    window->step(1.0f / 60.0f);  // uploads meshes and rasterises the glyphs once
    int w = 0, h = 0;
    for (auto _ : state) {
        window->step(1.0f / 60.0f);
        // Wait for the frame so that the driver's work counts in the figure.
        auto px = window->lastFrame(w, h);
        benchmark::DoNotOptimize(px.data());
    }
    textCounters(state, e.module<engine::gfx::GlRenderer>());
    state.counters["width"] = w;
    state.counters["height"] = h;
}
// Process CPU time counts the software rasteriser's threads too; the plain
// run shows the main thread alone (the engine's share plus the driver's calls).
BENCHMARK(BM_RenderedFrame300LabelledCubes)
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_RenderedFrame300LabelledCubes)->Arg(0)->Unit(benchmark::kMillisecond);

// The crowded level 116 (crowd.hpp) in its window at 540 x 960 with 4x
// multisampling: one whole window step (its frame, the render, the present).
// The time is the main thread's CPU time, which holds the engine's part and the
// driver's calls; the software rasteriser's own threads are not in it.
void CrowdedLevel116Rendered(benchmark::State& state) {
    engine::Engine e;
    auto* window = openWindow(state, e, static_cast<int>(state.range(1)));
    if (!window) return;
    bench::Crowd crowd(e, static_cast<int>(state.range(0)));
    if (!crowd.error().empty()) {
        state.SkipWithError(crowd.error().c_str());
        return;
    }
    auto* renderer = e.module<engine::gfx::GlRenderer>();
    for (int i = 0; i < 3; ++i) window->step(bench::Crowd::kFrame);  // meshes, glyphs, textures uploaded
    for (auto _ : state) {
        crowd.hold();
        window->step(bench::Crowd::kFrame);
        engine::gfx::glFinish();  // the frame is done, without reading it back
    }
    if (!crowd.unchanged()) {
        state.SkipWithError("the crowd or the life changed while frames were timed");
        return;
    }
    state.counters["drawCalls"] = renderer ? renderer->drawCalls() : -1;
    textCounters(state, renderer);
    state.counters["width"] = window->framebufferWidth();
    state.counters["height"] = window->framebufferHeight();
}
BENCHMARK(CrowdedLevel116Rendered)->Args({100, 4})->Args({100, 0})->Args({0, 4})->Unit(benchmark::kMillisecond);

// The main menu two seconds after it opens on a fresh store (as the reference
// frame shows it), at 540 x 960 with S samples: most of its picture is text
// with outlines and shadows over panels. Main-thread CPU time of a window step.
void MenuRendered(benchmark::State& state) {
    engine::Engine e;
    auto* window = openWindow(state, e, static_cast<int>(state.range(0)));
    if (!window) return;
    e.random().seed(7);
    content::registerScenes(e);
    e.loadScene("Menu");
    for (int i = 0; i < 120; ++i) window->step(1.0f / 60.0f);
    auto* renderer = e.module<engine::gfx::GlRenderer>();
    for (auto _ : state) {
        window->step(1.0f / 60.0f);
        engine::gfx::glFinish();
    }
    state.counters["drawCalls"] = renderer ? renderer->drawCalls() : -1;
    textCounters(state, renderer);
}
BENCHMARK(MenuRendered)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
