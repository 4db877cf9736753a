// The floor under the game's first frame: a program that opens the window the
// game opens (GLFW, an OpenGL 3.3 core context, 540 x 960, the same hints),
// clears it and shows that one frame, then ends. scripts/bench times it beside
// `bladefling --frames 1`, both as whole processes on the same display.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdio>

int main() {
    if (!glfwInit()) {
        std::fprintf(stderr, "bare_window: no display\n");
        return 1;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_SAMPLES, 0);
    GLFWwindow* w = glfwCreateWindow(540, 960, "bladefling", nullptr, nullptr);
    if (!w) {
        std::fprintf(stderr, "bare_window: cannot open an OpenGL 3.3 window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(w);
    using Clear = void (*)(unsigned);
    using ClearColor = void (*)(float, float, float, float);
    auto clearColor = reinterpret_cast<ClearColor>(glfwGetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(glfwGetProcAddress("glClear"));
    clearColor(0.1f, 0.12f, 0.2f, 1.0f);
    clear(0x00004000);  // GL_COLOR_BUFFER_BIT
    glfwSwapBuffers(w);
    glfwDestroyWindow(w);
    glfwTerminate();
    return 0;
}
