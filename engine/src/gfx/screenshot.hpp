// Writing a rendered frame as a PNG: shared by the desktop and the browser
// front ends, whose Window::saveScreenshot() hand it their last frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace engine::gfx {

// `pixels` is RGBA8, top row first, as Window::lastFrame() gives it. False
// (and an error in the log) when it is empty or the file cannot be written.
bool writeScreenshot(Log& log, std::vector<std::uint8_t> pixels, int width, int height, const std::string& path);

}  // namespace engine::gfx
