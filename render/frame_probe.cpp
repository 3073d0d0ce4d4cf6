/*
 * Defines the listener pointer once, unmangled so a lookup by name finds it.
 */
#include "render/frame_probe.h"

extern "C" {
FramePassListener g_FramePassListener = nullptr;
}
