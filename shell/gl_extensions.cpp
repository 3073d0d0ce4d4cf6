/*
 * Turns the current context's extension string into entry points and flags kept in file-wide
 * variables, which the getters at the end hand out. LoadGLExtensions clears and refills the
 * shader, framebuffer and image-copy groups on every call, then deals with multitexture last.
 * Outside the multitexture group, a pointer is looked up only after its extension's name is found.
 * The context must be current before loading, and the two table getters return references, so a
 * later load or reset changes what their holders see.
 */
#include "shell/gl_extensions.h"

#include "platform/window.h"

#include <string>

namespace {

int g_textureUnits = 1;
ShaderObjectCalls g_shaderObjects;
bool g_vertexShaders = false;
FramebufferCalls g_framebuffers;
PFNGLACTIVETEXTUREARBPROC g_activeTexture = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC g_clientActiveTexture = nullptr;
PFNGLCOPYIMAGESUBDATAPROC g_copyImage = nullptr;

// Stores the result even when it is null; the returned bool lets a chain of && stop at the first
// missing entry point.
template <typename Fn>
bool Look(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(PlatformGetProcAddress(name));
    return fn != nullptr;
}

// A whole word of the extension string.
bool Offers(const std::string& extensions, const char* name) {
    // Blanks around both strings let the first and last words match, while "GL_ARB_shader" does
    // not match inside "GL_ARB_shader_objects".
    const std::string word = std::string(" ") + name + " ";
    return (" " + extensions + " ").find(word) != std::string::npos;
}

void LoadShaderObjects(const std::string& extensions) {
    ShaderObjectCalls& c = g_shaderObjects;
    // Cleared before the tests, so an early return leaves no pointer from an earlier context.
    c = ShaderObjectCalls();
    for (const char* name : {"GL_ARB_shader_objects", "GL_ARB_fragment_shader", "GL_ARB_shading_language_100"})
        if (!Offers(extensions, name)) return;
    const bool all = Look(c.createShader, "glCreateShaderObjectARB") && Look(c.shaderSource, "glShaderSourceARB") &&
                     Look(c.compileShader, "glCompileShaderARB") &&
                     Look(c.createProgram, "glCreateProgramObjectARB") && Look(c.attach, "glAttachObjectARB") &&
                     Look(c.link, "glLinkProgramARB") && Look(c.getParameter, "glGetObjectParameterivARB") &&
                     Look(c.useProgram, "glUseProgramObjectARB") &&
                     Look(c.uniformLocation, "glGetUniformLocationARB") && Look(c.uniform1i, "glUniform1iARB") &&
                     Look(c.uniform4f, "glUniform4fARB") &&
                     Look(c.deleteObject, "glDeleteObjectARB");
    // The chain may have stopped halfway with some members set. Wiping them all lets a caller test
    // one pointer for the whole table.
    if (!all) c = ShaderObjectCalls();
}

void LoadFramebufferObjects(const std::string& extensions) {
    FramebufferCalls& c = g_framebuffers;
    c = FramebufferCalls();
    if (!Offers(extensions, "GL_ARB_framebuffer_object")) return;
    const bool all = Look(c.gen, "glGenFramebuffers") && Look(c.erase, "glDeleteFramebuffers") &&
                     Look(c.bind, "glBindFramebuffer") && Look(c.attachTexture, "glFramebufferTexture2D") &&
                     Look(c.status, "glCheckFramebufferStatus");
    // The optional parameter call is looked up only after this point, so it is never set without
    // the others.
    if (!all) {
        c = FramebufferCalls();
        return;
    }
    // The flip is set through the core call (the MESA-named one refuses it
    // in a desktop context).
    if (Offers(extensions, "GL_MESA_framebuffer_flip_y") && Offers(extensions, "GL_ARB_framebuffer_no_attachments"))
        Look(c.parameter, "glFramebufferParameteri");
}

} // namespace

void LoadGLExtensions() {
    const std::string extensions = PlatformGLExtensions();
    LoadShaderObjects(extensions);
    // Needs LoadShaderObjects to have run: useProgram stands for the whole table here.
    g_vertexShaders = g_shaderObjects.useProgram && Offers(extensions, "GL_ARB_vertex_shader");
    LoadFramebufferObjects(extensions);
    g_copyImage = nullptr;
    if (Offers(extensions, "GL_ARB_copy_image")) Look(g_copyImage, "glCopyImageSubData");
    // A missing name leaves the whole function, so this group must stay last; a step added below
    // would be skipped on such contexts.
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
    g_shaderObjects = ShaderObjectCalls();
    g_vertexShaders = false;
    g_framebuffers = FramebufferCalls();
    g_activeTexture = nullptr;
    g_clientActiveTexture = nullptr;
    g_copyImage = nullptr;
}

int TextureUnitCount() { return g_textureUnits; }
const ShaderObjectCalls& ShaderObjects() { return g_shaderObjects; }
bool VertexShadersOffered() { return g_vertexShaders; }
const FramebufferCalls& FramebufferObjects() { return g_framebuffers; }
PFNGLACTIVETEXTUREARBPROC ActiveTextureARB() { return g_activeTexture; }
PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTextureARB() { return g_clientActiveTexture; }
PFNGLCOPYIMAGESUBDATAPROC CopyImageSubData() { return g_copyImage; }
