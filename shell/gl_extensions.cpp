#include "shell/gl_extensions.h"

#include "platform/window.h"

#include <string>

namespace {

int g_textureUnits = 1;
PFNGLACTIVETEXTUREARBPROC g_activeTexture = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC g_clientActiveTexture = nullptr;

} // namespace

void LoadGLExtensions() {
    const std::string extensions = PlatformGLExtensions();
    for (const char* name : {"GL_ARB_multitexture", "GL_ARB_texture_env_combine", "GL_ARB_texture_env_dot3"})
        if (extensions.find(name) == std::string::npos) return;
    g_activeTexture = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(PlatformGetProcAddress("glActiveTextureARB"));
    g_clientActiveTexture =
        reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(PlatformGetProcAddress("glClientActiveTextureARB"));
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    g_textureUnits = units;
}

void ResetGLExtensions() {
    g_textureUnits = 1;
    g_activeTexture = nullptr;
    g_clientActiveTexture = nullptr;
}

int TextureUnitCount() { return g_textureUnits; }
PFNGLACTIVETEXTUREARBPROC ActiveTextureARB() { return g_activeTexture; }
PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTextureARB() { return g_clientActiveTexture; }
