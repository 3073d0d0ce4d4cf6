// Model files for the scene tests, made with the game's own .dam writer: a
// closed tetrahedron with two materials, two skins, four frames and two
// animations whose numbers are easy to follow, and the folder and global
// variable that let the model library load files from a temporary folder.
#pragma once

#include "scene/dam_file.h"
#include "script/global_var.h"
#include "tests/common/temp_dir.h"

#include <sstream>
#include <string>

namespace modelfx {

// The tetrahedron's corners; frame k moves every corner by (10 k, 0, 0) and
// gives every normal (0, 0, k + 1), so blends can be read off as numbers.
inline const Vec3 kCorners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

inline CVertexList TetraFrame(int k) {
    CVertexList list;
    for (const Vec3& c : kCorners) {
        list.positions.push_back(c + Vec3{10.0f * static_cast<float>(k), 0.0f, 0.0f});
        list.normals.push_back({0.0f, 0.0f, static_cast<float>(k + 1)});
    }
    return list;
}

// Four triangles wound clockwise seen from outside, with their neighbours;
// materials 0 (untextured, dull) and 1 (untextured, shiny); skin 0 is
// materials 0, 0, 1, 1 and skin 1 is all 1; frames 0 and 1 show skin 0,
// frames 2 and 3 skin 1; animation 0 "walk" runs frames 0, 1 for 0.5 s each
// (length 1), animation 1 "wave" frames 2, 3 for 1 s each (length 2).
inline DamFile Tetra() {
    DamFile f;
    f.castsShadow = 1;
    f.mutualShadows = 0;
    f.indices = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    // Edge k of triangle t runs from corner k to corner k + 1.
    f.edgeNeighbours = {3 * 1 + 2, 3 * 3 + 2, 3 * 2 + 0, 3 * 2 + 2, 3 * 3 + 0, 3 * 0 + 0,
                        3 * 0 + 2, 3 * 3 + 1, 3 * 1 + 0, 3 * 1 + 1, 3 * 2 + 1, 3 * 0 + 1};
    f.texCoords = {0, 0, 1, 0, 0, 1, 1, 1};
    DamMaterial dull;
    dull.specular = ColorRGBA(0.0f, 0.0f, 0.0f);
    DamMaterial shiny;
    shiny.specular = ColorRGBA(0.5f, 0.5f, 0.5f);
    f.materials = {dull, shiny};
    f.skins = {{0, 0, 1, 1}, {1, 1, 1, 1}};
    for (int k = 0; k < 4; ++k) f.frames.push_back({TetraFrame(k), k < 2 ? 0 : 1});
    f.reservedVector = {1.0f, 2.0f, 3.0f};
    f.animations.push_back({"walk", 1.0f, {0, 1}, {0.5f, 0.5f}});
    f.animations.push_back({"wave", 2.0f, {2, 3}, {1.0f, 1.0f}});
    return f;
}

inline std::string Bytes(const DamFile& f) {
    std::ostringstream out;
    WriteDamFile(out, f);
    return out.str();
}

// A temporary model folder that path_model points to while the object lives.
class ModelFolder {
public:
    ModelFolder() {
        GlobalVars().Remove("path_model");
        AddGlobalVar("path_model", GVT_STRING, false);
        *GetGlobalVarString("path_model") = dir.Path();
    }
    ~ModelFolder() { GlobalVars().Remove("path_model"); }
    ModelFolder(const ModelFolder&) = delete;
    ModelFolder& operator=(const ModelFolder&) = delete;

    void Write(const std::string& name, const DamFile& f) const { dir.Write(name + ".dam", Bytes(f)); }
    void WriteBytes(const std::string& name, const std::string& bytes) const { dir.Write(name + ".dam", bytes); }

    TempDir dir;
};

} // namespace modelfx
