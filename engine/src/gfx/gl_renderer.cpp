// The renderer's frame: the passes in their order, around the device's frame
// target (see gl_renderer.hpp). The window calls render() after each engine frame.
#include "gfx/gl_renderer.hpp"

#include "gfx/gl_matrix.hpp"

#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::gfx {

GlRenderer::GlRenderer(std::shared_ptr<GlContext> context, int samples, Log& log)
    : log_(log),
      context_(std::move(context)),
      targetSamples_(std::max(0, samples)),
      fonts_(log),
      device_(std::max(0, samples), log) {
    // Every program is linked before anything else is made; a failure leaves
    // the renderer not ready, with the driver's messages in the log.
    bool linked = scene_.link(log_);
    linked = flat_.link(log_) && linked;
    if (!linked || !device_.link()) return;
    device_.create();
    scene_.create();
    flat_.create(fonts_);
    textures_.create();
    if (madeChecksWanted(log_)) checkGl(log_, "renderer set-up");
    frameChecks_ = frameChecksWanted(log_);
    ready_ = true;
}

GlRenderer::~GlRenderer() {
    if (!context_ || !context_->window) return;
    device_.release();
    scene_.release();
    textures_.release();
    flat_.release();
}

int GlRenderer::scaled(int pixels, float scale) {
    if (pixels <= 0) return 0;
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * scale)));
}

void GlRenderer::render() {
    if (!ready_) return;
    Vec2 size = engine_->screenSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) return;
    fonts_.recycleIfFull();
    // Twice a second: a face that was missing may have arrived since.
    if (++frames_ % 30 == 0) fonts_.lookAgainForMissingFaces();
    if (frames_ % 300 == 0) {
        // Meshes and textures nobody holds any more (cut pieces, old sprites).
        scene_.sweep();
        textures_.sweep();
    }
    drawCalls_ = 0;
    quads_.resetCount();

    // The target may be smaller than the screen (render_policy.hpp).
    Camera* camera = Camera::main(*engine_);
    const int tw = scaled(w, scale_), th = scaled(h, scale_);
    // Text and the interface are laid out in the target's pixels, at the size drawn.
    const Vec2 perPixel{static_cast<float>(tw) / static_cast<float>(w), static_cast<float>(th) / static_cast<float>(h)};
    device_.beginFrame(tw, th, targetSamples_, camera ? camera->background : Color::rgb(0x1b2036));
    labels_.clear();
    if (camera) {
        Mat4 vp = multiply(camera->projection(), camera->view());
        drawCalls_ += scene_.draw(*engine_, *camera, vp, th);
        labels_.build(*engine_, *camera, vp, th, textures_.white(), perPixel);
    }
    ui_.build(*engine_, perPixel);
    flat_.uploadAtlas(fonts_);
    drawCalls_ += flat_.draw(labels_.quads(), labels_.batches(), true, tw, th);
    drawCalls_ += flat_.draw(ui_.quads(), ui_.batches(), false, tw, th);
    device_.endFrame();
    if (frameChecks_) checkGl(log_, "frame");
}

}  // namespace engine::gfx
