// The frame's clear of the window's colour, depth and stencil buffers, and
// what it leaves known: a stencil of 0 at every pixel, which a pass that
// counts in the stencil (the scene's shadows) may take instead of clearing
// it again, a read-modify-write of every pixel of the packed depth-stencil
// buffer on the software renderer.
//
// The knowledge is a token: the clear sets it; the first pass that takes it
// owns the clean stencil and the token is gone, so a second pass (or a second
// scene in the frame) clears for itself. Whatever writes the stencil between
// the clear and that pass drops the token with NoteStencilWritten. Window
// thread only; the token belongs to the current context's window.
#pragma once

// Clears colour, depth and stencil (the stencil with every bit writable);
// sets the token when the clear is to 0 and no scissor limits it.
void ClearFrameBuffers();
// Whether the stencil still holds the frame clear's zeros; takes the token.
bool TakeClearStencil();
// For anything that writes the stencil before the pass that takes the token.
void NoteStencilWritten();
