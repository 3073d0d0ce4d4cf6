// The process-wide physics settings. The start-up hook sets the two overlap
// values once from the globals file (0 when a variable is missing) and the
// frame hook copies the gravity variable in every frame; until then they keep
// the values below.
#pragma once

// Downward acceleration read by the code that applies gravity (terrain
// contact and fall damage); 9.81 until the first frame copies env_gravity.
extern float PhysicsGravity;

// Strength of the push that separates overlapping bodies (1.0 until start-up)
// and the largest push one overlapping pair may get in one step (800.0).
extern float OverlapPenalty;
extern float MaxOverlapPenalty;
