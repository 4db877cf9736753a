// The frame's targets, their multisample resolve, present and read-back, and
// the one place where the desktop and the browser differ (see gl_device.hpp).
#include "gfx/gl_device.hpp"

#include "gfx/shaders.hpp"

#include <engine/log.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace engine::gfx {

namespace {
GLuint linkLogged(const char* vertex, const char* fragment, Log& log) {
    std::string error;
    GLuint p = linkProgram(vertex, fragment, kBuildDialect, error);
    if (!p) log.error("Renderer: " + error);
    return p;
}

// What differs between the platforms. WebGL 2 has no multisampled textures:
// in the browser the multisampled colour is a renderbuffer, resolved by a
// blit; the desktop samples a multisampled texture in its resolve program.
#ifdef __EMSCRIPTEN__
constexpr bool kResolveByProgram = false;
// Made and attached to the bound framebuffer.
GLuint newMultisampledColor(int samples, int w, int h) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, id);
    return id;
}
void deleteMultisampledColor(GLuint id) { glDeleteRenderbuffers(1, &id); }
void bindMultisampledColor(GLuint) {}
#else
constexpr bool kResolveByProgram = true;
GLuint newMultisampledColor(int samples, int w, int h) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, id);
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, w, h, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, id, 0);
    return id;
}
void deleteMultisampledColor(GLuint id) { glDeleteTextures(1, &id); }
void bindMultisampledColor(GLuint id) { glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, id); }
#endif
}  // namespace

bool GlDevice::link() {
    if (kResolveByProgram && samples_ > 0) {
        resolveProgram_ = linkLogged(shaders::kScreenVertex, shaders::kResolveFragment, log_);
        if (!resolveProgram_) return false;
        pu_.scene = glGetUniformLocation(resolveProgram_, "uScene");
        pu_.samples = glGetUniformLocation(resolveProgram_, "uSamples");
        pu_.resolveScale = glGetUniformLocation(resolveProgram_, "uScale");
        return true;
    }
    return presentProgram();
}

void GlDevice::create() {
    glGenVertexArrays(1, &screenVao_);
    // Asked once: a query waits for the driver, and targets are remade on resizes.
    GLint maxSamples = 0;
    if (samples_ > 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    maxSamples_ = static_cast<int>(maxSamples);
}

void GlDevice::release() {
    releaseTargets();
    if (screenVao_) glDeleteVertexArrays(1, &screenVao_);
    if (presentProgram_) glDeleteProgram(presentProgram_);
    if (resolveProgram_) glDeleteProgram(resolveProgram_);
}

void GlDevice::releaseTargets() {
    GLuint fbos[2] = {msaaFbo_, resolveFbo_};
    GLuint rbs[2] = {msaaDepth_, resolveDepth_};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(2, rbs);
    if (msaaColor_) deleteMultisampledColor(msaaColor_);
    if (resolveColor_) glDeleteTextures(1, &resolveColor_);
    msaaFbo_ = msaaColor_ = msaaDepth_ = resolveFbo_ = resolveColor_ = resolveDepth_ = 0;
    width_ = height_ = 0;
    msaaSamples_ = targetSamples_ = 0;
    resolvePending_ = false;
    hasFrame_ = false;
}

namespace {
// A page does not ask whether its targets are complete: WebGL 2 makes these
// formats complete at any sample count up to its maximum, and the question
// holds the page's main thread until the GPU process has run every command
// sent so far (tens of milliseconds on a phone, each time the picture's size
// or multisampling changes).
#if defined(__EMSCRIPTEN__)
constexpr bool kCheckTargets = false;
#else
constexpr bool kCheckTargets = true;
#endif
}  // namespace

void GlDevice::ensureTargets(int w, int h, int samples) {
    samples = std::clamp(samples, 0, samples_);
    if (w == width_ && h == height_ && samples == targetSamples_ && (msaaFbo_ || resolveFbo_)) return;
    releaseTargets();
    width_ = w;
    height_ = h;
    targetSamples_ = samples;
    if (samples > 0) {
        int n = std::min(samples, maxSamples_);
        msaaSamples_ = n;
        glGenFramebuffers(1, &msaaFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        msaaColor_ = newMultisampledColor(n, w, h);
        glGenRenderbuffers(1, &msaaDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        if (kCheckTargets && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log_.warning("Renderer: multisampling is not available; drawing without it");
            glDeleteFramebuffers(1, &msaaFbo_);
            msaaFbo_ = 0;
        }
    }
    // A multisampled scene resolved by the program goes straight onto the
    // window: its resolved frame is made only when a frame is read back.
    if (!msaaFbo_ || !resolveProgram_) makeResolvedFrame();
    if (madeChecksWanted(log_)) checkGl(log_, "frame targets");
}

void GlDevice::makeResolvedFrame() const {
    glGenTextures(1, &resolveColor_);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
    // It needs a depth buffer only when the scene is drawn straight into it;
    // a multisampled scene brings its own.
    if (!msaaFbo_) {
        glGenRenderbuffers(1, &resolveDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
    }
    if (!kCheckTargets) return;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log_.error("Renderer: the frame target is incomplete");
}

void GlDevice::beginFrame(int w, int h, int samples, Color bg) {
    ensureTargets(w, h, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_ ? msaaFbo_ : resolveFbo_);
    glViewport(0, 0, w, h);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::endFrame() {
    if (msaaFbo_ && !resolveProgram_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    resolvePending_ = msaaFbo_ && resolveProgram_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    hasFrame_ = true;
}

void GlDevice::drawResolve(GLuint target, int width, int height) const {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glUseProgram(resolveProgram_);
    glUniform1i(pu_.scene, 0);
    glUniform1i(pu_.samples, msaaSamples_);
    glUniform2f(pu_.resolveScale, static_cast<float>(width_) / static_cast<float>(width),
                static_cast<float>(height_) / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    bindMultisampledColor(msaaColor_);
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    bindMultisampledColor(0);
}

bool GlDevice::presentProgram() {
    if (presentProgram_) return true;
    presentProgram_ = linkLogged(shaders::kScreenVertex, shaders::kPresentFragment, log_);
    if (!presentProgram_) return false;
    pu_.frame = glGetUniformLocation(presentProgram_, "uFrame");
    pu_.scale = glGetUniformLocation(presentProgram_, "uScale");
    return true;
}

void GlDevice::present(int width, int height) {
    if (!hasFrame_ || width <= 0 || height <= 0) return;
    if (resolvePending_) {
        // Multisampled on the desktop: resolved straight onto the window, one
        // pass instead of two.
        drawResolve(0, width, height);
        return;
    }
    if (!presentProgram()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(presentProgram_);
    glUniform1i(pu_.frame, 0);
    glUniform2f(pu_.scale, static_cast<float>(width_) / static_cast<float>(width),
                static_cast<float>(height_) / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

std::vector<std::uint8_t> GlDevice::lastFrame(int& width, int& height) const {
    width = height = 0;
    if (!hasFrame_) return {};
    if (resolvePending_) {
        if (!resolveFbo_) makeResolvedFrame();
        drawResolve(resolveFbo_, width_, height_);
        resolvePending_ = false;
    }
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> out(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row,
                    out.data() + static_cast<std::size_t>(y) * row);
    width = width_;
    height = height_;
    return out;
}

}  // namespace engine::gfx
