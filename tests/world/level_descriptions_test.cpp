// The level's resource list set up with its six kinds, and the land types it
// names loaded from the bundled data folder as a level load does.
#include "world/level_descriptions.h"

#include "render/resource_list.h"
#include "render/texture.h"
#include "tests/terrain/land_type_fixture.h"
#include "tests/common/source_dir.h"

#include <string>
#include <vector>

using Names = std::vector<std::string>;

TEST(LevelDescriptions, ResetResourceListGivesTheSixKindsInOrder) {
    ResourceList list;
    list.Add("music", "a.mid");
    list.Add("texture", "b.tga");
    ResetResourceList(list);
    Names kinds;
    for (const ResourceKind& k : list.Kinds()) {
        kinds.push_back(k.kind);
        EXPECT_TRUE(k.names.empty()) << k.kind;
    }
    EXPECT_EQ(kinds, (Names{"sound", "texture", "model", "particle", "obstacle", "landtype"}));
}

// Grass is queued last, so it loads first and is the ground of a new level.
TEST_F(LandTypeTest, TheBundledLandTypesLoadCleanly) {
    SetFolders(SourcePath("Data/land_types/"), SourcePath("Data/textures/"));
    ResourceList level;
    ResetResourceList(level);
    level.Add("landtype", "dirt");
    level.Add("landtype", "Grass");
    EXPECT_TRUE(LoadRequiredDescriptions(level));
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal().front().text;
    ASSERT_EQ(g_LandTypeList.size(), 2u);
    const CLandType& grass = *g_LandTypeList[0];
    const CLandType& dirt = *g_LandTypeList[1];
    EXPECT_EQ(grass.name, "grass");
    EXPECT_EQ(dirt.name, "dirt");
    for (const CLandType* t : {&grass, &dirt}) {
        EXPECT_EQ(t->colors.size(), 3u) << t->name;
        EXPECT_EQ(t->textures.size(), 2u) << t->name;
        EXPECT_EQ(t->spec_textures.size(), 1u) << t->name;
        EXPECT_FALSE(t->particles.empty()) << t->name;
        EXPECT_EQ(t->sound_class, t->name);
        EXPECT_LE(t->min_rad, t->max_rad) << t->name;
    }
    EXPECT_LT(dirt.traction, grass.traction);

    // Writing a level lists the splat textures the land types use.
    ResetResourceList(level);
    for (const auto& landType : g_LandTypeList) landType->GetLandTypeTextureNames(level);
    EXPECT_EQ(*level.FindKind("texture"), (Names{"splat_round.tga", "splat_blotch.tga"}));

    FreeLevelDescriptions();
    EXPECT_TRUE(g_LandTypeList.empty());
}
