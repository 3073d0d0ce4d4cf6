// What the exporter writes: the .frm layout, the game's axes and winding,
// the kept triangles and vertices, and the materials.
#include "tests/exporter/export_fixture.h"

namespace {

// One triangle's worth of vertices, distinct in every field.
std::vector<TestVertex> Corners(float offset = 0.0f) {
    // Only x takes the offset, which is enough to tell two meshes built from these corners apart.
    return {
        {1 + offset, 2, 3, 0, 1, 0, 0.25f, 0.5f},
        {4 + offset, 5, 6, 1, 0, 0, 0.75f, 1.0f},
        {7 + offset, 8, 9, 0, 0, 1, 0.0f, 0.125f},
    };
}

FrameBytes& Colour(FrameBytes& b, float r, float g, float bl, float a) {
    return b.F32(r).F32(g).F32(bl).F32(a);
}

} // namespace

// Compares the whole file byte for byte, so it fixes the field order, the counts and even the sign
// of zeros, which the parsed comparisons in the other tests would let pass.
TEST_F(ExportTest, SingleTriangleWritesTheExactFile) {
    ModelPtr model = NewModel();
    AddMaterial(model.get(), "C:\\models\\textures\\rock.tga", 0.5f);
    AddMesh(model.get(), 0, Corners(), {{0, 1, 2}});

    ASSERT_EQ(ExportTo(model.get(), "tri.frm"), 0);

    FrameBytes expected;
    expected.U32(3);
    // (x, y, z) -> (x, -z, y), normals alike.
    expected.F32(1).F32(-3).F32(2).F32(0).F32(-0.0f).F32(1);
    // Negating a zero gives -0.0f, whose sign bit differs from 0.0f in the bytes: the normal (1,
    // 0, 0) is written as (1, -0, 0).
    expected.F32(4).F32(-6).F32(5).F32(1).F32(-0.0f).F32(0);
    expected.F32(7).F32(-9).F32(8).F32(0).F32(-1).F32(0);
    // The leading 3 counts indices, not triangles. The first index stays and the other two swap,
    // so {0, 1, 2} becomes 0, 2, 1.
    expected.U32(3).U32(0).U32(2).U32(1); // winding reversed
    expected.U32(0);
    // Counts floats, two per vertex, while the count at the start of the file is in whole
    // vertices. Both coordinates are negated, so (0.25, 0.5) becomes (-0.25, -0.5).
    expected.U32(6);
    expected.F32(-0.25f).F32(-0.5f).F32(-0.75f).F32(-1.0f).F32(-0.0f).F32(-0.125f);
    expected.U32(1).Text("Data/textures/rock.tga");
    Colour(expected, 0.5f, 0.1f, 0.2f, 1.0f);
    Colour(expected, 0.5f, 0.3f, 0.4f, 1.0f);
    Colour(expected, 0.5f, 0.5f, 0.6f, 1.0f);
    Colour(expected, 0.5f, 0.7f, 0.8f, 1.0f);
    // One entry per triangle: a count of 1, then material 0.
    expected.U32(1).U32(0);
    EXPECT_EQ(TempDir::Read(dir.File("tri.frm")), expected.Bytes());

    // A completed export hands the model back destroyed.
    EXPECT_EQ(msModel_GetMeshCount(model.get()), 0);
    EXPECT_EQ(msModel_GetMaterialCount(model.get()), 0);
    EXPECT_TRUE(host.sink.Messages().empty());
}

TEST_F(ExportTest, SecondMeshIndicesFollowTheFirstMeshVertices) {
    ModelPtr model = NewModel();
    AddMaterial(model.get(), "");
    AddMesh(model.get(), 0, Corners(), {{0, 1, 2}});
    AddMesh(model.get(), 0, Corners(10), {{2, 0, 1}, {0, 1, 2}});

    FrameFile frame = ExportAndRead(model.get());
    ASSERT_EQ(frame.VertexCount(), 6u);
    EXPECT_EQ(frame.vertices[3 * 6], 11.0f); // the second mesh's first vertex
    // Three vertices come before the second mesh, so its {2, 0, 1} becomes {5, 3, 4} and, with the
    // last two swapped, 5, 4, 3.
    EXPECT_EQ(frame.indices, (std::vector<uint32_t>{0, 2, 1, 5, 4, 3, 3, 5, 4}));
    EXPECT_EQ(frame.zero, 0u);
    EXPECT_EQ(frame.texCoords.size(), 12u);
    EXPECT_EQ(frame.triangleMaterials, (std::vector<uint32_t>{0, 0, 0}));
}

TEST_F(ExportTest, HiddenVerticesAndTrianglesAreLeftOutAndIndicesFollowTheWrittenVertices) {
    ModelPtr model = NewModel();
    AddMaterial(model.get(), "");
    std::vector<TestVertex> vertices = {
        {0, 0, 0, 0, 0, 1, 0, 0},
        {1, 0, 0, 0, 0, 1, 0, 0, eHidden},
        {2, 0, 0, 0, 0, 1, 0, 0, eSelected | eSelected2 | 0x10}, // only the value 4 hides
        {3, 0, 0, 0, 0, 1, 0, 0},
    };
    AddMesh(model.get(), 0, vertices,
            {
                {0, 2, 3},          // kept: its vertices become 0, 1, 2
                {0, 1, 2},          // uses the hidden vertex
                {3, 2, 0, eHidden}, // hidden itself
                {0, 3, 9},          // names a vertex the mesh does not have
                {3, 0, 2, 0x10},    // flags other than 4 keep it
            });
    // A second mesh after a gap still lines up with the written vertices.
    AddMesh(model.get(), 0, Corners(), {{0, 1, 2}});

    FrameFile frame = ExportAndRead(model.get());
    ASSERT_EQ(frame.VertexCount(), 6u);
    EXPECT_EQ(frame.vertices[1 * 6], 2.0f);
    EXPECT_EQ(frame.vertices[2 * 6], 3.0f);
    EXPECT_EQ(frame.texCoords.size(), 12u);
    // Model vertices 0, 2 and 3 are written as 0, 1 and 2. So {0, 2, 3} becomes 0, 2, 1, and {3,
    // 0, 2} becomes {2, 0, 1}, then 2, 1, 0. The second mesh starts at 3, the number of vertices
    // written, not at 4, the number the first mesh has.
    EXPECT_EQ(frame.indices, (std::vector<uint32_t>{0, 2, 1, 2, 1, 0, 3, 5, 4}));
    EXPECT_EQ(frame.triangleMaterials.size(), 3u);
}

TEST_F(ExportTest, OnlyUsedMaterialsAreWrittenAndNumberedInModelOrder) {
    {
        ModelPtr model = NewModel();
        AddMaterial(model.get(), "textures\\zero.tga", 0.0f);
        AddMaterial(model.get(), "textures\\one.tga", 0.1f);
        AddMaterial(model.get(), "textures\\two.tga", 0.2f);
        // Both triangles use material 2, the only one in use, so it is written as number 0 and
        // triangleMaterials holds 0 twice.
        AddMesh(model.get(), 2, Corners(), {{0, 1, 2}, {0, 2, 1}});
        FrameFile frame = ExportAndRead(model.get());
        ASSERT_EQ(frame.materials.size(), 1u);
        EXPECT_EQ(frame.materials[0].texture, "Data/textures/two.tga");
        EXPECT_EQ(frame.materials[0].colours[0][0], 0.2f);
        EXPECT_EQ(frame.triangleMaterials, (std::vector<uint32_t>{0, 0}));
    }
    {
        ModelPtr model = NewModel();
        for (const char* name : {"textures\\a.tga", "textures\\b.tga", "textures\\c.tga", "textures\\d.tga"})
            AddMaterial(model.get(), name);
        AddMesh(model.get(), 3, Corners(), {{0, 1, 2}});
        AddMesh(model.get(), 1, Corners(), {{0, 1, 2}});
        AddMesh(model.get(), 3, Corners(), {{0, 1, 2}});
        FrameFile frame = ExportAndRead(model.get());
        ASSERT_EQ(frame.materials.size(), 2u);
        EXPECT_EQ(frame.materials[0].texture, "Data/textures/b.tga");
        EXPECT_EQ(frame.materials[1].texture, "Data/textures/d.tga");
        // Materials 1 and 3 are used and become 0 and 1 by their place in the model. Numbering by
        // first use would give 0, 1, 0 here.
        EXPECT_EQ(frame.triangleMaterials, (std::vector<uint32_t>{1, 0, 1}));
    }
}

TEST_F(ExportTest, MeshWithoutAValidMaterialUsesOneDefaultRecordAndIsReported) {
    ModelPtr model = NewModel();
    AddMaterial(model.get(), "textures\\a.tga");
    AddMaterial(model.get(), "textures\\b.tga");
    AddMesh(model.get(), 5, Corners(), {{0, 1, 2}});  // past the end
    AddMesh(model.get(), 1, Corners(), {{0, 1, 2}});
    AddMesh(model.get(), -1, Corners(), {{0, 1, 2}}); // none at all

    FrameFile frame = ExportAndRead(model.get());
    ASSERT_EQ(frame.materials.size(), 2u);
    EXPECT_EQ(frame.materials[0].texture, "Data/textures/b.tga");
    const FrameMaterialRecord& fallback = frame.materials[1];
    EXPECT_EQ(fallback.texture, "");
    const float expected[4][4] = {{0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(fallback.colours[c][k], expected[c][k]) << c << "," << k;
    EXPECT_EQ(frame.triangleMaterials, (std::vector<uint32_t>{1, 0, 1}));

    // Two meshes lack a valid material, yet the whole export gives a single warning.
    ASSERT_EQ(host.sink.Messages().size(), 1u);
    EXPECT_EQ(host.sink.Messages()[0].caption, "KEST Export");
    EXPECT_EQ(host.sink.Messages()[0].flags, unsigned(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(msModel_GetMeshCount(model.get()), 0); // the export still completed
}

// The path is cut at the first "textures", even inside a longer word such as mytextures, then put
// behind Data/ with forward slashes. Without a match the texture is empty, but the material record
// is still written.
TEST_F(ExportTest, TexturePathsStartAtTexturesUnderData) {
    // With the 9 characters of "textures\" in front the name has 1109, past the 1026 that are
    // kept, so 1026 - 9 = 1017 of the x's remain.
    const std::string longTail(1100, 'x');
    const struct {
        std::string name;
        std::string path;
    } cases[] = {
        {"C:\\models\\textures\\rock.tga", "Data/textures/rock.tga"},
        {"textures\\b.tga", "Data/textures/b.tga"},
        {"D:\\art\\Textures\\a.tga", ""}, // the match is case-sensitive
        {"", ""},
        {"rock.tga", ""},
        {"C:\\mytextures\\sub\\c.tga", "Data/textures/sub/c.tga"},
        {"a/textures/x/textures/d.tga", "Data/textures/x/textures/d.tga"}, // the first occurrence
        // The modeller hands over at most 1026 characters of a name.
        {"textures\\" + longTail, "Data/textures/" + longTail.substr(0, 1026 - 9)},
    };
    for (const auto& c : cases) {
        ModelPtr model = NewModel();
        AddMaterial(model.get(), c.name.c_str());
        AddMesh(model.get(), 0, Corners(), {{0, 1, 2}});
        FrameFile frame = ExportAndRead(model.get());
        ASSERT_EQ(frame.materials.size(), 1u) << c.name;
        EXPECT_EQ(frame.materials[0].texture, c.path) << c.name;
    }
}
