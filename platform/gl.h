// OpenGL 1.x with the ARB extensions the game uses, and GLU.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

// The address of a GL entry point in the current context, or null.
void* PlatformGetProcAddress(const char* name);
