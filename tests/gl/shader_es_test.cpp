// The renderer's shaders compile and link as GLSL ES 3.00 in an OpenGL ES 3.0
// context, and every GL entry point the renderer loads exists there: the
// browser build can use them as they are.
#include <engine/testing_gl.hpp>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <string>

using namespace engine::gfx;

namespace {

std::string compileAndLink(const char* vertex, const char* fragment) {
    std::string error;
    if (GLuint p = linkProgram(vertex, fragment, ShaderDialect::Es, error)) glDeleteProgram(p);
    return error;
}

TEST(ShaderEs, ShadersCompileAsGlslEs300) {
    ASSERT_TRUE(glfwInit()) << "needs a display (run under xvfb-run)";
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* w = glfwCreateWindow(64, 64, "es", nullptr, nullptr);
    ASSERT_NE(w, nullptr) << "the driver offers no OpenGL ES 3.0 context";
    glfwMakeContextCurrent(w);
    engine::Log log;
    ASSERT_TRUE(loadGl(log));
    EXPECT_EQ(compileAndLink(shaders::kMeshVertex, shaders::kMeshFragment), "");
    EXPECT_EQ(compileAndLink(shaders::kFlatVertex, shaders::kFlatFragment), "");
    glfwDestroyWindow(w);
}

}  // namespace
