// A model's shadow volume (CModelDesc::BuildShadowVolume) is the volume of
// the exact silhouette FindMeshSilhouette finds from the light, point for
// point: the bundled figure in walking and casting poses under lights far,
// near and on its own surface, and meshes where the facing values sit on
// their edge cases (a light in a face's plane, a collapsed triangle, a mesh
// so small or so large that its normals do not normalise as plain floats).
#include "scene/dam_file.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "scene/silhouette.h"
#include "tests/common/source_dir.h"
#include "tests/scene/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// A description read from the file and an instance attached to it.
struct Model {
    explicit Model(const DamFile& file) {
        ok = meshfx::ReadModel(desc, file) && desc.Attach(&instance);
    }
    CModelDesc desc;
    CModelInstance instance;
    bool ok = false;
};

// The volume built by the description and the one made from
// FindMeshSilhouette's exact silhouette agree in every bit of every point;
// the number of sides is returned so the cases can show they made some.
std::size_t ExpectVolumeOfExactSilhouette(Model& model, const Vec3& light, const std::string& what) {
    std::size_t sides = 0;
    for (const bool noCaps : {true, false}) {
        ShadowVolumeRecord built;
        built.lightPosition = light;
        built.noCapsNeeded = noCaps;
        model.desc.BuildShadowVolume(&model.instance, built);

        ShadowVolumeRecord reference;
        reference.lightPosition = light;
        reference.noCapsNeeded = noCaps;
        std::vector<float> facing, weights;
        std::vector<std::uint32_t> edges;
        FindMeshSilhouette(model.desc.indices, model.desc.edgeNeighbours, model.instance.vertices.positions, light,
                           facing, edges, weights, 0.0f);
        BuildShadowVolumeFromSilhouette(model.desc.indices, model.instance.vertices.positions, facing, edges,
                                        reference);

        EXPECT_TRUE(SameBits(built.sides, reference.sides))
            << what << (noCaps ? ", no caps" : ", caps") << ": " << built.sides.size() << " side points against "
            << reference.sides.size();
        EXPECT_TRUE(SameBits(built.caps, reference.caps)) << what << (noCaps ? ", no caps" : ", caps");
        sides = reference.sides.size();
    }
    return sides;
}

// The bundled figure without its textures (no window here).
bool ReadFigure(DamFile& file) {
    std::ifstream in(SourcePath("Data/models/figure.dam"), std::ios::binary);
    std::string fault;
    if (!ReadDamFile(in, file, fault)) return false;
    for (DamMaterial& m : file.materials) m.texturePath.clear();
    return true;
}

TEST(ShadowVolumeBuild, TheFiguresVolumeIsThatOfItsExactSilhouetteInEveryPoseAndLight) {
    DamFile file;
    ASSERT_TRUE(ReadFigure(file));
    Model figure(file);
    ASSERT_TRUE(figure.ok);
    const std::vector<CModelFrame>& frames = figure.desc.frames;
    ASSERT_GE(frames.size(), 7u);
    // Lights far and near, above, level with the figure and below it, and
    // on the figure's own corners and triangle centres, where faces are
    // seen edge-on.
    std::vector<Vec3> lights = {{0.0f, 0.0f, 10.0f},  {30.0f, -40.0f, 12.0f}, {0.5f, -1.5f, 1.0f},
                                {-2.0f, 0.3f, 0.9f},  {0.0f, 0.0f, -3.0f},    {0.01f, 0.02f, 1.2f},
                                {500.0f, 20.0f, 0.0f}};
    const std::vector<Vec3>& rest = frames[0].vertexList.positions;
    const std::vector<std::uint32_t>& idx = figure.desc.indices;
    for (std::size_t t = 0; t < idx.size() / 3; t += 149) {
        lights.push_back(rest[idx[3 * t]]);
        lights.push_back((rest[idx[3 * t]] + rest[idx[3 * t + 1]] + rest[idx[3 * t + 2]]) * (1.0f / 3.0f));
    }
    std::size_t cases = 0;
    for (std::size_t a = 0; a + 1 < frames.size(); ++a)
        for (const float t : {0.0f, 0.37f}) {
            figure.instance.vertices = CVertexList(frames[a].vertexList, frames[a + 1].vertexList, t);
            for (const Vec3& light : lights) {
                const std::string what = "frames " + std::to_string(a) + "-" + std::to_string(a + 1) + " at " +
                                         std::to_string(t) + ", light (" + std::to_string(light.x) + ", " +
                                         std::to_string(light.y) + ", " + std::to_string(light.z) + ")";
                EXPECT_GT(ExpectVolumeOfExactSilhouette(figure, light, what), 0u) << what;
                ++cases;
            }
        }
    EXPECT_GT(cases, 50u);
}

// A light on a face's plane sees it exactly edge-on, and one a float step
// off it barely turned; a collapsed triangle has no normal of its own;
// a cube a hundred-thousandth of a billionth across has normals whose
// squares underflow, one of a billion billion across squares that overflow.
TEST(ShadowVolumeBuild, EdgeCasesOfTheFacingValuesGiveTheExactSilhouettesVolume) {
    struct Case {
        const char* what;
        float size;
        Vec3 light;
        bool collapse; // the first triangle's first corner moved onto its second
    };
    const float onPlane = 1.0f;
    const Case cases[] = {
        {"light in the +x face's plane", 1.0f, {onPlane, 0.3f, 4.0f}, false},
        {"light a float step outside that plane", 1.0f, {std::nextafter(onPlane, 2.0f), 0.3f, 4.0f}, false},
        {"light a float step inside that plane", 1.0f, {std::nextafter(onPlane, 0.0f), 0.3f, 4.0f}, false},
        {"light on a corner", 1.0f, {1.0f, 1.0f, 1.0f}, false},
        {"light at the centre", 1.0f, {0.0f, 0.0f, 0.0f}, false},
        {"collapsed triangle", 1.0f, {2.0f, 3.0f, 5.0f}, true},
        {"tiny cube", 1e-20f, {2e-20f, 3e-20f, 5e-20f}, false},
        {"tiny cube, far light", 1e-20f, {2.0f, 3.0f, 5.0f}, false},
        {"huge cube", 1e18f, {2e18f, 3e18f, 5e18f}, false},
    };
    for (const Case& c : cases) {
        meshfx::Mesh cube = meshfx::Cube(c.size);
        if (c.collapse) cube.positions[cube.indices[0]] = cube.positions[cube.indices[1]];
        Model model(meshfx::ModelOf(cube));
        ASSERT_TRUE(model.ok) << c.what;
        model.instance.vertices = CVertexList(cube.positions, cube.normals);
        ExpectVolumeOfExactSilhouette(model, c.light, c.what);
    }
}

} // namespace
