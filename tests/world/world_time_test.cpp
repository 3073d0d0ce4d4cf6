// The world's clock, time-of-day light and floating texts as parts of the
// world: where they sit, and what the world's update does with them.
#include "scene/scene_renderer.h"
#include "shell/gui/widget_container.h"
#include "world/floating_text.h"
#include "world/kest_world.h"

#include "world/world_clock.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Drives worlds at known clock times and reads the outcome back from the light manager, the clock
// and the list of floating texts. The fixture adds the timing variables before each test body, and
// each body then makes its own world, so no world is shared between tests. ExpectAmbient reads the
// colour the light manager holds, not the level's ambient term kept by the world, and so shows
// whether a call or an update has reached the light.
class WorldTimeTest : public ::testing::Test {
protected:
    void SetUp() override { WorldTest::AddTimingVariables(); }
};

void ExpectAmbient(const CKestWorld& world, const ColorRGBA& want, const std::string& where) {
    const ColorRGBA got = world.Scene().lightManager.GetAmbient();
    EXPECT_NEAR(got.r, want.r, 1e-4f) << where;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << where;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << where;
    EXPECT_NEAR(got.a, want.a, 1e-4f) << where;
}

} // namespace

TEST_F(WorldTimeTest, ApplyTimeOfDaySetsTheLightAtOnce) {
    CKestWorld world;
    world.SetAmbient(ColorRGBA().Set(0.6f, 0.4f, 0.0f, 0.5f));
    // The colour is linear between neighbouring keys: 630 lies halfway from 540 to 720, so red is
    // (0.4 + 1) / 2 = 0.7. Times outside 0 to 1440 wrap by whole days, more than one if need be:
    // -2100 + 2 * 1440 = 780.
    const struct {
        float time;
        ColorRGBA day;
    } rows[] = {
        {0.0f, ColorRGBA().Set(0.2f, 0.2f, 0.2f, 1)},     {540.0f, ColorRGBA().Set(0.4f, 0.6f, 0.3f, 1)},
        {630.0f, ColorRGBA().Set(0.7f, 0.8f, 0.65f, 1)},  {720.0f, ColorRGBA().Set(1, 1, 1, 1)},
        {1080.0f, ColorRGBA().Set(0.7f, 0.3f, 0.2f, 1)},  {1140.0f, ColorRGBA().Set(0.3f, 0.3f, 0.3f, 1)},
        {1260.0f, ColorRGBA().Set(0.1f, 0.1f, 0.4f, 1)},  {1440.0f, ColorRGBA().Set(0.2f, 0.2f, 0.2f, 1)},
        {-60.0f, DayColour(1380.0f)},                     {1500.0f, DayColour(60.0f)},
        {-2100.0f, DayColour(780.0f)},
    };
    for (float weight : {0.0f, 0.5f, 1.0f}) {
        world.SetTimeOfDayWeight(weight);
        for (const auto& row : rows) {
            world.ApplyTimeOfDay(row.time);
            const ColorRGBA& a = world.Ambient();
            const ColorRGBA& d = row.day;
            // Weight 0 leaves the level's ambient and 1 gives the day's colour. At time 0 and
            // weight 0.5, red is 0.6 + (0.2 - 0.6) * 0.5 = 0.4; alpha is blended too, to 0.75.
            ExpectAmbient(world,
                          ColorRGBA().Set(a.r + (d.r - a.r) * weight, a.g + (d.g - a.g) * weight,
                                          a.b + (d.b - a.b) * weight, a.a + (d.a - a.a) * weight),
                          std::to_string(row.time) + " at " + std::to_string(weight));
        }
    }
}

TEST_F(WorldTimeTest, TheWorldsClockIsCurrentWhileItLives) {
    auto world = std::make_unique<CKestWorld>();
    EXPECT_EQ(CurrentWorldClock(), &world->Clock());
    EXPECT_EQ(world->Clock().time, 60.0f);
    world.reset();
    EXPECT_EQ(CurrentWorldClock(), nullptr);
}

TEST_F(WorldTimeTest, UpdateAgesTextsRunsWidgetsAndLightsOnlyWhilePlaying) {
    CKestWorld world;
    world.NewLevel(8, 8);
    world.ShowFloatingText({.text = "gone", .size = 10, .colour = ColorRGBA(1, 1, 1), .lifetime = 0.5f});
    world.ShowFloatingText({.text = "stays",
                            .size = 10,
                            .colour = ColorRGBA(1, 1, 1),
                            .world = true,
                            .velocity = {0, 0, 2},
                            .lifetime = 5});
    world.Widgets().AddChild(&world.Clock());
    world.Scene().lightManager.SetAmbient(ColorRGBA(0.9f, 0.1f, 0.1f), 0.0f);
    world.Clock().time = 630.0f;

    // One step uses up the first text's whole lifetime of 0.5, which is enough to remove it, and
    // lifts the second by 2 * 0.5 = 1.
    world.Update(0.5f);
    ASSERT_EQ(world.FloatingTexts().Texts().size(), 1u);
    EXPECT_FLOAT_EQ(world.FloatingTexts().Texts()[0].position.z, 1.0f);
    EXPECT_FLOAT_EQ(world.Clock().time, 630.5f); // among the widgets, the clock runs
    ExpectAmbient(world, ColorRGBA(0.9f, 0.1f, 0.1f), "not playing: the light is left alone");

    world.SetPlaying(true);
    // A step of zero length still refreshes the light but leaves the clock at 630.5, the hour
    // expected below.
    world.Update(0.0f);
    ExpectAmbient(world, TimeOfDayAmbient(world.Ambient(), world.TimeOfDayWeight(), 630.5f), "playing");
    world.Widgets().RemoveChild(&world.Clock());
}
