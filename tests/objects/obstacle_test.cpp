// The game's obstacle factory: the world makes obstacles from the loaded
// descriptions by index, with the description's name and body, and none
// from an index outside the list or a description that failed to load.
#include "objects/obstacles/obstacle.h"

#include "physics/world_object.h"
#include "tests/objects/obstacle_fixtures.h"
#include "world/kest_world.h"

namespace {

class WorldObstacles : public obstaclefx::ObstacleFolder {};

TEST_F(WorldObstacles, TheWorldMakesThemFromLoadedDescriptionsByIndex) {
    Desc("rock", "*shape = \"circle\"; *rad = 0.75; *vis_res_model = \"full\"; *is_mobile = 0;");
    Desc("broken", "*shape = \"cube\"; *vis_res_model = \"full\";");
    ObstacleDescRegistry::Request("rock");
    ObstacleDescRegistry::Request("broken");
    ObstacleDescRegistry::LoadRequested(); // the last request first: broken 0, rock 1
    ASSERT_EQ(ObstacleDescRegistry::Count(), 2);
    ClearMessageBoxJournal();

    CKestWorld world;
    auto* rock = dynamic_cast<CObstacle*>(world.MakeObstacle(4.0f, 5.0f, 1));
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->DescName(), "rock");
    ASSERT_NE(rock->CircleShape(), nullptr);
    EXPECT_FLOAT_EQ(rock->GetX(), 4.0f);
    EXPECT_FLOAT_EQ(rock->GetY(), 5.0f);
    EXPECT_FLOAT_EQ(rock->GetSize(), 1.5f);
    EXPECT_FALSE(rock->movable);
    EXPECT_EQ(rock->shape->world, &world.collisionWorld);
    EXPECT_EQ(rock->Emitter(), nullptr);

    for (int index : {-1, 0, 2}) EXPECT_EQ(world.MakeObstacle(0.0f, 0.0f, index), nullptr) << index;
    EXPECT_EQ(world.Obstacles().size(), 1u);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

} // namespace
