// A convex polyhedron kept as its planes (normals pointing inward, with a
// parallel list of distances), its corner points and its faces (corner
// indices per face). The planes come first, so a volume is passed wherever a
// PlaneSet is expected. Spot lights keep their reach in one, the scene
// renderer its view volume, and the shadow pass the region from which a
// caster can throw a shadow into view. The volume owns its lists and nothing
// else; it has no state beyond them.
//
// Eight-corner volumes number their corners like a box: bit 0 of a corner's
// index picks a side of the first cross axis, bit 1 a side of the second,
// bit 2 the far end (corner k + 4 lies behind corner k). MakeBoxFaces gives
// the six faces of that numbering.
#pragma once

#include "core/vector.h"
#include "render/geometry.h"

#include <vector>

using FaceList = std::vector<std::vector<unsigned>>;

class CConvexVolume : public PlaneSet {
public:
    // Copies both lists (a list that is this volume's own stays as it is)
    // and builds one inward plane per face from its first three corners,
    // oriented by the mean of the corners. False at the first face with
    // fewer than three corners or a corner index past the corner list; the
    // planes of the faces before it are kept.
    bool SetGeometry(const std::vector<Vec3>& cornerList, const FaceList& faceList);
    // Appends the plane through corners a, b and c, turned so that centre
    // lies on its inner side whatever the winding.
    void AddPlane(unsigned a, unsigned b, unsigned c, const Vec3& centre);
    // The axis-aligned box around the corners; min and max are left as they
    // are when there are no corners.
    void GetBounds(Vec3& min, Vec3& max) const;
    // A truncated pyramid from apex towards the four far corners (given in
    // order around the far face): far corners 4, 5, 7, 6, and near corner k
    // at nearDistance from the apex towards far corner k + 4.
    void SetFrustumFromApex(const Vec3& apex, float nearDistance, const Vec3& far0,
                            const Vec3& far1, const Vec3& far2, const Vec3& far3);
    // Replaces faces with the six faces of the box numbering.
    static void MakeBoxFaces(FaceList& faces);

    std::vector<Vec3> corners;
    FaceList faces;
};
