// Nothing refers to this file; its registrar must run all the same.
#include "platform/internal/link_probe.h"

namespace {
struct LinkProbeRegistrar {
    LinkProbeRegistrar() { MarkLinkProbe(); }
} g_registrar;
} // namespace
