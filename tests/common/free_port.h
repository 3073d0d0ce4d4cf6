// A UDP port of 127.0.0.1 that no one holds when asked, for tests that host a
// session on a port they must name to another program or mode.
#pragma once

// 0 when none could be found.
int FreeUdpPort();
