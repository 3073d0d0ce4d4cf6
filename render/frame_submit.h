// Handing the driver what the frame has drawn so far, at the frame's seams.
//
// Mesa's software renderer (llvmpipe) bins a frame's draws on the calling
// thread and fills pixels on its rasteriser threads only once the commands
// are flushed. Left to itself it flushes when its bins fill or at the buffer
// swap, so most of a frame's pixels were filled after its last draw, while
// the game's thread waited, and the game's own work of the frame (culling,
// shadow volumes, silhouettes, the update) never ran beside the filling. A
// flush where a pass ends starts the filling of everything before it while
// the game's thread goes on to the next pass. GL runs the commands in the
// order given either way, so the picture is the same; a driver that
// rasterises as it goes takes a flush as a cheap no-op.
//
// The frame submits its clear at once; the scene renderer the first member
// of its depth-laying pass (the ground), then that pass, each light's pass
// and its outlines; the frame loop before the game's update. Window thread
// only.
#pragma once

// Sends the current context's pending commands to be drawn without waiting.
void SubmitDrawnCommands();
