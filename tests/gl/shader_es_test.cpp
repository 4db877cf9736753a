// The renderer's shaders compile and link as GLSL ES 3.00 in an OpenGL ES 3.0
// context, and every GL entry point the renderer loads exists there: the
// browser build can use them as they are.
#include "gfx/gl.hpp"
#include "gfx/shaders.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <string>

using namespace engine::gfx;

namespace {

std::string compileAndLink(const char* vertex, const char* fragment) {
    auto compile = [](GLenum type, const char* body, std::string& error) {
        GLuint s = glCreateShader(type);
        const char* src[2] = {shaderPrelude(ShaderDialect::Es), body};
        glShaderSource(s, 2, src, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetShaderInfoLog(s, sizeof info, nullptr, info);
            error += info;
        }
        return s;
    };
    std::string error;
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error), fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!error.empty()) return error;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        error = info;
    }
    glDeleteProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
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
    ASSERT_TRUE(loadGl());
    EXPECT_EQ(compileAndLink(shaders::kMeshVertex, shaders::kMeshFragment), "");
    EXPECT_EQ(compileAndLink(shaders::kFlatVertex, shaders::kFlatFragment), "");
    glfwDestroyWindow(w);
}

}  // namespace
