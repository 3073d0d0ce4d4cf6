/*
 * Checks the rubber band on its own, then a selection of obstacles in a small world built from two
 * text descriptions, a round rock and a rectangular block. A band is begun, extended and applied
 * to the world, which fills or thins the selection. The later calls (move, rotate, duplicate,
 * delete) then act on that selection and on the centre it keeps. Membership is checked together
 * with the collision flags of the obstacle and of its shape, since the two must change together.
 */
#include "editor/object_selection.h"
#include "objects/obstacles/obstacle.h"
#include "physics/collision_world.h"
#include "tests/objects/obstacle_fixtures_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

const char* const kRock = "*shape = \"circle\"; *rad = 0.5; *vis_res_model = \"full\"; *life = 60; *mass = 40;";
const char* const kBlock = "*shape = \"polygon\"; *vert_x = {-1, 1, 1, -1}; *vert_y = {-0.5, -0.5, 0.5, 0.5};"
                           "*vis_res_model = \"full\"; *life = 60; *mass = 40;";

// The obstacle's saved text, used to compare a copy with its original. It returns a value, so it
// can only use EXPECT here: a fatal ASSERT needs a void function.
std::string Record(const CObstacle& o) {
    std::ostringstream out;
    EXPECT_TRUE(o.Save(out));
    return out.str();
}

class Selection : public obstaclefx::ObstacleWorld {
protected:
    void SetUp() override {
        ObstacleWorld::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test starts without its
        // two descriptions.
        ASSERT_NE(Load("rock", kRock), nullptr);
        ASSERT_NE(Load("block", kBlock), nullptr);
    }
    // Selects (or deselects) with a band dragged from a to b.
    void Band(float ax, float ay, float bx, float by, bool select) {
        // Begin has to come first, because Extend leaves an inactive band unchanged. Applying the
        // band ends it, so the next call can begin a new one.
        selection.band.Begin(ax, ay);
        selection.band.Extend(bx, by);
        selection.ApplyRubberBand(*world, select);
    }
    // True only if all three flags agree: a selected obstacle must have collisions off both on
    // itself and on its shape, an unselected one must have them on in both.
    static bool Flags(const CObstacle* o, bool selected) {
        return (o->selected != 0) == selected && o->collides == !selected && o->shape->collides == !selected;
    }

    // GoogleTest builds a new fixture for each test, so every test starts with its own selection.
    CObjectSelection selection;
};

} // namespace

TEST(RubberBand, StartsAsASmallSquareAndStretchesFromItsAnchor) {
    RubberBand band;
    band.Extend(5.0f, 5.0f);
    EXPECT_FALSE(band.active);
    EXPECT_EQ(band.maxX, 0.0f) << "inactive: no change";
    band.Begin(2.0f, 3.0f);
    EXPECT_TRUE(band.active);
    EXPECT_FLOAT_EQ(band.minX, 2.0f);
    EXPECT_FLOAT_EQ(band.minY, 3.0f);
    EXPECT_FLOAT_EQ(band.maxX, 2.05f);
    EXPECT_FLOAT_EQ(band.maxY, 3.05f);
    band.Begin(9.0f, 9.0f);
    EXPECT_FLOAT_EQ(band.anchorX, 2.0f) << "a second Begin while active changes nothing";
    // The anchor (2, 3) stays a corner whichever way the drag goes. Going left makes it the right
    // edge, so maxX is 2 and the initial 0.05 is gone.
    band.Extend(-1.0f, 7.0f);
    EXPECT_FLOAT_EQ(band.minX, -1.0f);
    EXPECT_FLOAT_EQ(band.maxX, 2.0f);
    EXPECT_FLOAT_EQ(band.minY, 3.0f);
    EXPECT_FLOAT_EQ(band.maxY, 7.0f);
}

TEST_F(Selection, BandsAddAndRemoveOnlyWhatTheyCoverAndFlagsFollowMembership) {
    CObstacle* a = Make("rock", 0.0f, 0.0f);
    CObstacle* b = Make("rock", 5.0f, 0.0f);
    CObstacle* c = Make("block", 10.0f, 2.0f);
    ASSERT_TRUE(a && b && c);
    EXPECT_FALSE(selection.Contains(0.0f, 0.0f)) << "empty";
    selection.Clear(); // empty: nothing happens
    EXPECT_TRUE(Flags(a, false));

    // An inactive band applies nothing.
    selection.ApplyRubberBand(*world, true);
    EXPECT_TRUE(selection.Selected().empty());

    // The band ends at 5.2 while b reaches 5.5, so an obstacle need not lie wholly inside to be
    // taken. The centre is the mean of the positions: (0 + 5) / 2 = 2.5.
    Band(-1.0f, -1.0f, 5.2f, 1.0f, true);
    EXPECT_EQ(selection.Selected(), (std::vector<CObstacle*>{a, b}));
    EXPECT_FALSE(selection.band.active);
    EXPECT_FLOAT_EQ(selection.CentreX(), 2.5f);
    EXPECT_FLOAT_EQ(selection.CentreY(), 0.0f);
    EXPECT_TRUE(Flags(a, true) && Flags(b, true) && Flags(c, false));

    // A band over everything adds only the new one.
    Band(20.0f, 5.0f, -5.0f, -5.0f, true);
    EXPECT_EQ(selection.Selected(), (std::vector<CObstacle*>{a, b, c}));
    EXPECT_FLOAT_EQ(selection.CentreX(), 5.0f);
    EXPECT_FLOAT_EQ(selection.CentreY(), 2.0f / 3.0f);

    // Deselecting the first: the last entry takes its place.
    Band(-0.2f, -0.2f, 0.2f, 0.2f, false);
    // The order is not kept on removal: {a, b, c} becomes {c, b}. The centre is worked out again
    // from those left, (10 + 5) / 2 = 7.5.
    EXPECT_EQ(selection.Selected(), (std::vector<CObstacle*>{c, b}));
    EXPECT_TRUE(Flags(a, false) && Flags(b, true) && Flags(c, true));
    EXPECT_FLOAT_EQ(selection.CentreX(), 7.5f);

    EXPECT_TRUE(selection.Contains(5.3f, 0.0f));
    EXPECT_TRUE(selection.Contains(10.9f, 2.4f)) << "inside the block";
    EXPECT_FALSE(selection.Contains(0.0f, 0.0f)) << "a is no longer selected";
    EXPECT_FALSE(selection.Contains(10.0f, 3.0f));

    selection.Clear();
    EXPECT_TRUE(selection.Selected().empty());
    EXPECT_TRUE(Flags(a, false) && Flags(b, false) && Flags(c, false));
    EXPECT_FLOAT_EQ(selection.CentreX(), 7.5f) << "Clear leaves the centre";
}

// Two rocks laid on each other are pushed apart by the collision step, but
// not while one of them is selected; released, it collides again at once.
TEST_F(Selection, ASelectedObstacleTakesPartInNoCollisionUntilReleased) {
    world->CollisionWorld().RebuildQuadtree(-10.0f, -10.0f, 10.0f, 10.0f, 4.0f);
    CObstacle* held = Make("rock", 0.0f, 0.0f);
    CObstacle* other = Make("rock", 0.7f, 0.0f);
    ASSERT_TRUE(held && other);
    // The rocks overlap, their centres 0.7 apart with radii adding up to 1. This small band lies
    // inside held, which starts at -0.5, and clear of other, which starts at 0.2, so it picks just
    // one.
    Band(-0.45f, -0.05f, -0.35f, 0.05f, true);
    ASSERT_EQ(selection.Selected(), std::vector<CObstacle*>{held});
    for (int i = 0; i < 5; ++i) world->CollisionWorld().Update(0.02f);
    EXPECT_FLOAT_EQ(held->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(other->GetX(), 0.7f);

    selection.Clear();
    for (int i = 0; i < 5; ++i) world->CollisionWorld().Update(0.02f);
    // The limit is just above the starting gap of 0.7, so the test asks for movement apart and not
    // for full separation.
    EXPECT_GT(other->GetX() - held->GetX(), 0.71f) << "pushed apart";
}

TEST_F(Selection, MovesCarryTheCentreAndRotationsTurnAboutIt) {
    CObstacle* a = Make("rock", 0.0f, 0.0f);
    CObstacle* b = Make("block", 4.0f, 0.0f);
    ASSERT_TRUE(a && b);
    Band(-1.0f, -1.0f, 5.0f, 1.0f, true);
    ASSERT_EQ(selection.Selected().size(), 2u);

    selection.MoveBy(1.0f, 2.0f);
    EXPECT_FLOAT_EQ(a->GetX(), 1.0f);
    EXPECT_FLOAT_EQ(a->GetY(), 2.0f);
    EXPECT_FLOAT_EQ(b->GetX(), 5.0f);
    EXPECT_FLOAT_EQ(b->GetY(), 2.0f);
    EXPECT_FLOAT_EQ(selection.CentreX(), 3.0f);
    EXPECT_FLOAT_EQ(selection.CentreY(), 2.0f);
    EXPECT_TRUE(a->moved && a->shape->moved && a->shape->dirty);

    // A quarter turn: (x, y) about (cx, cy) goes to
    // (cx + dx cos a + dy sin a, cy + dy cos a - dx sin a).
    const float quarter = 1.5707964f;
    selection.RotateBy(quarter);
    // From the centre (3, 2), a at (1, 2) has dx = -2 and dy = 0. With cosine 0 and sine 1 it
    // lands on (3, 2 + 2) = (3, 4), and b, with dx = 2, on (3, 0).
    EXPECT_NEAR(a->GetX(), 3.0f, 1e-5f);
    EXPECT_NEAR(a->GetY(), 4.0f, 1e-5f);
    EXPECT_NEAR(b->GetX(), 3.0f, 1e-5f);
    EXPECT_NEAR(b->GetY(), 0.0f, 1e-5f);
    EXPECT_NEAR(b->rotation, quarter, 1e-6f);
    EXPECT_FLOAT_EQ(selection.CentreX(), 3.0f) << "the centre stays";
    // The block, 2 wide and 1 deep, now lies across: 1 wide, 2 deep.
    EXPECT_TRUE(b->ContainsPoint(3.0f, 0.9f));
    EXPECT_FALSE(b->ContainsPoint(3.9f, 0.0f));

    // Three more quarters and a whole turn bring everything back.
    selection.RotateBy(3.0f * quarter);
    selection.RotateBy(6.2831855f);
    EXPECT_NEAR(a->GetX(), 1.0f, 1e-4f);
    EXPECT_NEAR(a->GetY(), 2.0f, 1e-4f);
    EXPECT_NEAR(b->GetX(), 5.0f, 1e-4f);
    EXPECT_NEAR(b->GetY(), 2.0f, 1e-4f);
    // Rounding may leave the heading just above zero or just below a whole turn, so its range and
    // its sine are checked instead of comparing it with zero.
    EXPECT_TRUE(b->rotation >= 0.0f && b->rotation < 6.2831855f);
    EXPECT_NEAR(std::sin(b->rotation), 0.0f, 1e-4f);
    EXPECT_TRUE(b->ContainsPoint(5.9f, 2.0f));
    EXPECT_FALSE(b->ContainsPoint(5.0f, 2.9f));

    // One obstacle alone turns in place.
    selection.Clear();
    Band(4.5f, 1.5f, 5.5f, 2.5f, true);
    ASSERT_EQ(selection.Selected(), std::vector<CObstacle*>{b});
    // Clear left the old centre at (3, 2), so b stays put only because the new band moved the
    // centre onto it.
    selection.RotateBy(1.0f);
    EXPECT_NEAR(b->GetX(), 5.0f, 1e-5f);
    EXPECT_NEAR(b->GetY(), 2.0f, 1e-5f);
}

TEST_F(Selection, DuplicatesLieOnTheirOriginalsUnselectedAndDeleteAllRemovesTheSelection) {
    CObstacle* a = Make("rock", 1.0f, 1.0f);
    CObstacle* b = Make("block", 6.0f, 1.0f);
    CObstacle* keep = Make("rock", 20.0f, 20.0f);
    ASSERT_TRUE(a && b && keep);
    b->WorldObject().Rotate(0.5f);
    b->SetTypeName("gate");
    Band(0.0f, 0.0f, 7.0f, 2.0f, true);
    // Taken while both are selected, yet matched later by unselected copies, so being selected
    // must not show in the saved text.
    const std::string recordA = Record(*a), recordB = Record(*b);

    selection.Duplicate(*world);
    selection.Duplicate(*world);
    // Three obstacles plus two copies from each call. Had the copies joined the selection, the
    // second call would have made four and the total would be 9.
    ASSERT_EQ(world->Obstacles().size(), 7u);
    EXPECT_EQ(selection.Selected(), (std::vector<CObstacle*>{a, b}));
    for (std::size_t i = 3; i < 7; ++i) {
        auto* copy = dynamic_cast<CObstacle*>(world->Obstacles()[i]);
        ASSERT_NE(copy, nullptr);
        // Each call copies in selection order, so from index 3 on the odd entries are copies of a
        // and the even ones copies of b.
        const bool ofA = i % 2 == 1;
        EXPECT_EQ(Record(*copy), ofA ? recordA : recordB) << i;
        EXPECT_TRUE(Flags(copy, false)) << "copies are unselected and collide";
    }
    EXPECT_EQ(CountOf("block"), 3);

    selection.DeleteAll();
    EXPECT_TRUE(selection.Selected().empty());
    ASSERT_EQ(world->Obstacles().size(), 5u);
    // The pointer a is only compared here, not followed, since its obstacle has been deleted. What
    // remains is keep and the four copies.
    for (CWorldObstacle* o : world->Obstacles()) EXPECT_NE(o, static_cast<CWorldObstacle*>(a));
    EXPECT_EQ(CountOf("block"), 2);
    EXPECT_EQ(CountOf("rock"), 3);
    selection.DeleteAll(); // empty: nothing
    EXPECT_EQ(world->Obstacles().size(), 5u);
}
