/*
 * Builds a volume's inward planes from its corners and faces. SetGeometry clears the old planes
 * and calls AddPlane per face with the corners' mean as the inside point; SetFrustumFromApex
 * prepares eight corners and the box faces, then goes through SetGeometry.
 */
#include "render/convex_volume.h"

bool CConvexVolume::SetGeometry(const std::vector<Vec3>& cornerList, const FaceList& faceList) {
    if (&cornerList != &corners) corners = cornerList;
    if (&faceList != &faces) faces = faceList;
    normals.clear();
    distances.clear();

    Vec3 centre;
    if (!corners.empty()) {
        for (const Vec3& c : corners) centre += c;
        centre.DivideInPlace(static_cast<float>(corners.size()));
    }
    for (const std::vector<unsigned>& face : faces) {
        if (face.size() < 3) return false;
        for (int i = 0; i < 3; ++i)
            if (face[static_cast<std::size_t>(i)] >= corners.size()) return false;
        AddPlane(face[0], face[1], face[2], centre);
    }
    return true;
}

void CConvexVolume::AddPlane(unsigned a, unsigned b, unsigned c, const Vec3& centre) {
    const Vec3& pa = corners[a];
    Vec3 n = (corners[b] - pa).Cross(corners[c] - corners[b]);
    n.Normalize();
    if ((centre - pa).Dot(n) < 0.0f) n = -n;
    normals.push_back(n);
    // Gives n.Dot(p) + distance = 0 on the plane and a positive value inside.
    distances.push_back(-n.Dot(pa));
}

void CConvexVolume::GetBounds(Vec3& min, Vec3& max) const {
    if (corners.empty()) return;
    min = max = corners[0];
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const Vec3& c = corners[i];
        // The else is enough because min never exceeds max, so one value cannot pass both.
        if (c.x < min.x) min.x = c.x; else if (c.x > max.x) max.x = c.x;
        if (c.y < min.y) min.y = c.y; else if (c.y > max.y) max.y = c.y;
        if (c.z < min.z) min.z = c.z; else if (c.z > max.z) max.z = c.z;
    }
}

void CConvexVolume::SetFrustumFromApex(const Vec3& apex, float nearDistance, const Vec3& far0,
                                       const Vec3& far1, const Vec3& far2, const Vec3& far3) {
    std::vector<Vec3> points(8);
    points[4] = far0;
    points[5] = far1;
    // The far corners come in order around the face, but the numbering goes by bits, so the third
    // is 7 and the fourth 6.
    points[7] = far2;
    points[6] = far3;
    for (std::size_t k = 0; k < 4; ++k) {
        Vec3 towards = points[k + 4] - apex;
        towards.Normalize();
        points[k] = apex + towards * nearDistance;
    }
    FaceList boxFaces;
    MakeBoxFaces(boxFaces);
    SetGeometry(points, boxFaces);
}

void CConvexVolume::MakeBoxFaces(FaceList& faces) {
    // Winding is mixed here; AddPlane turns each normal inward.
    faces = {{0, 4, 6, 2}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 6, 7, 3}, {2, 0, 1, 3}, {6, 4, 5, 7}};
}
