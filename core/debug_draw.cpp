#include "core/debug_draw.h"

namespace {
// Zero-initialised before any static registrar runs.
CDebugDraw* g_debugDraw = nullptr;
} // namespace

CDebugDraw* GetDebugDraw() { return g_debugDraw; }
void SetDebugDraw(CDebugDraw* sink) { g_debugDraw = sink; }
