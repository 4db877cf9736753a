// The OpenGL 3.3 core entry points the renderer uses, loaded through GLFW
// after a context exists. Kept in this namespace so they never clash with
// the system library's own symbols. Only calls that OpenGL ES 3.0 also has are
// listed, so the renderer ports to the browser build unchanged; the few the
// desktop build alone uses are listed apart.
#pragma once

#include <engine/log.hpp>

#include <GL/glcorearb.h>

#include <string>

namespace engine::gfx {

#define BLADEFLING_GL_FUNCTIONS(X)                                               \
    X(PFNGLGETSTRINGPROC, glGetString)                                           \
    X(PFNGLGETERRORPROC, glGetError)                                             \
    X(PFNGLVIEWPORTPROC, glViewport)                                             \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                         \
    X(PFNGLCLEARPROC, glClear)                                                   \
    X(PFNGLENABLEPROC, glEnable)                                                 \
    X(PFNGLDISABLEPROC, glDisable)                                               \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                           \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                           \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                           \
    X(PFNGLCULLFACEPROC, glCullFace)                                             \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                           \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                     \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                     \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                   \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                       \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                             \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                     \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                   \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                     \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                       \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                           \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                         \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                   \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                         \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                           \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                           \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                           \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                           \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                           \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                             \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                               \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                               \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                         \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                         \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                         \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                         \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                   \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                       \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                     \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                   \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                       \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                         \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                       \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                       \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                         \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                   \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                   \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                   \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                 \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                       \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                               \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                               \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)               \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                             \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                             \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                         \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                       \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                               \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                         \
    X(PFNGLFINISHPROC, glFinish)                                                 \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                       \
    BLADEFLING_GL_DESKTOP_FUNCTIONS(X)

// The browser has no multisampled textures: it resolves the scene with a blit.
#ifdef __EMSCRIPTEN__
#define BLADEFLING_GL_DESKTOP_FUNCTIONS(X)
#else
#define BLADEFLING_GL_DESKTOP_FUNCTIONS(X) X(PFNGLTEXIMAGE2DMULTISAMPLEPROC, glTexImage2DMultisample)
#endif

#define BLADEFLING_GL_DECLARE(type, name) extern type name;
BLADEFLING_GL_FUNCTIONS(BLADEFLING_GL_DECLARE)
#undef BLADEFLING_GL_DECLARE

// Loads every entry point from the current context. False (logged) when one
// is missing: the context is older than 3.3.
bool loadGl(Log& log);

// Writes the first GL error since the last check to the log, with `where`.
// glGetError makes the driver finish every queued command first, so it is
// called where something was made, and per frame only when frameChecksWanted().
void checkGl(Log& log, const char* where);

// Whether the renderer checks for GL errors after every frame: in a debug
// build, with BLADEFLING_GL_CHECKS set to anything but "0" or empty, or while
// the log is echoed (--log, or ?log in the browser).
bool frameChecksWanted(const Log& log);

// Whether the renderer checks for GL errors where something was made (its
// set-up, new frame targets): always on a desktop; in a page only as the
// frame checks are, since there the question holds the main thread until the
// GPU process has run every command sent so far (the programs' links, the
// atlas's upload), time the page's start would rather spend on its own work
// while the GPU process does that.
bool madeChecksWanted(const Log& log);

// The shader header: desktop GLSL 3.30, or GLSL ES 3.00 for the browser.
enum class ShaderDialect { Desktop, Es };
const char* shaderPrelude(ShaderDialect dialect);
// This build's dialect.
#ifdef __EMSCRIPTEN__
inline constexpr ShaderDialect kBuildDialect = ShaderDialect::Es;
#else
inline constexpr ShaderDialect kBuildDialect = ShaderDialect::Desktop;
#endif

// Compiles both stages under the dialect's header and links them. 0 when a
// stage does not compile or the program does not link, with the driver's
// message in `error`.
GLuint linkProgram(const char* vertex, const char* fragment, ShaderDialect dialect, std::string& error);

}  // namespace engine::gfx
