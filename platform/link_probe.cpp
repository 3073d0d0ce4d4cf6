/*
 * Keeps a flag, constant-initialised so registrars may set it before main.
 */
#include "platform/internal/link_probe.h"

namespace {
bool g_marked = false;
}

void MarkLinkProbe() { g_marked = true; }
bool LinkProbeMarked() { return g_marked; }
