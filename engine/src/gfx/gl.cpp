#include "gfx/gl.hpp"

#include <engine/log.hpp>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <string>

namespace engine::gfx {

#define BLADEFLING_GL_DEFINE(type, name) type name = nullptr;
BLADEFLING_GL_FUNCTIONS(BLADEFLING_GL_DEFINE)
#undef BLADEFLING_GL_DEFINE

bool loadGl() {
    bool ok = true;
#define BLADEFLING_GL_LOAD(type, name)                                           \
    name = reinterpret_cast<type>(glfwGetProcAddress(#name));                    \
    if (!name) {                                                                 \
        log::error(std::string("Renderer: the GL driver lacks ") + #name);       \
        ok = false;                                                              \
    }
    BLADEFLING_GL_FUNCTIONS(BLADEFLING_GL_LOAD)
#undef BLADEFLING_GL_LOAD
    return ok;
}

void checkGl(const char* where) {
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) log::error(std::string("Renderer: GL error ") + std::to_string(e) + " in " + where);
}

const char* shaderPrelude(ShaderDialect dialect) {
    return dialect == ShaderDialect::Es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
}

const char* shaderPrelude() {
#ifdef __EMSCRIPTEN__
    return shaderPrelude(ShaderDialect::Es);
#else
    return shaderPrelude(ShaderDialect::Desktop);
#endif
}

}  // namespace engine::gfx
