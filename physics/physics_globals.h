// Process-wide values of the physics code that start-up and the frame set
// from the global variables: the gravity that terrain contact and damage
// particles fall with, and how hard the collision code pushes overlapping
// shapes apart.
#pragma once

extern float PhysicsGravity;    // 9.81 until the first frame copies env_gravity
extern float OverlapPenalty;    // 1.0 until start-up copies coldet_overlap_penalty
extern float MaxOverlapPenalty; // 800.0 until start-up copies coldet_max_overlap_penalty
