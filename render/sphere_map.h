// Sphere-mapped texture coordinates: the shine passes of models and of the
// terrain's ground, and the water's reflection, lay their texture on with
// coordinates that GL generates from the eye-space normals.
#pragma once

// On: s and t generated in sphere-map mode; off: generation of both stops.
void SetSphereMapCoordinates(bool on);
