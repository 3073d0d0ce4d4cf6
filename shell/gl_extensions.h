// The multitexture, shader-object, framebuffer-object and image-copy extension
// entry points and the number of texture units, looked up again after every window creation, since they
// belong to the context. The full-screen effects and the terrain renderer
// choose their multitexture and shader paths from these (shell/gl_program.h).
#pragma once

#include "platform/gl.h"

// Looks the entry points up in a new context: the multitexture ones when it
// offers "GL_ARB_multitexture", "GL_ARB_texture_env_combine" and
// "GL_ARB_texture_env_dot3" (otherwise they are left as they were, empty at
// program start, and so is the unit count).
// The shader-object ones when it offers "GL_ARB_shader_objects",
// "GL_ARB_fragment_shader" and "GL_ARB_shading_language_100", else empty;
// the framebuffer-object ones when it offers "GL_ARB_framebuffer_object",
// else empty; the image copy when it offers "GL_ARB_copy_image", else empty.
void LoadGLExtensions();
// Back to the program-start state: one unit and no entry points, as on a
// context without the extensions (tests of the single-unit and
// fixed-function paths).
void ResetGLExtensions();

// The GL_ARB_shader_objects entry points CFragmentProgram uses; all set or
// all empty.
struct ShaderObjectCalls {
    PFNGLCREATESHADEROBJECTARBPROC createShader = nullptr;
    PFNGLSHADERSOURCEARBPROC shaderSource = nullptr;
    PFNGLCOMPILESHADERARBPROC compileShader = nullptr;
    PFNGLCREATEPROGRAMOBJECTARBPROC createProgram = nullptr;
    PFNGLATTACHOBJECTARBPROC attach = nullptr;
    PFNGLLINKPROGRAMARBPROC link = nullptr;
    PFNGLGETOBJECTPARAMETERIVARBPROC getParameter = nullptr;
    PFNGLUSEPROGRAMOBJECTARBPROC useProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONARBPROC uniformLocation = nullptr;
    PFNGLUNIFORM1IARBPROC uniform1i = nullptr;
    PFNGLUNIFORM4FARBPROC uniform4f = nullptr;
    PFNGLDELETEOBJECTARBPROC deleteObject = nullptr;
};
const ShaderObjectCalls& ShaderObjects();
// Whether the context also takes vertex shaders (GL_ARB_vertex_shader).
bool VertexShadersOffered();

// The GL_ARB_framebuffer_object entry points a render straight into a
// texture uses (scene/tex_fx.h); all set or all empty. `parameter` is set
// besides when the context also offers "GL_MESA_framebuffer_flip_y" and
// "GL_ARB_framebuffer_no_attachments" (whose call sets the flip): a
// framebuffer object so flipped lays its rows out top down, as the window's
// are, and a render into it is rasterised as in the window.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC gen = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC erase = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC attachTexture = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC status = nullptr;
    PFNGLFRAMEBUFFERPARAMETERIPROC parameter = nullptr;
};
const FramebufferCalls& FramebufferObjects();

// GL_ARB_copy_image's copy of texels from one texture to another on the
// driver's side, with no read back (scene/tex_fx.h); empty without it.
PFNGLCOPYIMAGESUBDATAPROC CopyImageSubData();

// 1 until a context with the extensions reports its count.
int TextureUnitCount();
// Empty when the extensions are missing.
PFNGLACTIVETEXTUREARBPROC ActiveTextureARB();
PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTextureARB();
