/*
 * Checks the reading, writing and validation of model files, and the vertex lists their frames
 * hold. Most cases start from the small tetrahedron of the model fixtures, turn it into bytes,
 * damage either the model or the bytes, and compare the fault sentence word for word. The bundled
 * models are read from the source tree and checked for their shape, size and animations. The
 * offsets and sizes written out here follow from the tetrahedron's counts, so a change to that
 * fixture or to the file layout has to be carried into them.
 */
#include "scene/dam_file.h"

#include "tests/scene/model_fixtures.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

using modelfx::Bytes;
using modelfx::Tetra;

namespace {

bool Read(const std::string& bytes, DamFile& out, std::string& fault) {
    std::istringstream in(bytes);
    return ReadDamFile(in, out, fault);
}

// Uses EXPECT because gtest's fatal assertions need a function returning void. After a failed read
// the caller still gets a DamFile, and a file that would not open leaves the fault text empty.
DamFile ReadBundled(const std::string& name) {
    std::ifstream in(SourcePath("Data/models/") + name + ".dam", std::ios::binary);
    DamFile f;
    std::string fault;
    EXPECT_TRUE(in && ReadDamFile(in, f, fault)) << name << ": " << fault;
    return f;
}

// Sizes are asserted before the loops that index both lists. Of each material's colours only two
// components are compared, as samples; floats must match exactly, since a round trip does no
// arithmetic on them.
void ExpectSameFile(const DamFile& a, const DamFile& b) {
    EXPECT_EQ(a.castsShadow, b.castsShadow);
    EXPECT_EQ(a.mutualShadows, b.mutualShadows);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.edgeNeighbours, b.edgeNeighbours);
    EXPECT_EQ(a.texCoords, b.texCoords);
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
        EXPECT_EQ(a.materials[i].texturePath, b.materials[i].texturePath);
        EXPECT_EQ(a.materials[i].specular.r, b.materials[i].specular.r);
        EXPECT_EQ(a.materials[i].emissive.a, b.materials[i].emissive.a);
    }
    EXPECT_EQ(a.skins, b.skins);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        EXPECT_EQ(a.frames[i].vertexList.positions, b.frames[i].vertexList.positions);
        EXPECT_EQ(a.frames[i].vertexList.normals, b.frames[i].vertexList.normals);
        EXPECT_EQ(a.frames[i].skin, b.frames[i].skin);
    }
    EXPECT_EQ(a.reservedVector, b.reservedVector);
    ASSERT_EQ(a.animations.size(), b.animations.size());
    for (std::size_t i = 0; i < a.animations.size(); ++i) {
        EXPECT_EQ(a.animations[i].name, b.animations[i].name);
        EXPECT_EQ(a.animations[i].length, b.animations[i].length);
        EXPECT_EQ(a.animations[i].keyFrames, b.animations[i].keyFrames);
        EXPECT_EQ(a.animations[i].keyDurations, b.animations[i].keyDurations);
    }
}

// Every triangle is wound clockwise seen from outside (its right-handed
// normal points against the outward vertex normals), and every edge meets
// the reverse edge of the triangle its code names.
void ExpectClosedAndWoundForTheCamera(const DamFile& f) {
    // Needs at least one frame; the shape is judged in frame 0 alone.
    const CVertexList& v = f.frames[0].vertexList;
    const std::size_t triangles = f.indices.size() / 3;
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t a = f.indices[3 * t], b = f.indices[3 * t + 1], c = f.indices[3 * t + 2];
        const Vec3 n = (v.positions[b] - v.positions[a]).Cross(v.positions[c] - v.positions[a]);
        // A triangle without area gives 0 here and fails too, as the comparison is strict.
        EXPECT_LT(n.Dot(v.normals[a] + v.normals[b] + v.normals[c]), 0.0f) << "triangle " << t;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t code = f.edgeNeighbours[3 * t + k];
            // Fatal, because a negative code cast to size_t would index far outside the lists.
            ASSERT_GE(code, 0) << "open edge " << k << " of triangle " << t;
            // A code is 3 * triangle + edge, and edge k runs from corner k to corner (k + 1) % 3.
            // Code 7 is edge 1 of triangle 2, from its corner 1 to its corner 2.
            const std::size_t across = static_cast<std::size_t>(code) / 3, ak = static_cast<std::size_t>(code) % 3;
            // Positions are compared and not indices, so two triangles may meet along an edge
            // where each has its own vertices, as at a texture seam.
            const Vec3& from = v.positions[f.indices[3 * t + k]];
            const Vec3& to = v.positions[f.indices[3 * t + (k + 1) % 3]];
            EXPECT_EQ(v.positions[f.indices[3 * across + ak]], to);
            EXPECT_EQ(v.positions[f.indices[3 * across + (ak + 1) % 3]], from);
        }
    }
}

// Frame 0 stands on z = 0 and reaches the height the reserved vector gives.
void ExpectStandingAsTallAsItsSize(const DamFile& f) {
    // The starting values hide no failure: a model wholly above z = 1 leaves bottom at 1, and one
    // wholly below the ground leaves top at 0 and bottom under it, so the check for the ground
    // fails in both.
    float top = 0.0f, bottom = 1.0f;
    for (const Vec3& p : f.frames[0].vertexList.positions) {
        top = std::max(top, p.z);
        bottom = std::min(bottom, p.z);
    }
    EXPECT_NEAR(bottom, 0.0f, 1e-4f);
    EXPECT_NEAR(top, f.reservedVector.z, 0.05f);
}

} // namespace

TEST(VertexList, CopiesPadsAndBlends) {
    // Positions set the length: a missing normal is filled with a default Vec3, and a surplus one
    // is dropped.
    const CVertexList padded({{1, 2, 3}, {4, 5, 6}}, {{0, 0, 1}});
    ASSERT_EQ(padded.normals.size(), 2u);
    EXPECT_EQ(padded.normals[1], Vec3());
    EXPECT_EQ(CVertexList({{1, 1, 1}}, {{1, 0, 0}, {0, 1, 0}}).normals.size(), 1u);

    const CVertexList a({{0, 0, 0}, {2, 4, 6}}, {{1, 0, 0}, {0, 1, 0}});
    const CVertexList b({{10, 0, 0}, {4, 4, 4}}, {{0, 1, 0}, {0, 1, 0}});
    // Halfway between the lists: x goes from 0 to 10 and gives 5, and (2, 4, 6) with (4, 4, 4)
    // gives (3, 4, 5).
    const CVertexList half(a, b, 0.5f);
    EXPECT_EQ(half.positions[0], Vec3(5, 0, 0));
    EXPECT_EQ(half.positions[1], Vec3(3, 4, 5));
    EXPECT_EQ(half.normals[0], Vec3(0.5f, 0.5f, 0)); // not renormalised
    // The blend factor is held to 0 to 1, so 1.5 gives the second list and -1 the first, with
    // nothing extrapolated.
    EXPECT_EQ(CVertexList(a, b, 1.5f).positions, b.positions);
    EXPECT_EQ(CVertexList(a, b, -1.0f).positions, a.positions);
    try {
        // Two positions against one. FAIL is reached only if the constructor does not throw.
        CVertexList(a, CVertexList({{1, 1, 1}}, {}), 0.5f);
        FAIL() << "lists of different lengths blended";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "CVertexList ctor error: CVertexLists Dissimilar Sizes!");
    }
}

TEST(DamFile, RoundTripsEveryRecord) {
    const DamFile tetra = Tetra();
    DamFile back;
    std::string fault;
    ASSERT_TRUE(Read(Bytes(tetra), back, fault)) << fault;
    ExpectSameFile(tetra, back);
    // Fixed layout: 2 header bytes, 12 indices, 12 codes, 8 floats, 2 materials
    // of an empty path and 64 bytes, skins, 4 frames of 4 vertices, 12 bytes,
    // and the two animations.
    const std::size_t size = 2 + (4 + 48) * 2 + (4 + 32) + 4 + 2 * 65 + 4 + 2 * (4 + 16) + 4 + 4 * (4 + 96 + 4) + 12 +
                             4 + (5 + 4 + 4 + 16) + (5 + 4 + 4 + 16);
    // The sum comes to 814 bytes. Each 4 added on its own is a list's count, and each animation
    // name takes five bytes for its four letters.
    EXPECT_EQ(Bytes(tetra).size(), size);
    // Bytes after the last animation are not read.
    ASSERT_TRUE(Read(Bytes(tetra) + "trailing", back, fault)) << fault;
}

TEST(DamFile, TheBundledModelsAreWhatTheGameExpects) {
    const DamFile crate = ReadBundled("crate");
    // Twelve triangles, two for each of a box's six faces.
    EXPECT_EQ(crate.indices.size(), 36u);
    ASSERT_EQ(crate.materials.size(), 1u);
    EXPECT_EQ(crate.materials[0].texturePath, "Data/textures/crate.tga");
    EXPECT_EQ(crate.frames.size(), 2u);
    ASSERT_EQ(crate.animations.size(), 1u);
    EXPECT_EQ(crate.animations[0].name, "damage");
    ExpectClosedAndWoundForTheCamera(crate);

    // The obstacles' models: the animations their descriptions ask for,
    // standing on the ground, as tall as their stored size says.
    const std::pair<const char*, std::vector<std::string>> obstacles[] = {
        {"rock", {"damage"}}, {"lamp_post", {"idle", "damage", "hide", "unhide"}}};
    for (const auto& [name, animations] : obstacles) {
        // Adds the model's name to failures reported inside the helpers, whose own messages do not
        // give it.
        SCOPED_TRACE(name);
        const DamFile model = ReadBundled(name);
        std::vector<std::string> names;
        for (const CModelAnimation& a : model.animations) names.push_back(a.name);
        // Compares whole lists, so the order of the animations counts as well as their names.
        EXPECT_EQ(names, animations);
        ExpectStandingAsTallAsItsSize(model);
        ExpectClosedAndWoundForTheCamera(model);
    }

    // The boom skill's bomb: still, laid along +y (the bomb stands it up).
    const DamFile bomb = ReadBundled("bomb_01");
    EXPECT_TRUE(bomb.animations.empty());
    // The check for closed edges loops over triangles and would pass on a model that has none.
    EXPECT_GT(bomb.indices.size(), 0u);
    ExpectClosedAndWoundForTheCamera(bomb);

    // The characters' figures, the hero and the elder: what a character
    // plays as it stands, moves and fights, besides the intro's own.
    for (const char* name : {"figure", "elder"}) {
        SCOPED_TRACE(name);
        const DamFile figure = ReadBundled(name);
        const std::size_t triangles = figure.indices.size() / 3;
        EXPECT_GE(triangles, 900u);
        EXPECT_LE(triangles, 1100u);
        EXPECT_EQ(figure.skins.size(), 2u);
        std::vector<std::string> figureAnimations;
        for (const CModelAnimation& a : figure.animations) figureAnimations.push_back(a.name);
        EXPECT_EQ(figureAnimations, (std::vector<std::string>{"walk", "cast", "breathe", "look", "runf", "runb",
                                                              "runl", "runr", "attack", "shoot", "push"}));
        for (const DamMaterial& m : figure.materials) {
            // rfind with position 0 looks only at the start of the path, so 0 means the path
            // begins with this folder.
            EXPECT_EQ(m.texturePath.rfind("Data/textures/", 0), 0u) << m.texturePath;
            std::ifstream texture(SourcePath(m.texturePath));
            EXPECT_TRUE(texture) << m.texturePath;
        }
        // Character-sized, standing on the ground; the reserved vector is its size.
        ExpectStandingAsTallAsItsSize(figure);
        ExpectClosedAndWoundForTheCamera(figure);

        // The generator writes what the writer makes of the file it read.
        std::ifstream in(SourcePath("Data/models/") + name + ".dam", std::ios::binary);
        // The extra parentheses round the first argument keep the line from being parsed as a
        // function declaration.
        const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Byte for byte, which also rules out trailing bytes in the bundled file; the reader would
        // pass over those without a fault.
        EXPECT_EQ(Bytes(figure), onDisk);
    }
}

TEST(DamFile, RefusesTheFileCutAtEveryLength) {
    const std::string whole = Bytes(Tetra());
    for (std::size_t n = 0; n < whole.size(); ++n) {
        DamFile out = Tetra();
        // With the indices emptied, out differs from the tetrahedron being read, so a reader that
        // stored its twelve indices before failing would show.
        out.indices.clear(); // untouched on failure
        std::string fault;
        ASSERT_FALSE(Read(whole.substr(0, n), out, fault)) << "cut at " << n;
        // The same words are expected wherever the cut falls, be it inside a count, a name or a
        // list's items.
        EXPECT_NE(fault.find("runs past the end of the file"), std::string::npos) << fault;
        EXPECT_TRUE(out.indices.empty());
    }
}

TEST(DamFile, RefusesCountsLargerThanTheFile) {
    const std::string whole = Bytes(Tetra());
    // Where each count of the tetrahedron's file stands.
    const std::map<std::string, std::size_t> counts = {
        {"The index list", 2},      {"The edge neighbour list", 54}, {"The texture coordinate list", 106},
        {"The material list", 142}, {"The skin list", 276},          {"The frame list", 320},
        {"The animation list", 752},
    };
    for (const auto& [what, at] : counts) {
        // Both are far beyond what 814 bytes can hold: even at four bytes an item, 0x10000000
        // items would take a gibibyte.
        for (const std::uint32_t huge : {0xFFFFFFFFu, 0x10000000u}) {
            std::string bytes = whole;
            // Copied bytewise because the counts stand at offsets such as 2, where a four-byte
            // write through a pointer could be misaligned.
            std::memcpy(&bytes[at], &huge, 4);
            DamFile out;
            std::string fault;
            EXPECT_FALSE(Read(bytes, out, fault)) << what;
            EXPECT_EQ(fault, what + " runs past the end of the file.");
        }
    }
}

TEST(DamFile, ChecksEveryInvariant) {
    using Break = std::function<void(DamFile&)>;
    // Each entry makes one break and gives the sentence it must produce. Some fix which fault is
    // named first: frame 2 loses a position but keeps four normals, and the vertex count is what
    // gets reported. Infinity and NaN share the sentence for values not above 0. The last entry
    // shows that an empty skin is refused even when there are no triangles to cover.
    const std::vector<std::tuple<const char*, Break, std::string>> cases = {
        {"index past the vertices", [](DamFile& f) { f.indices[4] = 4; },
         "Vertex index 4 is 4, not below the vertex count 4."},
        {"frames of two sizes", [](DamFile& f) { f.frames[2].vertexList.positions.pop_back(); },
         "Frame 2 has 3 vertices where frame 0 has 4."},
        {"texture coordinates short", [](DamFile& f) { f.texCoords.resize(7); },
         "There are 7 texture coordinates for 4 vertices; each vertex needs two."},
        {"neighbour codes short", [](DamFile& f) { f.edgeNeighbours.resize(11); },
         "There are 11 edge neighbour codes for 4 triangles; each triangle needs three."},
        {"neighbour past the triangles", [](DamFile& f) { f.edgeNeighbours[5] = 12; },
         "Edge neighbour code 5 is 12, not below 12."},
        {"skin short", [](DamFile& f) { f.skins[1].pop_back(); },
         "Skin 1 has 3 material indices for 4 triangles."},
        {"skin names no material", [](DamFile& f) { f.skins[0][2] = 2; },
         "Skin 0 names material 2 at triangle 2, but there are 2 materials."},
        {"skin names a negative material", [](DamFile& f) { f.skins[1][0] = -1; },
         "Skin 1 names material -1 at triangle 0, but there are 2 materials."},
        {"frame shows no skin", [](DamFile& f) { f.frames[3].skin = 2; },
         "Frame 3 shows skin 2, but there are 2 skins."},
        {"key past the frames", [](DamFile& f) { f.animations[1].keyFrames[1] = 4; },
         "Animation \"wave\" key 1 names frame 4, but there are 4 frames."},
        {"zero length", [](DamFile& f) { f.animations[0].length = 0.0f; },
         "Animation \"walk\" has a length that is not above 0."},
        {"infinite length", [](DamFile& f) { f.animations[0].length = INFINITY; },
         "Animation \"walk\" has a length that is not above 0."},
        {"negative duration", [](DamFile& f) { f.animations[1].keyDurations[0] = -1.0f; },
         "Animation \"wave\" key 0 has a duration that is not above 0."},
        {"duration not a number", [](DamFile& f) { f.animations[1].keyDurations[1] = NAN; },
         "Animation \"wave\" key 1 has a duration that is not above 0."},
        {"no keys", [](DamFile& f) { f.animations[0].keyFrames.clear(), f.animations[0].keyDurations.clear(); },
         "Animation \"walk\" has no keys."},
        {"no skin for a model without triangles",
         [](DamFile& f) { f.indices.clear(), f.edgeNeighbours.clear(), f.skins[0].clear(); }, "Skin 0 has 0 material indices for 0 triangles."},
    };
    // The unbroken model has no fault, so each sentence below comes from its break alone.
    EXPECT_EQ(CheckDamFile(Tetra()), "");
    for (const auto& [what, breakIt, expected] : cases) {
        // A fresh model for each case, so the breaks do not pile up.
        DamFile f = Tetra();
        breakIt(f);
        EXPECT_EQ(CheckDamFile(f), expected) << what;
        DamFile out;
        std::string fault;
        // The writer puts out the broken model as it stands, and the reader must then refuse it
        // with the same sentence CheckDamFile gave in memory.
        EXPECT_FALSE(Read(Bytes(f), out, fault)) << what;
        EXPECT_EQ(fault, expected) << what;
    }
    // A file always pairs a normal with each position; lists built in memory
    // (the generator's) may not.
    DamFile f = Tetra();
    f.frames[1].vertexList.normals.pop_back();
    EXPECT_EQ(CheckDamFile(f), "Frame 1 has 3 normals for 4 vertices.");
}
