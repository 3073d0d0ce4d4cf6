// The land changer: heights as numbers for raise, lower, additive, timed and
// instant work, with dig_mult and smoothing; land_changer_make with its
// argument rules and both of its messages; the 41-byte record and hostile
// variants; and the changer's life in the world.
#include "terrain/terrain.h"
#include "world/land_changer.h"

#include "core/math_constants.h"
#include "platform/msgbox.h"
#include "terrain/land_type.h"
#include "tests/common/action_world.h"
#include "tests/script/command_fixtures.h"
#include "world/kest_world.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

namespace {

constexpr float kRaw = 500.0f; // raw units per world unit

using cmdtest::Boxes;

double RunText(const std::string& text) { return cmdtest::RunForOut(text); }

class LandChangerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        ClearLandTypes();
        world = std::make_unique<CKestWorld>();
    }
    void TearDown() override {
        world.reset(); // clears the action world when it is this one
        ClearLandTypes();
    }

    // A flat w × h terrain of 1.0 cells at the height (world units).
    CTerrain& Ground(int w, int h, float height) {
        CTerrain& t = world->EditTerrain();
        t.Resize(w, h, 1.0f, 1.0f);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) t.SetGround(col, row, height * kRaw);
        return t;
    }
    float At(int col, int row) const { return world->Terrain().GetGroundSample(col, row) / kRaw; }

    // A land changer made by the world, on its terrain.
    CLandChanger* Make() {
        auto* changer = static_cast<CLandChanger*>(world->CreateObject(kLandChangerClassId));
        EXPECT_NE(changer, nullptr);
        return changer;
    }

    std::unique_ptr<CKestWorld> world;
    TestActionWorld actionWorld;
};

} // namespace

TEST_F(LandChangerTest, AnInstantRaiseShapesAHillAndLeavesHigherGround) {
    Ground(9, 9, 2.0f);
    world->EditTerrain().SetGround(6, 4, 4.0f * kRaw); // above the shape where it stands
    CLandChanger* c = Make();
    c->x = 4.5f;
    c->y = 4.5f;
    c->innerRadius = 1;
    c->radius = 3;
    c->lowHeight = 2.0f;
    c->highHeight = 5.0f;
    c->raise = true;
    c->instant = true;
    c->ignoreDig = true;
    c->Update(0.1f);

    EXPECT_FLOAT_EQ(At(4, 4), 5.0f);
    EXPECT_FLOAT_EQ(At(5, 4), 5.0f);
    // Distance √2: f = (3 − √2) / 2 along the cosine from 5 down to 2.
    const float f = (3.0f - std::sqrt(2.0f)) / 2.0f;
    EXPECT_NEAR(At(5, 5), (std::cos(kPiF * f) + 1.0f) * 0.5f * (2.0f - 5.0f) + 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(At(2, 4), 3.5f);  // distance 2: halfway down the cosine
    EXPECT_FLOAT_EQ(At(1, 4), 2.0f);  // the rim
    EXPECT_FLOAT_EQ(At(0, 4), 2.0f);  // beyond it
    EXPECT_FLOAT_EQ(At(6, 4), 4.0f);  // would be 3.5: left as it was
    EXPECT_TRUE(c->dead);
    EXPECT_EQ(c->duration, -1.0f);
    EXPECT_EQ(c->GetPosition(), Vec3());
}

TEST_F(LandChangerTest, LowerNeverRaisesAndRaiseNeverLowers) {
    struct Case {
        bool raise;
        float ground, low, high, after;
    } cases[] = {
        {true, 1.0f, 0.0f, 3.0f, 3.0f},  // raised to the high height
        {true, 4.0f, 0.0f, 3.0f, 4.0f},  // already higher: kept
        {false, 4.0f, 2.0f, 9.0f, 2.0f}, // lowered to the low height
        {false, 1.0f, 2.0f, 9.0f, 1.0f}, // already lower: kept
    };
    for (const Case& k : cases) {
        Ground(3, 3, k.ground);
        CLandChanger* c = Make();
        c->x = c->y = 1.5f;
        c->radius = c->innerRadius = 0;
        c->raise = k.raise;
        c->lowHeight = k.low;
        c->highHeight = k.high;
        c->instant = true;
        c->Update(0.1f);
        EXPECT_FLOAT_EQ(At(1, 1), k.after) << k.raise << " " << k.ground;
        EXPECT_FLOAT_EQ(At(0, 0), k.ground);
        world->DeleteEntity(c);
    }
}

TEST_F(LandChangerTest, TimedWorkReachesTheShapeWhenTheDurationRunsOut) {
    Ground(5, 5, 2.0f);
    CLandChanger* c = Make();
    c->x = c->y = 2.5f;
    c->radius = c->innerRadius = 1; // equal radii: the rim gets the full target
    c->raise = true;
    c->highHeight = 5.0f;
    c->duration = 1.0f;
    c->Update(0.25f);
    c->Update(0.25f);
    EXPECT_NEAR(At(2, 2), 3.5f, 1e-4f); // halfway after half the time
    EXPECT_NEAR(At(3, 2), 3.5f, 1e-4f);
    c->Update(0.25f);
    c->Update(0.25f);
    EXPECT_NEAR(At(2, 2), 5.0f, 1e-4f);
    EXPECT_NEAR(At(2, 3), 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(At(3, 3), 2.0f); // outside the disc
    EXPECT_FALSE(c->dead);
    c->Update(0.25f); // nothing left to do
    EXPECT_TRUE(c->dead);

    // A frame longer than what is left does the rest and a hair more.
    Ground(5, 5, 2.0f);
    c = Make();
    c->x = c->y = 2.5f;
    c->radius = 0;
    c->raise = true;
    c->highHeight = 5.0f;
    c->duration = 0.5f;
    c->Update(3.0f);
    EXPECT_NEAR(At(2, 2), 5.0f, 1e-3f);
    EXPECT_GT(At(2, 2), 5.0f);
    EXPECT_NEAR(c->duration, -0.00001f, 1e-6f);
}

TEST_F(LandChangerTest, AdditiveWorkAddsItsTargetPerSecond) {
    Ground(5, 5, 2.0f);
    CLandChanger* c = Make();
    c->x = c->y = 2.5f;
    c->radius = 2;
    c->innerRadius = 1;
    c->additive = true;
    c->raise = true;
    c->highHeight = 1.0f;
    c->duration = 2.0f;
    for (int i = 0; i < 20 && !c->dead; ++i) c->Update(0.2f);
    EXPECT_NEAR(At(2, 2), 4.0f, 1e-3f);  // about 2.0 added at the centre
    EXPECT_NEAR(At(4, 2), 2.0f, 1e-4f);  // nothing at the rim
    // Distance √2: f = 2 − √2, the cosine from the full 2.0 down to 0.
    const float f = 2.0f - std::sqrt(2.0f);
    EXPECT_NEAR(At(3, 3), 2.0f + 2.0f * (1.0f - 0.5f * (std::cos(kPiF * f) + 1.0f)), 1e-3f);

    // Instant additive adds the whole target once.
    Ground(5, 5, 2.0f);
    c = Make();
    c->x = c->y = 2.5f;
    c->radius = 0;
    c->additive = true;
    c->lowHeight = -1.5f; // lowering adds the low height
    c->instant = true;
    c->Update(0.01f);
    EXPECT_FLOAT_EQ(At(2, 2), 0.5f);
}

TEST_F(LandChangerTest, TheDigFactorScalesEachCellByItsLandType) {
    CTerrain& t = Ground(3, 1, 2.0f);
    for (float dig : {0.0f, 0.5f}) {
        auto lt = std::make_unique<CLandType>();
        lt->index = static_cast<kest_long>(g_LandTypeList.size());
        lt->dig_mult = dig;
        g_LandTypeList.push_back(std::move(lt));
    }
    for (bool ignore : {false, true}) {
        Ground(3, 1, 2.0f);
        t.SetLandTypeAt(0, 0, 0);  // dig 0
        t.SetLandTypeAt(1, 0, 1);  // dig 0.5
        t.SetLandTypeAt(2, 0, 40); // past the list: no factor
        CLandChanger* c = Make();
        c->x = 1.5f;
        c->radius = c->innerRadius = 1;
        c->raise = true;
        c->highHeight = 6.0f;
        c->ignoreDig = ignore;
        c->instant = true;
        c->Update(0.1f);
        EXPECT_FLOAT_EQ(At(0, 0), ignore ? 6.0f : 2.0f);
        EXPECT_FLOAT_EQ(At(1, 0), ignore ? 6.0f : 4.0f);
        EXPECT_FLOAT_EQ(At(2, 0), 6.0f);
    }
}

TEST_F(LandChangerTest, SmoothingWorksInPlaceAndLeavesAOneCellTerrain) {
    // A spike of 1000 raw at the middle of 3 × 3, smoothed by half (the
    // changer adds 0): later cells see the smoothed earlier ones.
    CTerrain& t = Ground(3, 3, 0.0f);
    t.SetGround(1, 1, 1000.0f);
    CLandChanger* c = Make();
    c->x = c->y = 1.5f;
    c->radius = 1;
    c->additive = true;
    c->highHeight = 0.0f;
    c->smooth = 0.5f;
    c->instant = true;
    c->Update(0.1f);
    const float first = 1000.0f / 3.0f * 0.5f;                           // (0,1) and (1,0)
    const float middle = 500.0f + (2.0f * first) / 4.0f * 0.5f;          // sees both
    const float last = (middle / 3.0f) * 0.5f;                           // (1,2) and (2,1)
    EXPECT_NEAR(t.GetGroundSample(0, 1), first, 1e-2f);
    EXPECT_NEAR(t.GetGroundSample(1, 0), first, 1e-2f);
    EXPECT_NEAR(t.GetGroundSample(1, 1), middle, 1e-2f);
    EXPECT_NEAR(t.GetGroundSample(1, 2), last, 1e-2f);
    EXPECT_NEAR(t.GetGroundSample(2, 1), last, 1e-2f);
    EXPECT_EQ(t.GetGroundSample(0, 0), 0.0f);

    // Timed smoothing is per second.
    Ground(3, 1, 0.0f);
    t.SetGround(1, 0, 900.0f);
    c = Make();
    c->x = 1.5f;
    c->radius = 0;
    c->additive = true;
    c->highHeight = 0.0f;
    c->smooth = 2.0f;
    c->duration = 1.0f;
    c->Update(0.25f); // s = 0.5
    EXPECT_NEAR(t.GetGroundSample(1, 0), 450.0f, 1e-2f);

    Ground(1, 1, 3.0f);
    c = Make();
    c->radius = 0;
    c->additive = true;
    c->highHeight = 0.0f;
    c->smooth = 1.0f;
    c->instant = true;
    c->Update(0.1f);
    EXPECT_FLOAT_EQ(At(0, 0), 3.0f);
}

TEST_F(LandChangerTest, WithoutTerrainOrWorkLeftItDies) {
    CLandChanger loose;
    loose.Update(0.1f);
    EXPECT_TRUE(loose.dead);
    Ground(2, 2, 1.0f);
    CLandChanger* c = Make();
    EXPECT_EQ(c->Terrain(), &world->Terrain());
    c->duration = 0.0f;
    c->Update(0.1f);
    EXPECT_TRUE(c->dead);
    // Init refuses a second entry into the same list.
    EXPECT_FALSE(c->Init(world.get()));
    EXPECT_FALSE(c->Init(nullptr));
}

TEST_F(LandChangerTest, TheCommandShapesTheChangerFromItsArguments) {
    Ground(16, 8, 1.0f);
    actionWorld.Set(world.get());
    EXPECT_EQ(RunText("*out = land_changer_make(12.5, 4.5, 5, 2, 1, 0, 9, 1.5, 1, 0.25, 0);"), 1.0);
    ASSERT_EQ(world->Entities().size(), 1u);
    const auto* c = static_cast<const CLandChanger*>(world->Entities()[0]);
    EXPECT_EQ(c->x, 12.5f);
    EXPECT_EQ(c->y, 4.5f);
    EXPECT_EQ(c->innerRadius, 2);
    EXPECT_EQ(c->radius, 5);
    EXPECT_TRUE(c->raise);
    EXPECT_FALSE(c->additive);
    EXPECT_EQ(c->lowHeight, 1.5f);
    EXPECT_EQ(c->highHeight, 9.0f);
    EXPECT_TRUE(c->ignoreDig);
    EXPECT_EQ(c->smooth, 0.25f);
    EXPECT_TRUE(c->instant); // a duration of 0 or less
    EXPECT_EQ(c->duration, 1.0f);
    EXPECT_EQ(c->falloffBlend, 1.0f);

    // Radii truncated, a huge one held to the terrain's larger side.
    EXPECT_EQ(RunText("*out = land_changer_make(1, 1, 2.9, 1e9, 0, 1, 1, 2, 0, 0, 3);"), 1.0);
    c = static_cast<const CLandChanger*>(world->Entities()[1]);
    EXPECT_EQ(c->innerRadius, 2);
    EXPECT_EQ(c->radius, 16);
    EXPECT_TRUE(c->additive);
    EXPECT_FALSE(c->instant);
    EXPECT_EQ(c->duration, 3.0f);
    // A huge negative radius reaches no cell; it is held at -1, so the
    // disc's loops from -radius to radius stay defined (instant: it goes at
    // the first update below and changes nothing).
    EXPECT_EQ(RunText("*out = land_changer_make(1, 1, -1e10, -1e10, 1, 0, 5, 9, 0, 1, 0);"), 1.0);
    EXPECT_EQ(static_cast<const CLandChanger*>(world->Entities()[2])->radius, -1);
    EXPECT_TRUE(MessageBoxJournal().empty());

    // The timed one works through the world's updates and goes when done;
    // the instant one goes after its first.
    for (const char* name : {"gfx_outlines", "gfx_shadows", "gfx_highlights"}) AddGlobalVar(name, GVT_INT, false);
    world->Update(0.5f);
    EXPECT_EQ(world->Entities().size(), 1u);
    for (int i = 0; i < 6; ++i) world->Update(0.5f);
    EXPECT_TRUE(world->Entities().empty());
    EXPECT_NEAR(At(1, 1), 1.0f + 3.0f, 1e-3f); // the low height, 1 a second for 3 seconds
    for (const char* name : {"gfx_outlines", "gfx_shadows", "gfx_highlights"}) GlobalVars().Remove(name);
}

TEST_F(LandChangerTest, TheCommandsMessages) {
    Ground(4, 4, 1.0f);
    const std::string call = "*out = land_changer_make(1, 1, 0, 1, 1, 0, 0, 2, 0, 0, 1);";
    EXPECT_EQ(RunText(call), 99.0);
    // Each failure's own box comes first, then the run's "Error In" box.
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes()[0], "QEL Parsing Error|QEL land_changer_make: No Action World Specified.");

    // A registry without the type: the world cannot make one.
    actionWorld.Set(world.get());
    ClearMessageBoxJournal();
    ClassRegistry& registry = GetClassRegistry();
    CClassRegistration* held = registry[kLandChangerClassId];
    registry.erase(kLandChangerClassId);
    EXPECT_EQ(RunText(call), 99.0);
    registry[kLandChangerClassId] = held;
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes()[0], "QEL Parsing Error|QEL land_changer_make: Error Creating Land Changer Object.");

    // The argument check's own messages: ten numbers, or a string among them.
    for (const char* text : {"*out = land_changer_make(1, 1, 0, 1, 1, 0, 0, 2, 0, 0);",
                             "*out = land_changer_make(1, 1, 0, 1, 1, 0, \"a\", 2, 0, 0, 1);"}) {
        ClearMessageBoxJournal();
        EXPECT_EQ(RunText(text), 99.0) << text;
        ASSERT_FALSE(MessageBoxJournal().empty()) << text;
        EXPECT_NE(MessageBoxJournal()[0].text.find("land_changer_make"), std::string::npos);
    }
    EXPECT_TRUE(world->Entities().empty());
}

TEST_F(LandChangerTest, TheRecordRoundTripsAndRefusesHostileVariants) {
    Ground(10, 6, 1.0f);
    CLandChanger* c = Make();
    c->x = 1.25f;
    c->y = -2.5f;
    c->innerRadius = 2;
    c->radius = 7;
    c->lowHeight = 0.5f;
    c->highHeight = 12.0f;
    c->falloffBlend = 0.75f;
    c->additive = true;
    c->raise = true;
    c->ignoreDig = false;
    c->smooth = 0.3f;
    c->instant = false;
    c->duration = 4.5f;
    std::ostringstream out;
    ASSERT_TRUE(c->Save(out));
    const std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), kLandChangerRecordSize);
    EXPECT_EQ(bytes.substr(28, 3), std::string("\x01\x01\x00", 3)); // additive, raise, ignore dig
    EXPECT_EQ(bytes.back(), '\0');

    CLandChanger* back = Make();
    std::istringstream in(bytes);
    ASSERT_TRUE(back->Load(in));
    std::ostringstream again;
    ASSERT_TRUE(back->Save(again));
    EXPECT_EQ(again.str(), bytes);

    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(c->Save(broken));

    const auto refused = [&](const std::string& record, const std::string& what) {
        CLandChanger* fresh = Make();
        std::istringstream s(record);
        EXPECT_FALSE(fresh->Load(s)) << what;
        EXPECT_EQ(fresh->radius, 1) << what; // unchanged
        world->DeleteEntity(fresh);
    };
    for (std::size_t n = 0; n < bytes.size(); ++n) refused(bytes.substr(0, n), "cut at " + std::to_string(n));
    std::string ended = bytes;
    ended.back() = '\x01';
    refused(ended, "end byte 1");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (std::size_t at : {0u, 4u, 16u, 20u, 24u, 31u, 36u}) {
        for (float bad : {nan, inf}) {
            std::string record = bytes;
            record.replace(at, 4, reinterpret_cast<const char*>(&bad), 4);
            refused(record, "not finite at " + std::to_string(at));
        }
    }

    // Radii from a record are held to the terrain: 1e9 cells to its 10.
    std::string wide = bytes;
    const std::int32_t huge = 1000000000;
    wide.replace(8, 4, reinterpret_cast<const char*>(&huge), 4);
    wide.replace(12, 4, reinterpret_cast<const char*>(&huge), 4);
    std::istringstream w(wide);
    ASSERT_TRUE(back->Load(w));
    EXPECT_EQ(back->radius, 10);
    EXPECT_EQ(back->innerRadius, 10);
}
