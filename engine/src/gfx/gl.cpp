/*
 * Defines the GL function pointers the rest of the renderer calls through, fills them once a
 * context is current, and builds shader programs with them. One macro list drives the definitions
 * and the loading, so an entry added to it is both declared and loaded. loadGl() has to succeed
 * before any other GL call here, because the pointers start null. The check helpers only decide
 * when errors are asked for and log them.
 */
#include "gfx/gl.hpp"

#include <engine/log.hpp>

#ifndef __EMSCRIPTEN__
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#endif

#include <cstdlib>
#include <cstring>
#include <string>

namespace engine::gfx {

#define BLADEFLING_GL_DEFINE(type, name) type name = nullptr;
BLADEFLING_GL_FUNCTIONS(BLADEFLING_GL_DEFINE)
#undef BLADEFLING_GL_DEFINE

bool loadGl(Log& log) {
#ifdef __EMSCRIPTEN__
    // The browser's WebGL calls are linked in directly.
    (void)log;
// The bare name is this namespace's pointer, and the leading :: picks the global function of the
// same name.
#define BLADEFLING_GL_LINK(type, name) name = &::name;
    BLADEFLING_GL_FUNCTIONS(BLADEFLING_GL_LINK)
#undef BLADEFLING_GL_LINK
    return true;
#else
    bool ok = true;
// A missing entry does not stop the loop, so the log names each one the driver lacks.
#define BLADEFLING_GL_LOAD(type, name)                                    \
    name = reinterpret_cast<type>(glfwGetProcAddress(#name));             \
    if (!name) {                                                          \
        log.error(std::string("Renderer: the GL driver lacks ") + #name); \
        ok = false;                                                       \
    }
    BLADEFLING_GL_FUNCTIONS(BLADEFLING_GL_LOAD)
#undef BLADEFLING_GL_LOAD
    return ok;
#endif
}

void checkGl(Log& log, const char* where) {
    GLenum e = glGetError();
    // The code is logged in decimal: 1282 is GL_INVALID_OPERATION (0x0502).
    if (e != GL_NO_ERROR) log.error(std::string("Renderer: GL error ") + std::to_string(e) + " in " + where);
}

bool frameChecksWanted(const Log& log) {
#ifndef NDEBUG
    (void)log;
    return true;
#else
    const char* env = std::getenv("BLADEFLING_GL_CHECKS");
    // Unset, empty and "0" all fall through to the log's echo state; "00" counts as on.
    return (env && *env && std::strcmp(env, "0") != 0) || log.echoing();
#endif
}

bool madeChecksWanted(const Log& log) {
#if defined(__EMSCRIPTEN__)
    return frameChecksWanted(log);
#else
    (void)log;
    return true;
#endif
}

const char* shaderPrelude(ShaderDialect dialect) {
    // GLSL wants #version first, so shader bodies must not carry their own.
    return dialect == ShaderDialect::Es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
}

namespace {
// Compiling is only asked for here: the answer is read once the program is
// linked, so that a page waits on its GPU process once per program, not
// three times.
GLuint compile(GLenum type, const char* body, ShaderDialect dialect) {
    GLuint s = glCreateShader(type);
    const char* sources[2] = {shaderPrelude(dialect), body};
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    return s;
}

// The driver's word on a shader that did not compile ("" when it did).
std::string compileError(GLuint s) {
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    // Zeroed so it reads as an empty string if the driver writes nothing; longer messages are cut
    // to 1023 characters.
    char info[1024] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    return std::string("shader does not compile: ") + info;
}
}  // namespace

GLuint linkProgram(const char* vertex, const char* fragment, ShaderDialect dialect, std::string& error) {
    error.clear();
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, dialect);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, dialect);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        for (GLuint s : {vs, fs}) {
            std::string why = compileError(s);
            if (why.empty()) continue;
            if (!error.empty()) error += "\n";
            error += why;
        }
        // Both stages compiled, so the fault lies between them and only the program's log tells
        // it.
        if (error.empty()) {
            char info[1024] = {};
            glGetProgramInfoLog(p, sizeof info, nullptr, info);
            error = std::string("shaders do not link: ") + info;
        }
        glDeleteProgram(p);
        p = 0;
    }
    // Shaders still attached are only marked here, and go when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return p;
}

}  // namespace engine::gfx
