// The paint brush: its pose machine under scripted updates, painting (paint
// spent, splats, swirl and steam, the walk's cap), the refill, the stroke
// handed to the recogniser, hovering over a pushable, and the brush record.
#include "characters/paint_brush.h"

#include "effects/particle_system.h"
#include "scene/pushable.h"
#include "terrain/paint_items.h"
#include "terrain/terrain.h"
#include "tests/characters/brush_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// A pose that can refuse to begin or to leave and counts its updates.
class BrushPose : public CHandPose {
public:
    BrushPose(const char* name, bool begins = true, bool leaves = true)
        : CHandPose(name, "make_fist", "fist"), m_begins(begins), m_leaves(leaves) {}
    bool Begin(CKestWorld&) override { return m_begins; }
    bool Leave(CKestWorld&) override { return m_leaves; }
    void Update(float, CKestWorld&) override { ++updates; }
    int updates = 0;

private:
    bool m_begins, m_leaves;
};

} // namespace

TEST_F(BrushTest, APushBlendsInAndCompletesOnTheThirteenthUpdateAfterItStarted) {
    GiveModel();
    EXPECT_EQ(brush.CurrentPoseName(), "idle");
    auto* pose = new BrushPose("punching");
    brush.Queue(HandCommand::Push, pose, 8.0f);
    brush.Update(0.01f, world); // starts it
    EXPECT_FLOAT_EQ(brush.blendProgress, 0.0001f);
    EXPECT_EQ(brush.CurrentPoseName(), "punching");
    EXPECT_EQ(brush.Poses().size(), 1u);
    for (int i = 1; i <= 12; ++i) brush.Update(0.01f, world);
    EXPECT_EQ(brush.Poses().size(), 1u);
    EXPECT_GT(brush.blendProgress, 0.95f);
    // Mid-blend the incoming pose carries the transition animation.
    const std::int32_t fist = brush.grasper.FindAnimation("fist");
    EXPECT_GT(brush.grasper.animationStates[static_cast<std::size_t>(fist)].weight, 0.0f);
    brush.Update(0.01f, world);
    ASSERT_EQ(brush.Poses().size(), 2u);
    EXPECT_EQ(brush.TopPose(), pose);
    EXPECT_EQ(brush.blendProgress, 0.0f);
    EXPECT_EQ(pose->updates, 14); // the start, the blend and the completing update
    EXPECT_EQ(pose->owner, &brush);

    // A Pop blends back: the name is the pose beneath while it runs.
    brush.Queue(HandCommand::Pop, nullptr, 8.0f);
    brush.Update(0.01f, world);
    EXPECT_EQ(brush.CurrentPoseName(), "idle");
    Settle();
    EXPECT_EQ(brush.Poses().size(), 1u);
    EXPECT_EQ(brush.CurrentPoseName(), "idle");
}

TEST_F(BrushTest, OnlyAPushAppliesToTheIdlePoseAndRefusedPosesAreDropped) {
    // Pop and Replace on the lone idle pose go at the next update.
    brush.Queue(HandCommand::Pop, nullptr, 8.0f);
    brush.Queue(HandCommand::Replace, new BrushPose("other"), 8.0f);
    brush.Update(0.01f, world);
    EXPECT_TRUE(brush.Commands().empty());
    EXPECT_EQ(brush.blendProgress, 0.0f);
    EXPECT_EQ(brush.CurrentPoseName(), "idle");

    // A pose refusing to begin is dropped; the idle pose is shown.
    brush.Queue(HandCommand::Push, new BrushPose("stubborn", false), 8.0f);
    brush.Update(0.01f, world);
    EXPECT_TRUE(brush.Commands().empty());
    EXPECT_EQ(brush.Poses().size(), 1u);

    // A shown pose refusing to leave keeps its place.
    auto* clingy = new BrushPose("clingy", true, false);
    brush.Queue(HandCommand::Push, clingy, 8.0f);
    Settle();
    brush.Queue(HandCommand::Replace, new BrushPose("next"), 8.0f);
    brush.Update(0.01f, world);
    EXPECT_TRUE(brush.Commands().empty());
    EXPECT_EQ(brush.TopPose(), clingy);

    // Replace swaps the top pose once its blend completes.
    brush.ClearPoses();
    EXPECT_TRUE(brush.Poses().empty());
}

TEST_F(BrushTest, ReplaceSwapsTheTopPoseAndAWaitingCommandFollowsTheBlend) {
    brush.Queue(HandCommand::Push, new BrushPose("punching"), 8.0f);
    brush.Update(0.01f, world);
    brush.Queue(HandCommand::Replace, new CPaintingPose(), 8.0f);
    EXPECT_EQ(brush.CurrentPoseName(), "punching"); // the front command's
    Settle();
    ASSERT_EQ(brush.Poses().size(), 2u);
    EXPECT_EQ(brush.CurrentPoseName(), "painting");
    EXPECT_EQ(brush.stroke.owner, &world.Strokes());
}

TEST_F(BrushTest, PaintIsSpentPerPointAndNeverBelowZero) {
    struct Case {
        float level, rate, dist;
        float expected;
    } cases[] = {
        {499.0f, 0.5f, 1.5f, 497.5f}, // three points
        {10.0f, 1000.0f, 0.5f, 0.0f},  // one point, not negative
        {0.0f, 0.5f, 3.0f, 0.0f},      // dry: nothing added
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CPaintBrush b;
        b.SetTarget(5.0f, 5.0f);
        b.grasper.paintLevel = 1000.0f;
        b.Queue(HandCommand::Push, new CPaintingPose(), 8.0f);
        b.Update(0.01f, world); // the first point
        b.grasper.paintLevel = c.level;
        b.paintRate = c.rate;
        const std::size_t before = b.stroke.points.size();
        const std::size_t pending = Pending();
        b.SetTarget(5.0f + c.dist, 5.0f);
        b.Update(0.01f, world);
        EXPECT_FLOAT_EQ(b.grasper.paintLevel, c.expected);
        // Zeroed by the painting, then this update's dt when below the refill level.
        EXPECT_LE(b.grasper.refillDelay, 0.01f);
        if (c.level <= 0.0f) {
            EXPECT_EQ(b.stroke.points.size(), before);
            EXPECT_EQ(Pending(), pending); // no splat, no swirl
        }
    }
}

TEST_F(BrushTest, TheRefillWaitsTwoSecondsAndStopsAroundTheRefillLevel) {
    struct Case {
        float level, elapsed, expected;
    } cases[] = {
        {0.0f, 2.0f, 0.0f},    // the delay not yet passed
        {0.0f, 3.0f, 25.0f},   // 1 s of refill at 25 a second
        {95.0f, 4.0f, 107.5f}, // compared before it grows: one step over the level
        {150.0f, 4.0f, 150.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CPaintBrush b;
        b.grasper.paintLevel = c.level;
        const int steps = static_cast<int>(std::lround(c.elapsed / 0.5f));
        for (int i = 0; i < steps; ++i) b.Update(0.5f, world);
        EXPECT_NEAR(b.grasper.paintLevel, c.expected, 1e-3f);
    }
    // A painting update zeroes the delay.
    brush.grasper.refillDelay = 1.9f;
    StartPainting(4.0f, 4.0f);
    EXPECT_FLOAT_EQ(brush.grasper.refillDelay, 0.01f); // zeroed, then this update's dt
}

TEST_F(BrushTest, SplatsFollowTheSegmentUpToTheCap) {
    GiveModel();
    brush.grasper.paintLevel = 500.0f;
    StartPainting(4.0f, 4.0f);
    struct Case {
        float length;
        std::size_t splats;
    } cases[] = {
        {0.9f, 4},    // step 0.25 when full: at 0.9, 0.65, 0.4, 0.15
        {1.9f, 8},
        {100.0f, 64}, // the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        world.EditTerrain().ClearPendingPaint();
        brush.grasper.paintLevel = 500.0f;
        const Vec3 last = brush.grasper.trail.back();
        brush.SetTarget(last.x + c.length * 0.6f, last.y + c.length * 0.8f);
        brush.Update(0.01f, world);
        // One swirl, the splats along the way and three at the target.
        EXPECT_EQ(Pending(), 1 + c.splats + 3);
    }
    // Placement: every splat along the segment lies within half a step of
    // it, and the swirl near the segment's start.
    world.EditTerrain().ClearPendingPaint();
    const Vec3 last = brush.grasper.trail.back();
    brush.SetTarget(last.x + 2.0f, last.y);
    brush.Update(0.01f, world);
    const auto& paint = world.Terrain().PendingPaint();
    ASSERT_GE(paint.size(), 4u);
    auto* swirl = dynamic_cast<CPaintSwirl*>(paint[0].get());
    ASSERT_NE(swirl, nullptr);
    EXPECT_NEAR(swirl->centre.x, last.x, 0.23f);
    EXPECT_NE(swirl->texture, nullptr);
    for (std::size_t i = 1; i + 3 < paint.size(); ++i) {
        auto* splat = dynamic_cast<CGroundDecal*>(paint[i].get());
        ASSERT_NE(splat, nullptr);
        EXPECT_NEAR(splat->position.y, last.y, 0.126f);
        EXPECT_GE(splat->position.x, last.x - 0.126f);
        EXPECT_LE(splat->position.x, last.x + 2.126f);
        EXPECT_NE(splat->texture, nullptr);
        EXPECT_FLOAT_EQ(splat->color.a, 0.333f);
    }
    EXPECT_GE(world.ParticleSystem().Particles().Count(), 3); // three steam puffs an update
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(BrushTest, ANegativePaintMaximumStillEndsTheWalk) {
    brush.grasper.paintLevel = 100.0f;
    StartPainting(4.0f, 4.0f);
    brush.grasper.paintMax = -5.0f;
    world.EditTerrain().ClearPendingPaint();
    brush.SetTarget(5.0f, 4.0f);
    brush.Update(0.01f, world); // terminates; no model: no steam
    EXPECT_GT(Pending(), 3u);
    EXPECT_LE(Pending(), 1u + 64u + 3u);
}

TEST_F(BrushTest, LeavingThePaintingPoseHandsTheStrokeToTheRecogniser) {
    brush.SetSpellEvent("circle", "print(1);");
    brush.SetSpellEvent("circle", "print(2);");
    brush.grasper.paintLevel = 500.0f;
    StartPainting(4.0f, 4.0f);
    for (int i = 1; i <= 4; ++i) {
        brush.SetTarget(4.0f + static_cast<float>(i), 4.0f);
        brush.Update(0.01f, world);
    }
    const std::size_t points = brush.stroke.points.size();
    EXPECT_GT(points, 5u);
    brush.Queue(HandCommand::Pop, nullptr, 8.0f);
    Settle();
    ASSERT_EQ(RecordedStrokes().size(), 1u);
    EXPECT_EQ(RecordedStrokes()[0].points, points);
    EXPECT_EQ(RecordedStrokes()[0].world, &world);
    EXPECT_EQ(RecordedStrokes()[0].spells, (SpellMap{{"circle", "print(2);"}}));
    EXPECT_TRUE(brush.stroke.points.empty());
    EXPECT_EQ(brush.stroke.owner, &world.Strokes()); // it stays listed
}

TEST_F(BrushTest, TheIdleHandHoversOverAPushableAndApproachesItsHeight) {
    DamFile f = meshfx::ModelOf(meshfx::Cube(1.0f));
    std::ostringstream out;
    ASSERT_TRUE(WriteDamFile(out, f));
    std::istringstream in(out.str());
    CModelDesc cube;
    ASSERT_TRUE(cube.Read(in));
    meshfx::FakePushable p;
    ASSERT_TRUE(cube.Attach(&p.instance));
    world.Pushables().Add(&p);

    const float ground = world.GroundHeight(0.0f, 0.0f);
    brush.SetTarget(0.0f, 0.0f); // over the cube, whose top is at 1
    const DownwardHit hit = CPaintBrush::FindDownwardHit({0.0f, 0.0f, 200.0f}, {0.0f, 0.0f, -1.0f}, world);
    EXPECT_EQ(hit.object, &p);
    EXPECT_NEAR(hit.distance, 199.0f, 1e-3f);
    const float e = 1.0f - ground;
    const float expected = e > 1.0f ? ground + 1.0f + (1.0f - 1.0f / e) * 1.5f : std::max(ground, 1.0f);
    EXPECT_NEAR(brush.HoverHeight(world), expected, 1e-3f);
    brush.SetTarget(10.0f, 10.0f); // off it
    EXPECT_EQ(CPaintBrush::FindDownwardHit({10.0f, 10.0f, 200.0f}, {0.0f, 0.0f, -1.0f}, world).object, nullptr);
    EXPECT_NEAR(brush.HoverHeight(world), world.GroundHeight(10.0f, 10.0f), 1e-4f);

    // The approach: a step at most, then the height exactly.
    brush.grasper.targetPoint.z = 0.0f;
    brush.ApproachHeight(0.25f, 1.0f);
    EXPECT_FLOAT_EQ(brush.grasper.targetPoint.z, 0.25f);
    brush.ApproachHeight(0.25f, -1.0f);
    EXPECT_FLOAT_EQ(brush.grasper.targetPoint.z, 0.0f);
    brush.ApproachHeight(0.25f, 0.1f);
    EXPECT_FLOAT_EQ(brush.grasper.targetPoint.z, 0.1f);
    world.Pushables().Remove(&p);
}

TEST_F(BrushTest, TheRecordHoldsThePaintLevelAndReportsAShortStream) {
    brush.grasper.paintLevel = 321.5f;
    std::ostringstream out;
    ASSERT_TRUE(brush.Save(out));
    EXPECT_EQ(out.str().size(), 4u);
    CPaintBrush copy;
    std::istringstream in(out.str());
    ASSERT_TRUE(copy.Load(in));
    EXPECT_EQ(copy.grasper.paintLevel, 321.5f);
    std::istringstream shortRecord(out.str().substr(0, 3));
    copy.grasper.paintLevel = 7.0f;
    EXPECT_FALSE(copy.Load(shortRecord));
    EXPECT_EQ(copy.grasper.paintLevel, 7.0f);
    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_FALSE(brush.Save(failed));
}
