#include "gfx/screenshot.hpp"

#include <engine/log.hpp>

#include <stb_image_write.h>

namespace engine::gfx {

bool writeScreenshot(Log& log, std::vector<std::uint8_t> pixels, int width, int height, const std::string& path) {
    if (pixels.empty()) {
        log.error("Screenshot: no frame has been rendered yet");
        return false;
    }
    // The frame is opaque; the alpha left by blending is not part of the picture.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        log.error("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace engine::gfx
