// The frame's passes named for a measuring tool. The scene renderer and the
// world's draw call MarkFramePass as each pass of the frame begins (the
// highlight maps, the depth pass, a light's shadow volumes, its lit pass,
// the outlines, ...); a tool loaded into the program (bench/gl_counts/,
// which scripts/frame_work.sh preloads) installs its listener in
// g_FramePassListener, looked up by that name, and counts the GL work of
// the frame pass by pass. With no listener, the game's case, a mark is one
// test of a null pointer. The names are string literals that live as long
// as the program. Window thread only.
#pragma once

extern "C" {
using FramePassListener = void (*)(const char* pass);
extern FramePassListener g_FramePassListener;
}

inline void MarkFramePass(const char* pass) {
    if (g_FramePassListener) g_FramePassListener(pass);
}
