// The multitexture extension entry points and the number of texture units,
// looked up again after every window creation, since they belong to the
// context. The full-screen effects and the terrain renderer choose their
// multitexture paths from these.
#pragma once

#include "platform/gl.h"

// Looks the entry points up when the context offers "GL_ARB_multitexture",
// "GL_ARB_texture_env_combine" and "GL_ARB_texture_env_dot3"; otherwise they
// are left as they were (empty at program start) and so is the unit count.
void LoadGLExtensions();
// Back to the program-start state: one unit and no entry points, as on a
// context without the extensions (tests of the single-unit paths).
void ResetGLExtensions();

// 1 until a context with the extensions reports its count.
int TextureUnitCount();
// Empty when the extensions are missing.
PFNGLACTIVETEXTUREARBPROC ActiveTextureARB();
PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTextureARB();
