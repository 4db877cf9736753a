// The GLFW window and its GL context, shared by the Window front end and the
// GL renderer so that the context outlives every GL object the renderer owns,
// whichever of the two the engine destroys first.
#pragma once

struct GLFWwindow;

namespace engine::gfx {

struct GlContext {
    GLFWwindow* window = nullptr;
    ~GlContext();
};

}  // namespace engine::gfx
