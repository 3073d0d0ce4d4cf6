/*
 * Starts pending GL commands with glFlush, which, unlike glFinish, returns without waiting.
 */
#include "render/frame_submit.h"

#include "platform/gl.h"

void SubmitDrawnCommands() { glFlush(); }
