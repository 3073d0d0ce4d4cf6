/*
 * Checks how a model gets from a requested name to a loaded description, and how descriptions and
 * the instances showing them keep track of each other. The library tests write model files to a
 * folder, then either queue names with Request and read them with LoadRequested, or call Load on a
 * description directly; failures are read from the message box journal. The ModelDesc tests need
 * neither folder nor library: they read a description from bytes in memory, then check the runs
 * and vertex bounds derived from it and what Attach and Detach change on both sides.
 */
#include "scene/model_library.h"

#include "platform/msgbox.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "shell/display_list.h"
#include "tests/scene/model_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

using modelfx::Bytes;
using modelfx::ModelFolder;
using modelfx::Tetra;

namespace {

// The library and the message box journal outlive a test, so both are emptied before and after
// each one; otherwise a name left loaded would make a later Request return false.
class ModelLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModelLibrary::Clear();
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        ModelLibrary::Clear();
        ClearMessageBoxJournal();
    }

    // Names in the order of the loaded list, which is also the order of libraryIndex.
    static std::vector<std::string> LoadedNames() {
        std::vector<std::string> names;
        for (const auto& desc : ModelLibrary::Loaded()) names.push_back(desc->name);
        return names;
    }

    // Built anew for each test before SetUp runs, and destroyed only after TearDown has cleared
    // the library.
    ModelFolder folder;
};

// A description read straight from bytes, as the library's load reads a file.
bool ReadInto(CModelDesc& desc, const DamFile& f) {
    std::istringstream in(Bytes(f));
    return desc.Read(in);
}

} // namespace

TEST_F(ModelLibraryTest, LoadsTheLastRequestedFirstAndKeepsOneDescriptionAName) {
    for (const char* name : {"a", "b", "c"}) folder.Write(name, Tetra());
    EXPECT_TRUE(ModelLibrary::Request("a"));
    EXPECT_TRUE(ModelLibrary::Request("b"));
    EXPECT_TRUE(ModelLibrary::Request("c"));
    EXPECT_FALSE(ModelLibrary::Request("b")); // already queued
    ModelLibrary::LoadRequested();
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"c", "b", "a"}));
    // The index follows load order, not request order: c gets 0 and a gets 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ModelLibrary::Loaded()[static_cast<std::size_t>(i)]->libraryIndex, i);
    EXPECT_TRUE(ModelLibrary::RequestedNames().empty());

    // Already loaded: refused, and the file is not read again.
    folder.WriteBytes("a", "");
    // "A" is lower-cased to "a" before the lookup, so it counts as loaded. The file is empty by
    // now, so the four frames and the empty journal below show that the old description was left
    // alone.
    EXPECT_FALSE(ModelLibrary::Request("A"));
    ModelLibrary::LoadRequested(); // nothing queued: nothing happens
    EXPECT_EQ(ModelLibrary::Loaded().size(), 3u);
    EXPECT_EQ(ModelLibrary::Find("a")->frames.size(), 4u);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(ModelLibraryTest, RequestLowerCasesOnlyAToZAndFindComparesExactly) {
    folder.Write("barrel", Tetra());
    EXPECT_TRUE(ModelLibrary::Request("Barrel"));
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so a range one too wide would change
    // them. The byte C4 is outside ASCII and must also pass unchanged; only the Z becomes z.
    EXPECT_TRUE(ModelLibrary::Request("\xC4Z_[@]"));
    EXPECT_EQ(ModelLibrary::RequestedNames(), (std::vector<std::string>{"barrel", "\xC4z_[@]"}));
    ClearMessageBoxJournal();
    ModelLibrary::Request("\xC4z_[@]"); // the queued text: refused
    EXPECT_EQ(ModelLibrary::RequestedNames().size(), 2u);
    ModelLibrary::LoadRequested();
    ASSERT_NE(ModelLibrary::Find("barrel"), nullptr);
    // Find does not lower-case its argument, so a caller must pass the name as the library stores
    // it.
    EXPECT_EQ(ModelLibrary::Find("Barrel"), nullptr);
    EXPECT_EQ(ModelLibrary::Find("barrel")->frames.size(), 4u);
}

TEST_F(ModelLibraryTest, AMissingFileStaysLoadedAsAnEmptyDescription) {
    EXPECT_TRUE(ModelLibrary::Request("ghost"));
    ModelLibrary::LoadRequested();
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "MODEL LOADING ERROR");
    EXPECT_EQ(MessageBoxJournal()[0].text, "Could Not Open File:\n  " + folder.dir.Path() + "ghost.dam");
    CModelDesc* ghost = ModelLibrary::Find("ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->frames.empty());
    // The empty description still holds the name, so a missing file is reported once and not tried
    // again at every request.
    EXPECT_FALSE(ModelLibrary::Request("ghost")); // a new request does nothing
    CModelInstance instance;
    EXPECT_FALSE(ghost->Attach(&instance)); // nothing to show
    EXPECT_EQ(instance.desc, nullptr);
}

TEST_F(ModelLibraryTest, NamesThatLeaveTheModelFolderAreNotOpened) {
    // The third name stays inside the folder but holds a control character. All three fail with
    // the same box text as a missing file.
    for (const char* name : {"../escape", "/etc/passwd", "a\x01"}) {
        ClearMessageBoxJournal();
        CModelDesc desc;
        EXPECT_FALSE(desc.Load(name)) << name;
        ASSERT_EQ(MessageBoxJournal().size(), 1u) << name;
        // With a start position of 0, rfind can match only at the beginning, so this is a "starts
        // with" test.
        EXPECT_EQ(MessageBoxJournal()[0].text.rfind("Could Not Open File:\n  ", 0), 0u);
    }
}

TEST_F(ModelLibraryTest, WithoutAModelFolderTheLoadFailsAfterTheVariableBox) {
    GlobalVars().Remove("path_model");
    CModelDesc desc;
    EXPECT_FALSE(desc.Load("crate"));
    // The name is set even though the load fails. The single box below is the variable's own, with
    // no model loading box after it.
    EXPECT_EQ(desc.name, "crate");
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "Global Var Error");
}

TEST_F(ModelLibraryTest, ADamagedFileShowsItsFaultAndLeavesNoFrames) {
    DamFile broken = Tetra();
    // Frame 3 is the last of the four, and with two skins only 0 and 1 are valid.
    broken.frames[3].skin = 7;
    folder.Write("broken", broken);
    CModelDesc desc;
    // The description starts out filled and attached, so the empty lists and the null desc below
    // must come from the failed load.
    ASSERT_TRUE(ReadInto(desc, Tetra()));
    CModelInstance instance;
    ASSERT_TRUE(desc.Attach(&instance));
    EXPECT_FALSE(desc.Load("broken"));
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "MODEL LOADING ERROR");
    EXPECT_EQ(MessageBoxJournal()[0].text,
              "Damaged Model File: broken.dam\n  Frame 3 shows skin 7, but there are 2 skins.");
    EXPECT_TRUE(desc.frames.empty());
    EXPECT_TRUE(desc.indices.empty());
    EXPECT_TRUE(desc.materials.empty());
    EXPECT_EQ(desc.runCount, 0);
    EXPECT_EQ(instance.desc, nullptr); // reading detaches every instance first
    EXPECT_TRUE(desc.instances.empty());
}

TEST(ModelDesc, BuildsTheRunsOfEverySkin) {
    DamFile f = Tetra();
    f.indices.resize(18, 0); // six triangles, all at vertex 0
    f.edgeNeighbours.assign(18, -1);
    f.materials.resize(3);
    // A run is a stretch of neighbouring triangles with the same material. Skin 0 changes material
    // at triangles 2 and 5, giving three runs, with material 1 appearing twice. Skin 1 has a
    // seventh entry but there are only six triangles, so its trailing 2 starts no run.
    f.skins = {{1, 1, 2, 2, 2, 1}, {0, 0, 0, 0, 0, 0, 2}};
    CModelDesc desc;
    ASSERT_TRUE(ReadInto(desc, f));
    EXPECT_EQ(desc.runStarts, (std::vector<std::vector<std::int32_t>>{{0, 2, 5}, {0}}));
    EXPECT_EQ(desc.runMaterials, (std::vector<std::vector<std::int32_t>>{{1, 2, 1}, {0}}));
    EXPECT_EQ(desc.runCount, 4);
    // Runs are numbered through all skins in turn, so skin 1 begins after the three runs of skin
    // 0.
    EXPECT_EQ(desc.FirstRunOf(1), 3);
    EXPECT_EQ(desc.TriangleCount(), 6);
    EXPECT_TRUE(desc.castsShadow);
    EXPECT_FALSE(desc.mutualShadows);
    EXPECT_EQ(desc.reservedVector, Vec3(1, 2, 3));
    EXPECT_EQ(desc.materials[1].texture, nullptr); // an empty path: no texture
}

TEST(ModelDesc, KeepsTheVertexBoundsOfEachRunAndFollowsANewFile) {
    // The bounds are listed by skin, then by run. In the first case skin 1 has the runs {triangle
    // 0}, {1, 2} and {3}; the middle one has corners 1 2 1 0 3 3, hence lowest 0 and highest 3.
    struct Case {
        std::vector<std::uint32_t> indices;
        std::vector<std::vector<std::int32_t>> skins;
        std::vector<std::vector<std::uint32_t>> lowest, highest;
        std::uint32_t lowestIndex, highestIndex;
    };
    const Case cases[] = {
        // A run's bounds take every corner of every one of its triangles.
        {{2, 1, 2, 1, 2, 1, 0, 3, 3, 3, 3, 3},
         {{0, 0, 1, 1}, {1, 0, 0, 1}},
         {{1, 0}, {1, 0, 3}},
         {{2, 3}, {2, 3, 3}},
         0,
         3},
        // The same description read again from other indices.
        {{3, 3, 3, 2, 2, 2, 1, 1, 1, 2, 2, 2}, {{0, 0, 1, 1}, {0, 0, 0, 0}}, {{2, 1}, {1}}, {{3, 2}, {3}}, 1, 3},
    };
    // Shared by both cases on purpose: the second has three runs where the first had five, so
    // bounds left from the earlier read would show.
    CModelDesc desc;
    for (const Case& c : cases) {
        DamFile f = Tetra();
        f.indices = c.indices;
        f.edgeNeighbours.assign(12, -1);
        f.skins = c.skins;
        ASSERT_TRUE(ReadInto(desc, f));
        EXPECT_EQ(desc.runLowest, c.lowest);
        EXPECT_EQ(desc.runHighest, c.highest);
        EXPECT_EQ(desc.lowestIndex, c.lowestIndex);
        EXPECT_EQ(desc.highestIndex, c.highestIndex);
    }
}

TEST(ModelDesc, AttachCopiesFrameZeroTimesTheScaleAndResetsTheAnimation) {
    CModelDesc desc, other;
    ASSERT_TRUE(ReadInto(desc, Tetra()));
    ASSERT_TRUE(ReadInto(other, Tetra()));
    CModelInstance instance;
    instance.scale = 2.0f;
    // Both flags are set opposite to the description's, so that the checks below can see Attach
    // overwrite them.
    instance.castsShadow = false;
    instance.mutualShadows = true;
    ASSERT_TRUE(desc.Attach(&instance));
    EXPECT_EQ(instance.desc, &desc);
    EXPECT_EQ(instance.vertices.positions[1], Vec3(2, 0, 0));
    EXPECT_EQ(instance.vertices.normals[1], Vec3(0, 0, 1)); // not scaled
    EXPECT_EQ(instance.layers, (std::vector<CModelLayer>{{0, 1.0f}}));
    EXPECT_EQ(instance.animationStates.size(), 2u);
    EXPECT_EQ(instance.animationStates[1].speed, 1.0f);
    EXPECT_TRUE(instance.castsShadow);
    EXPECT_FALSE(instance.mutualShadows);
    EXPECT_EQ(instance.warmupFrames, 2);
    EXPECT_EQ(instance.listHolder.owner, &g_DisplayListRegistry);
    EXPECT_FALSE(desc.Attach(&instance)); // already here

    // Moving to another description: detached from the first, the animation
    // list emptied, the states that existed keep their values.
    instance.SetAnimationSpeed(1, 3.0f);
    instance.SetAnimationWeight(1, 1.0f, 0.0f);
    instance.layers.push_back({1, 0.5f});
    // No Detach is needed first, as Attach takes the instance out of the description it was on.
    ASSERT_TRUE(other.Attach(&instance));
    EXPECT_TRUE(desc.instances.empty());
    EXPECT_EQ(other.instances, std::vector<CModelInstance*>{&instance});
    EXPECT_TRUE(instance.activeAnimations.empty());
    EXPECT_EQ(instance.animationStates[1].speed, 3.0f);
    EXPECT_EQ(instance.animationStates[1].weight, 1.0f);
    // The second layer pushed above is gone: the layers start again from frame 0 at full weight.
    EXPECT_EQ(instance.layers, (std::vector<CModelLayer>{{0, 1.0f}}));

    EXPECT_FALSE(desc.Detach(&instance)); // not attached there
    ASSERT_TRUE(other.Detach(&instance));
    EXPECT_EQ(instance.desc, nullptr);
    EXPECT_EQ(instance.listHolder.owner, nullptr);
    EXPECT_EQ(instance.vertices.positions[1], Vec3(2, 0, 0)); // kept
    EXPECT_TRUE(instance.SetAnimationSpeed(0, 2.0f));        // states kept too
}

TEST(ModelDesc, InstancesAndDescriptionsMayGoInEitherOrder) {
    auto desc = std::make_unique<CModelDesc>();
    ASSERT_TRUE(ReadInto(*desc, Tetra()));
    CModelInstance kept;
    {
        // Destroyed at the end of the block while still attached. It has to leave the
        // description's list by itself, or a dangling pointer would remain there.
        CModelInstance gone;
        ASSERT_TRUE(desc->Attach(&gone));
        ASSERT_TRUE(desc->Attach(&kept));
    }
    EXPECT_EQ(desc->instances, std::vector<CModelInstance*>{&kept});
    // The other order: the description goes first and must clear the pointers of the instance that
    // outlives it.
    desc.reset();
    EXPECT_EQ(kept.desc, nullptr);
    EXPECT_EQ(kept.listHolder.owner, nullptr);
}
