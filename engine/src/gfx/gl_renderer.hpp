// The GL renderer module: each render() draws the scene with the main camera
// into an offscreen target (multisampled when asked), then the world labels,
// then the interface on top; present() copies the result to the window. The
// last frame stays readable for screenshots. Installed only with a window.
//
// It coordinates the jobs, each in its own file: the frame's targets, resolve,
// present and read-back (gl_device), the scene walk and its batches
// (scene_pass), the world labels' layout (label_layout), the interface's
// quads (ui_pass), the flat program both of those draw with (flat_pass) and
// the GPU textures they share (texture_cache).
#pragma once

#include "gfx/flat_pass.hpp"
#include "gfx/font.hpp"
#include "gfx/gl_context.hpp"
#include "gfx/gl_device.hpp"
#include "gfx/label_layout.hpp"
#include "gfx/scene_pass.hpp"
#include "gfx/texture_cache.hpp"
#include "gfx/ui_pass.hpp"

#include <engine/module.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::gfx {

class GlRenderer : public Module {
public:
    // Set-up problems (and later GL errors) go to `log`, which outlives the renderer.
    GlRenderer(std::shared_ptr<GlContext> context, int samples, Log& log);
    ~GlRenderer() override;

    bool ready() const { return ready_; }
    // What the next frames are drawn at: the target is the engine's screen
    // times `scale`, multisampled `samples` times (at most those asked at set-up).
    void setTarget(float scale, int samples) {
        scale_ = scale;
        targetSamples_ = samples;
    }
    // The target's size: the screen scaled, at least a pixel.
    static int scaled(int pixels, float scale);
    void render() override;
    // Copies the last frame to the window's framebuffer (size in pixels).
    void present(int width, int height) { device_.present(width, height); }
    // RGBA8, top row first.
    std::vector<std::uint8_t> lastFrame(int& width, int& height) const { return device_.lastFrame(width, height); }

    // Counts of the last frame, for tests and benchmarks.
    int drawCalls() const { return drawCalls_; }
    std::size_t glyphsDrawn() const { return quads_.glyphsDrawn(); }
    std::size_t textQuads() const { return quads_.textQuads(); }
    // Quads the flat program drew: the world labels' and the interface's.
    std::size_t flatQuads() const { return labels_.quads().size() + ui_.quads().size(); }

private:
    Log& log_;
    std::shared_ptr<GlContext> context_;
    bool ready_ = false;
    bool frameChecks_ = false;  // a GL error query after every frame (see frameChecksWanted)
    std::uint64_t frames_ = 0;
    int drawCalls_ = 0;
    float scale_ = 1.0f;
    int targetSamples_ = 0;

    FontLibrary fonts_;
    GlDevice device_;
    TextureCache textures_;
    ScenePass scene_{textures_};
    FlatPass flat_;
    QuadWriter quads_;
    LabelLayout labels_{fonts_, quads_};
    UiPass ui_{fonts_, quads_, textures_};
};

}  // namespace engine::gfx
