// Closed triangle meshes for the silhouette, shadow-volume and deformation
// tests: a tetrahedron and a cube, wound as the game winds its models
// (clockwise seen from outside), with edge neighbours worked out from the
// triangles; a model instance standing at a point, as game objects place
// theirs, for the tests that aim rays at models; and a pushable that is only
// such an instance (no push, no damage).
#pragma once

#include "core/vector.h"
#include "scene/dam_file.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "scene/pushable.h"

#include <cstdint>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace meshfx {

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals; // outward, per vertex
    std::vector<std::uint32_t> indices;
    std::vector<std::int32_t> neighbours;
};

// Per triangle corner k: 3 t' + k' of the triangle t' holding the same edge
// the other way round, or -1.
inline std::vector<std::int32_t> Neighbours(const std::vector<std::uint32_t>& indices) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::int32_t> edgeAt;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::size_t t = i / 3, k = i % 3;
        edgeAt[{indices[i], indices[3 * t + (k + 1) % 3]}] = static_cast<std::int32_t>(i);
    }
    std::vector<std::int32_t> n(indices.size(), -1);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::size_t t = i / 3, k = i % 3;
        const auto other = edgeAt.find({indices[3 * t + (k + 1) % 3], indices[i]});
        if (other != edgeAt.end()) n[i] = other->second;
    }
    return n;
}

// Appends triangle (a, b, c), turned clockwise seen from outside (centre is
// inside the mesh).
inline void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& centre) {
    const Vec3& pa = m.positions[a];
    const Vec3 front = (m.positions[b] - pa).Cross(m.positions[c] - pa); // counter-clockwise front
    if (front.Dot(pa - centre) > 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

inline void Finish(Mesh& m, const Vec3& centre) {
    m.neighbours = Neighbours(m.indices);
    for (const Vec3& p : m.positions) {
        Vec3 n = p - centre;
        n.Normalize();
        m.normals.push_back(n);
    }
}

// Corners (0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1).
inline Mesh Tetrahedron() {
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vec3 centre{0.25f, 0.25f, 0.25f};
    AddTriangle(m, 0, 1, 2, centre);
    AddTriangle(m, 0, 3, 1, centre);
    AddTriangle(m, 0, 2, 3, centre);
    AddTriangle(m, 1, 3, 2, centre);
    Finish(m, centre);
    return m;
}

// The cube [-h, h]^3 around centre; corner k has bit 0 for +x, bit 1 for +y,
// bit 2 for +z. Two triangles per face, the faces in the order -x, +x, -y,
// +y, -z, +z.
inline Mesh Cube(float h = 1.0f, const Vec3& centre = {}) {
    Mesh m;
    for (unsigned k = 0; k < 8; ++k)
        m.positions.push_back(centre + Vec3{(k & 1) ? h : -h, (k & 2) ? h : -h, (k & 4) ? h : -h});
    const std::uint32_t faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        AddTriangle(m, f[0], f[1], f[2], centre);
        AddTriangle(m, f[0], f[2], f[3], centre);
    }
    Finish(m, centre);
    return m;
}

// The mesh as a model of one material: frame 0 as it is and frame 1 moved
// up by 3, with the animation "bob" running from one to the other in a
// second each way.
inline DamFile ModelOf(const Mesh& m) {
    DamFile f;
    f.castsShadow = 1;
    f.mutualShadows = 1;
    f.indices = m.indices;
    f.edgeNeighbours = m.neighbours;
    f.texCoords.assign(m.positions.size() * 2, 0.0f);
    f.materials.resize(1);
    f.skins = {std::vector<std::int32_t>(m.indices.size() / 3, 0)};
    CVertexList raised(m.positions, m.normals);
    for (Vec3& p : raised.positions) p.z += 3.0f;
    f.frames = {{CVertexList(m.positions, m.normals), 0}, {raised, 0}};
    f.animations.push_back({"bob", 2.0f, {0, 1}, {1.0f, 1.0f}});
    return f;
}

// Reads the model into desc as a loaded file would be; false when it does not read.
inline bool ReadModel(CModelDesc& desc, const DamFile& file) {
    std::ostringstream out;
    if (!WriteDamFile(out, file)) return false;
    std::istringstream in(out.str());
    return desc.Read(in);
}

// A model instance whose world matrix puts it at offset.
class PlacedInstance : public CModelInstance {
public:
    const float* ComputeWorldMatrix(float* m) override {
        CModelInstance::ComputeWorldMatrix(m);
        m[12] = offset.x;
        m[13] = offset.y;
        m[14] = offset.z;
        return m;
    }
    Vec3 offset;
};

class FakePushable : public CPushable {
public:
    void Push(float, float, float, float, float, float) override {}
    CModelInstance* GetModelInstance() override { return &instance; }
    CRenderable* GetRenderable() override { return &instance; }
    CDamageReceiver* GetDamageReceiver() override { return nullptr; }

    PlacedInstance instance;
};

} // namespace meshfx
