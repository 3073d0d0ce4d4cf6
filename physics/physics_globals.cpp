/*
 * Defines the shared settings once; constant initialisers set them before any static constructor
 * runs.
 */
#include "physics/physics_globals.h"

float PhysicsGravity = 9.81f;
float OverlapPenalty = 1.0f;
float MaxOverlapPenalty = 800.0f;
