#include "render/frame_clear.h"

#include "platform/gl.h"

namespace {

bool s_stencilClear = false;

} // namespace

void ClearFrameBuffers() {
    // The last pass of a frame may leave the stencil write mask at 0, which
    // would keep the old counts through the clear.
    glStencilMask(~0u);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    GLint value = -1;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &value);
    s_stencilClear = value == 0 && glIsEnabled(GL_SCISSOR_TEST) == GL_FALSE;
}

bool TakeClearStencil() {
    const bool clear = s_stencilClear;
    s_stencilClear = false;
    return clear;
}

void NoteStencilWritten() { s_stencilClear = false; }
