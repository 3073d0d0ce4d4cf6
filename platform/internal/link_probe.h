// Proof that object files nobody refers to are still linked into the engine:
// a static registrar in a file of its own marks the probe before main runs.
// Script commands, controllers and entity classes register the same way.
#pragma once

void MarkLinkProbe();
bool LinkProbeMarked();
