// The frame's targets and the passes that are not the scene's: the offscreen
// frame (multisampled when asked, with a resolved copy), clearing it at the
// start of a frame, resolving the multisampled scene, presenting the frame to
// the window and reading it back for screenshots. What differs between the
// desktop and the browser lives here alone. The renderer owns one and calls it
// around its passes; present() and lastFrame() come from the window.
#pragma once

#include "gfx/gl.hpp"

#include <engine/math.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Log;
}

namespace engine::gfx {

class GlDevice {
public:
    // `samples` 0: no multisampling.
    GlDevice(int samples, Log& log) : log_(log), samples_(samples) {}

    // GL objects are made and deleted only here, while the renderer knows its
    // context is alive; the destructor makes no GL call.
    bool link();
    void create();
    void release();

    // Binds the frame target (made or remade at `w` x `h` with `samples`, at
    // most those given at construction), cleared to `background`.
    void beginFrame(int w, int h, int samples, Color background);
    // Leaves the frame ready to present and to read back.
    void endFrame();
    int width() const { return width_; }
    int height() const { return height_; }

    // Copies the last frame to the window's framebuffer (size in pixels).
    void present(int width, int height);
    // RGBA8, top row first.
    std::vector<std::uint8_t> lastFrame(int& width, int& height) const;

private:
    void ensureTargets(int w, int h, int samples);
    // The single-sampled frame the scene is resolved into, at the targets' size.
    void makeResolvedFrame() const;
    void releaseTargets();

    Log& log_;
    int samples_ = 0;
    int width_ = 0, height_ = 0;
    // The multisampled colour is a renderbuffer resolved by a blit in the
    // browser, a texture resolved by resolveProgram_ on the desktop.
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaSamples_ = 0;
    int targetSamples_ = 0;  // asked for the current targets
    int maxSamples_ = 0;     // the driver's limit, asked once in create()
    // Made with the targets, or when the frame is first read back (see makeResolvedFrame).
    mutable GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    bool hasFrame_ = false;

    // The frame's own passes are drawn, not blitted: a software driver makes
    // a blit's shader afresh in every process, while it keeps the programs
    // drawn with in its shader cache, so the window's first frame comes
    // sooner. On the desktop a multisampled scene is resolved by
    // resolveProgram_ as it is presented (into the resolved frame only when
    // that is read back); otherwise the frame is drawn or blitted into the
    // resolved frame and presentProgram_ (linked when first needed) copies it.
    void drawResolve(GLuint target, int width, int height) const;
    bool presentProgram();
    mutable bool resolvePending_ = false;  // the resolved frame lags the multisampled scene
    GLuint presentProgram_ = 0, resolveProgram_ = 0;
    GLuint screenVao_ = 0;
    struct {
        GLint frame, scale, scene, samples, resolveScale;
    } pu_{};
};

}  // namespace engine::gfx
