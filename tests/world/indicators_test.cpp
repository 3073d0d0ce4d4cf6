// Indicators: the indicator's and the markers' fades over updates, remaking
// and killing, the bob, markers matched to characters (two of one name, one
// destroyed, one leaving the renderer and coming back), the health tint,
// where Place puts a marker under given matrices, the saved record and
// hostile records, and an arrow and an icon read back from the GL window.
#include "scene/scene_renderer.h"
#include "world/indicators.h"

#include "characters/character.h"
#include "platform/binstream.h"
#include "platform/gl.h"
#include "platform/msgbox.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "shell/screen.h"
#include "tests/common/action_world.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"
#include "tests/render/image_fixtures.h"
#include "tests/world/overlay_matrices.h"
#include "world/kest_world.h"
#include "world_fixtures.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace {

const ColorRGBA kIndicatorRed = ColorRGBA().Set(1.0f, 0.0f, 0.0f, 1.0f);

using overlayfx::Identity;

CIndicator& Only(CIndicatorList& list) {
    EXPECT_EQ(list.Indicators().size(), 1u);
    return const_cast<CIndicator&>(list.Indicators().front());
}

void Steps(CIndicatorList& list, int n, float dt) {
    for (int i = 0; i < n; ++i) list.Update(dt);
}

} // namespace

TEST(Indicators, FadesInHoldsAndFadesOutOverUpdates) {
    CIndicatorList list;
    ASSERT_TRUE(list.MakePositionIndicator("a", 2.0f, 0.0f, {1, 2, 3}, kIndicatorRed, true, 30.0f, nullptr));
    CIndicator& ind = Only(list);
    EXPECT_FLOAT_EQ(ind.fadeRate, 0.5f);
    EXPECT_TRUE(ind.markers.empty()); // the first update gives it its marker
    // After each update of 0.25 s: the indicator's fade and rate, the
    // marker's fade and rate (made at the first update, it fades from the
    // second; a fade is held, its rate dropped, once a step takes it past 1).
    const struct {
        float fade, rate, markerFade, markerRate;
    } rows[] = {{0.125f, 0.5f, 0.0f, 2.0f},   {0.25f, 0.5f, 0.5f, 2.0f}, {0.375f, 0.5f, 1.0f, 2.0f},
                {0.5f, 0.5f, 1.0f, 0.0f},     {0.625f, 0.5f, 1.0f, 0.0f}, {0.75f, 0.5f, 1.0f, 0.0f},
                {0.875f, 0.5f, 1.0f, 0.0f},   {1.0f, 0.5f, 1.0f, 0.0f},  {1.0f, 0.0f, 1.0f, 0.0f}};
    for (const auto& row : rows) {
        list.Update(0.25f);
        ASSERT_EQ(ind.markers.size(), 1u);
        EXPECT_FLOAT_EQ(ind.fade, row.fade);
        EXPECT_FLOAT_EQ(ind.fadeRate, row.rate);
        EXPECT_FLOAT_EQ(ind.markers[0].fade, row.markerFade);
        EXPECT_FLOAT_EQ(ind.markers[0].fadeRate, row.markerRate);
    }
    EXPECT_FLOAT_EQ(ind.markers[0].indicatorFade, 1.0f);

    // Remaking keeps the fade, takes the new rate and renews the marker.
    ASSERT_TRUE(list.MakePositionIndicator("a", 4.0f, 0.0f, {5, 6, 7}, kIndicatorRed, true, 20.0f, nullptr));
    EXPECT_FLOAT_EQ(ind.fade, 1.0f);
    EXPECT_FLOAT_EQ(ind.fadeRate, 0.25f);
    EXPECT_TRUE(ind.markers.empty());
    list.Update(0.25f);
    ASSERT_EQ(ind.markers.size(), 1u);
    EXPECT_FLOAT_EQ(ind.markers[0].fade, 0.0f);
    EXPECT_FLOAT_EQ(ind.markers[0].size, 20.0f);

    // Times at or above the floors only; the kill of an unknown name fails.
    EXPECT_FALSE(list.MakePositionIndicator("b", 0.000009f, 0, {}, kIndicatorRed, true, 30, nullptr));
    EXPECT_FALSE(list.MakeCharacterIndicator("b", 0.0f, 0, "x", false, kIndicatorRed, true, 30, nullptr));
    EXPECT_EQ(list.Indicators().size(), 1u);
    EXPECT_FALSE(list.Kill("a", 0.00009f));
    EXPECT_FALSE(list.Kill("A", 1.0f)); // names match case and all
    EXPECT_FALSE(list.Kill("a", 0.0f));
    list.Update(1.0f);
    EXPECT_FLOAT_EQ(ind.fade, 1.0f); // still shown

    // Killed at fade 1 with time 2: gone at the update at which 2 s have passed.
    ASSERT_TRUE(list.Kill("a", 2.0f));
    Steps(list, 7, 0.25f);
    ASSERT_EQ(list.Indicators().size(), 1u);
    EXPECT_FLOAT_EQ(ind.fade, 0.125f);
    list.Update(0.25f);
    EXPECT_TRUE(list.Indicators().empty());
}

TEST(Indicators, TheBobRisesAndFallsTwiceAsFast) {
    CIndicatorList list;
    // Bob height 1: 2 pixels a second up, 4 down.
    ASSERT_TRUE(list.MakePositionIndicator("a", 1.0f, 1.0f, {}, kIndicatorRed, true, 30.0f, nullptr));
    list.Update(0.0f); // the marker
    CIndicator& ind = Only(list);
    const struct {
        float dt, offset;
        bool rising;
    } rows[] = {{0.25f, 0.5f, true}, {0.25f, 1.0f, true}, {0.1f, 1.0f, false},
                {0.125f, 0.5f, false}, {0.25f, 0.0f, true}, {0.25f, 0.5f, true}};
    for (const auto& row : rows) {
        list.Update(row.dt);
        EXPECT_NEAR(ind.markers[0].bobOffset, row.offset, 1e-5f);
        EXPECT_EQ(ind.markers[0].rising, row.rising);
    }
    // Height 8: 2 × 8^0.333 × 8 ≈ 31.9 pixels a second.
    ASSERT_TRUE(list.MakePositionIndicator("a", 1.0f, 8.0f, {}, kIndicatorRed, true, 30.0f, nullptr));
    list.Update(0.0f);
    list.Update(0.1f);
    EXPECT_NEAR(ind.markers[0].bobOffset, 0.1f * 2.0f * std::pow(8.0f, 0.333f) * 8.0f, 1e-4f);
    // Without a height no bob.
    ASSERT_TRUE(list.MakePositionIndicator("a", 1.0f, 0.0f, {}, kIndicatorRed, true, 30.0f, nullptr));
    Steps(list, 3, 0.2f);
    EXPECT_EQ(ind.markers[0].bobOffset, 0.0f);
}

TEST(Indicators, ArrowsTurnTowardsTheirTargetAtFiveTimesTheDifference) {
    CIndicatorList list;
    ASSERT_TRUE(list.MakePositionIndicator("a", 1.0f, 0.0f, {}, kIndicatorRed, true, 30.0f, nullptr));
    list.Update(0.0f);
    CIndicatorMarker& m = Only(list).markers[0];
    m.targetAngle = 270.0f; // the short way round: −90
    list.Update(0.1f);
    EXPECT_NEAR(m.angle, -45.0f, 1e-4f);
    m.targetAngle = -45.05f; // within 0.1: taken as it is
    list.Update(0.1f);
    EXPECT_FLOAT_EQ(m.angle, -45.05f);
}

TEST(Indicators, PlaceFollowsTheMatrixTheBorderBandAndTheEdge) {
    const struct {
        float x, y, z;
        bool edge;
        float targetAngle, screenX, screenY;
    } rows[] = {
        {0.0f, 0.0f, 0.0f, true, 0.0f, 400.0f, 300.0f},       // inside
        {0.5f, -0.85f, 0.0f, true, 0.0f, 600.0f, 555.0f},     // on the band's inner edge
        {0.9f, 0.0f, 0.0f, true, -30.0f, 760.0f, 300.0f},     // right band, k = 2/3
        {-0.9f, 0.0f, 0.0f, true, 30.0f, 40.0f, 300.0f},      // left band
        {0.0f, 0.9f, 0.0f, true, 60.0f, 400.0f, 30.0f},       // top band: towards 180
        {0.0f, -0.9f, 0.0f, true, 0.0f, 400.0f, 570.0f},      // bottom band: straight down
        {0.9f, 0.9f, 0.0f, true, -75.0f, 760.0f, 30.0f},      // a corner, k = 4/9
        {5.0f, 0.0f, 0.0f, true, 270.0f, 800.0f, 300.0f},     // far right: the right border
        {0.0f, -5.0f, 0.0f, true, 360.0f, 400.0f, 600.0f},    // straight below
        {-4.0f, 2.0f, 0.0f, true, 116.56505f, 0.0f, 150.0f},   // left and up, on the left border
        {5.0f, 0.0f, 0.0f, false, 0.0f, 2400.0f, 300.0f},     // no edge: off the screen
        {0.9f, 0.0f, 0.0f, false, 0.0f, 760.0f, 300.0f},      // no edge: no turn in the band
    };
    for (const auto& row : rows) {
        CIndicator ind;
        ind.position = {row.x, row.y, row.z};
        ind.edgeFlag = row.edge;
        ind.markers.resize(1);
        ind.Place(Identity(), 800.0f, 600.0f);
        const CIndicatorMarker& m = ind.markers[0];
        EXPECT_NEAR(m.targetAngle, row.targetAngle, 1e-3f) << row.x << ", " << row.y;
        EXPECT_NEAR(m.screenPoint.x, row.screenX, 1e-3f) << row.x << ", " << row.y;
        EXPECT_NEAR(m.screenPoint.y, row.screenY, 1e-3f) << row.x << ", " << row.y;
        EXPECT_FLOAT_EQ(m.worldPoint.x, row.x);
    }

    // Looking down −z (w = −z): a point behind the eye is divided by |w|,
    // so it lands where its mirror in front would.
    const Matrix4 perspective = overlayfx::Perspective();
    CIndicator ind;
    ind.markers.resize(2);
    ind.position = {1.0f, 0.5f, -2.0f};
    ind.Place(perspective, 800.0f, 600.0f);
    const Vec2 front = ind.markers[1].screenPoint;
    EXPECT_FLOAT_EQ(front.x, 600.0f);
    EXPECT_FLOAT_EQ(front.y, 225.0f);
    ind.position = {1.0f, 0.5f, 2.0f};
    ind.Place(perspective, 800.0f, 600.0f);
    EXPECT_FLOAT_EQ(ind.markers[1].screenPoint.x, front.x);
    EXPECT_FLOAT_EQ(ind.markers[1].screenPoint.y, front.y);
    // In the eye's plane (w = 0) the marker stays where it was.
    ind.position = {1.0f, 0.5f, 0.0f};
    ind.markers[1].targetAngle = 12.0f;
    ind.Place(perspective, 800.0f, 600.0f);
    EXPECT_FLOAT_EQ(ind.markers[1].screenPoint.x, front.x);
    EXPECT_FLOAT_EQ(ind.markers[1].targetAngle, 12.0f);
}

TEST(Indicators, PlaceAllSortsEveryMarkerByScreenY) {
    CIndicatorList list;
    list.MakePositionIndicator("low", 1.0f, 0.0f, {0.0f, -0.5f, 0.0f}, kIndicatorRed, true, 30.0f, nullptr);
    list.MakePositionIndicator("high", 1.0f, 0.0f, {0.0f, 0.5f, 0.0f}, kIndicatorRed, true, 30.0f, nullptr);
    list.Update(0.0f);
    const std::vector<CIndicatorMarker*> order = list.PlaceAll(Identity(), 800.0f, 600.0f);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_FLOAT_EQ(order[0]->screenPoint.y, 150.0f);
    EXPECT_FLOAT_EQ(order[1]->screenPoint.y, 450.0f); // lower on the screen, drawn later
}

// Markers on the window's edge keep out of the boxes the game draws over the
// view, the shortest way that stays in the window: the one under the clock
// goes up over it, the one in the corner of the paint gauge across past it;
// one clear of every box stands where it points (measured before: the
// markers of foes south of the hero under the clock and the Paint gauge).
TEST(Indicators, MarkersKeepOutOfTheBoxesKeptClear) {
    CIndicatorList list;
    list.KeepClearOf({{348.0f, 570.0f, 452.0f, 600.0f}, {0.0f, 412.0f, 45.0f, 600.0f}});
    const struct {
        const char* name;
        Vec3 point;
        float x, y;
    } rows[] = {
        {"south", {0.0f, -3.0f, 0.0f}, 400.0f, 540.0f},
        {"south-west", {-3.0f, -3.0f, 0.0f}, 75.0f, 600.0f},
        {"north", {0.0f, 3.0f, 0.0f}, 400.0f, 0.0f},
        {"in view", {0.5f, 0.0f, 0.0f}, 600.0f, 300.0f},
    };
    for (const auto& row : rows)
        list.MakePositionIndicator(row.name, 1.0f, 0.0f, row.point, kIndicatorRed, true, 30.0f, nullptr);
    list.Update(0.0f);
    list.PlaceAll(Identity(), 800.0f, 600.0f);
    auto it = list.Indicators().begin();
    for (const auto& row : rows) {
        ASSERT_EQ(it->markers.size(), 1u) << row.name;
        EXPECT_FLOAT_EQ(it->markers[0].screenPoint.x, row.x) << row.name;
        EXPECT_FLOAT_EQ(it->markers[0].screenPoint.y, row.y) << row.name;
        ++it;
    }
}

TEST(Indicators, HealthLeftAndHeadings) {
    EXPECT_FLOAT_EQ(HealthLeft(100.0, 50.0f), 0.5f);
    EXPECT_FLOAT_EQ(HealthLeft(80.0, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(HealthLeft(0.0, 10.0f), 0.0f); // no health: none left, no division
    EXPECT_FLOAT_EQ(HealthLeft(-5.0, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(HealthLeft(std::nan(""), 0.0f), 0.0f);
    // Clockwise from "up" on the screen vector (sin h, −cos h).
    EXPECT_NEAR(HeadingDegrees(0.0f, -1.0f), 360.0f, 1e-3f);
    EXPECT_NEAR(HeadingDegrees(1.0f, 0.0f), 90.0f, 1e-3f);
    EXPECT_NEAR(HeadingDegrees(0.0f, 1.0f), 180.0f, 1e-3f);
    EXPECT_NEAR(HeadingDegrees(-1.0f, 0.0f), 270.0f, 1e-3f);
    EXPECT_NEAR(HeadingDegrees(1.0f, -1.0f), 45.0f, 1e-3f);
    EXPECT_NEAR(HeadingDegrees(-1e30f, 1e-30f), 270.0f, 1e-3f);
}

namespace {

// Characters of a small world that is the action world.
class IndicatorCharacters : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SetMessageBoxLogMode(true);
        AddGlobalVar("path_texture", GVT_STRING, false);
        *GetGlobalVarString("path_texture") = SourcePath("Data/textures/");
        AddGlobalVar("ch_int_detect_range", GVT_FLOAT, false);
        *static_cast<float*>(GetGlobalVar("ch_int_detect_range", GVT_FLOAT)) = 2.5f;
        world.NewLevel(8, 8);
        actionWorld.Set(&world);
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        GlobalVars().Remove("path_texture");
        GlobalVars().Remove("ch_int_detect_range");
        WorldTest::TearDown();
    }
    CCharacter* Make(const std::string& name, float x, float y) {
        auto* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        EXPECT_NE(c, nullptr);
        c->SetName(name);
        c->SetPosition(x, y);
        c->shape->z = 1.0f;
        c->shape->height = 2.0f;
        return c;
    }
    CIndicator& Char(const std::string& characterName, bool health = false) {
        EXPECT_TRUE(world.Indicators().MakeCharacterIndicator("who", 1.0f, 0.0f, characterName, health, kIndicatorRed, true,
                                                            30.0f, nullptr));
        return Only(world.Indicators());
    }

    CKestWorld world;
    TestActionWorld actionWorld;
};

} // namespace

TEST_F(IndicatorCharacters, EachCharacterOfTheNameGetsAMarkerInItsOwnerList) {
    CCharacter* a = Make("guard", 1, 1);
    CCharacter* b = Make("guard", 5, 6);
    Make("Guard", 3, 3); // another name
    CIndicator& ind = Char("guard");
    world.Indicators().Update(0.1f);
    ASSERT_EQ(ind.markers.size(), 2u);
    EXPECT_EQ(ind.targets.size(), 2u);
    EXPECT_EQ(a->OwnerList().Count(), 1);
    EXPECT_EQ(b->OwnerList().Count(), 1);
    // Markers keep their characters as the vector moves them.
    ind.markers.reserve(64);
    EXPECT_EQ(a->OwnerList().Count(), 1);
    std::set<CWorldCharacter*> marked{ind.markers[0].Character(), ind.markers[1].Character()};
    EXPECT_EQ(marked, (std::set<CWorldCharacter*>{a, b}));
    // Placed over the top of their shapes.
    world.Indicators().PlaceAll(Identity(), 800.0f, 600.0f);
    for (const CIndicatorMarker& m : ind.markers) {
        const auto* c = static_cast<CCharacter*>(m.Character());
        EXPECT_FLOAT_EQ(m.worldPoint.x, c->GetX());
        EXPECT_FLOAT_EQ(m.worldPoint.z, 3.0f);
    }
    // The next updates keep them.
    world.Indicators().Update(0.1f);
    EXPECT_EQ(ind.markers.size(), 2u);
    for (const CIndicatorMarker& m : ind.markers) EXPECT_FLOAT_EQ(m.fadeRate, 2.0f);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(IndicatorCharacters, ADestroyedCharacterLeavesAMarkerFadingAtItsLastPoint) {
    CCharacter* a = Make("guard", 1, 1);
    CIndicator& ind = Char("guard");
    Steps(world.Indicators(), 3, 0.25f); // the marker at full fade
    world.Indicators().PlaceAll(Identity(), 800.0f, 600.0f);
    const Vec3 last = ind.markers[0].worldPoint;
    world.DeleteObject(a);
    ASSERT_EQ(ind.markers.size(), 1u);
    EXPECT_EQ(ind.markers[0].Character(), nullptr);
    world.Indicators().PlaceAll(Identity(), 800.0f, 600.0f);
    EXPECT_FLOAT_EQ(ind.markers[0].worldPoint.x, last.x);
    EXPECT_FLOAT_EQ(ind.markers[0].worldPoint.z, last.z);
    world.Indicators().Update(0.25f); // the walk sets the fade-out
    EXPECT_FLOAT_EQ(ind.markers[0].fadeRate, -2.0f);
    world.Indicators().Update(0.25f);
    EXPECT_FLOAT_EQ(ind.markers[0].fade, 0.5f);
    world.Indicators().Update(0.25f);
    EXPECT_TRUE(ind.markers.empty());
}

TEST_F(IndicatorCharacters, ACharacterThatLeavesAndReturnsGetsANewMarkerOnceTheOldHasFaded) {
    CCharacter* a = Make("guard", 1, 1);
    CIndicator& ind = Char("guard");
    Steps(world.Indicators(), 3, 0.25f);
    // Out of the renderer: no longer a candidate, the marker fades out.
    world.Scene().RemoveRenderable(&a->RenderPart());
    world.Indicators().Update(0.25f);
    EXPECT_TRUE(ind.targets.empty());
    ASSERT_EQ(ind.markers.size(), 1u);
    EXPECT_FLOAT_EQ(ind.markers[0].fade, 1.0f);
    EXPECT_FLOAT_EQ(ind.markers[0].fadeRate, -2.0f);
    // Back before it has faded: the fading marker finishes...
    world.Scene().AddRenderable(&a->RenderPart());
    world.Indicators().Update(0.25f);
    EXPECT_EQ(ind.targets.size(), 1u);
    ASSERT_EQ(ind.markers.size(), 1u);
    EXPECT_FLOAT_EQ(ind.markers[0].fade, 0.5f);
    EXPECT_FLOAT_EQ(ind.markers[0].fadeRate, -2.0f);
    // ...and goes at the update that takes it to 0, which gives a new one.
    world.Indicators().Update(0.25f);
    ASSERT_EQ(ind.markers.size(), 1u);
    EXPECT_FLOAT_EQ(ind.markers[0].fade, 0.0f);
    EXPECT_FLOAT_EQ(ind.markers[0].fadeRate, 2.0f);
    EXPECT_EQ(ind.markers[0].Character(), a);
}

TEST_F(IndicatorCharacters, AMarkerTheWalkDoesNotReachIsFadedAndReplaced) {
    // Two markers of the same character (a returning one fading, a new
    // one): the walk matches the first; the second meets the next target.
    CCharacter* a = Make("guard", 1, 1);
    CCharacter* b = Make("guard", 4, 4);
    CIndicator& ind = Char("guard");
    world.Indicators().Update(0.1f);
    ASSERT_EQ(ind.markers.size(), 2u);
    // The lower address sorts first; its two markers come before the other's.
    CCharacter* low = std::less<const void*>()(static_cast<CWorldCharacter*>(a), static_cast<CWorldCharacter*>(b)) ? a : b;
    CCharacter* high = low == a ? b : a;
    const std::size_t at = ind.markers[0].Character() == low ? 0 : 1;
    CIndicatorMarker extra = ind.markers[at]; // a copy joins the same owner list
    EXPECT_EQ(extra.Character(), low);
    EXPECT_EQ(low->OwnerList().Count(), 2);
    ind.markers.push_back(extra);
    world.Indicators().Update(0.1f);
    int fadingHigh = 0, newHigh = 0, keptLow = 0, fadingLow = 0;
    for (const CIndicatorMarker& m : ind.markers) {
        if (m.Character() == low) (m.fadeRate < 0.0f ? fadingLow : keptLow) += 1;
        if (m.Character() == high) (m.fadeRate < 0.0f ? fadingHigh : newHigh) += 1;
    }
    EXPECT_EQ(keptLow, 1);
    EXPECT_EQ(fadingLow, 1); // the unreached one
    EXPECT_EQ(fadingHigh, 1);
    EXPECT_EQ(newHigh, 1);   // its replacement
}

TEST_F(IndicatorCharacters, HealthTintsEachMarker) {
    CCharacter* a = Make("guard", 1, 1);
    a->Attributes().Insert("health").base = 100.0;
    a->Attributes().Get("health").dirty = true;
    a->Vitals().hurtTotal = 50.0f;
    const ColorRGBA colour = ColorRGBA().Set(0.2f, 0.6f, 1.0f, 0.8f);
    ASSERT_TRUE(world.Indicators().MakeCharacterIndicator("who", 1.0f, 0.0f, "guard", true, colour, true, 30.0f,
                                                        nullptr));
    CIndicator& ind = Only(world.Indicators());
    world.Indicators().Update(0.1f);
    ASSERT_EQ(ind.markers.size(), 1u);
    const ColorRGBA& half = ind.markers[0].colour;
    EXPECT_FLOAT_EQ(half.r, 0.5f * 0.2f + 0.375f);
    EXPECT_FLOAT_EQ(half.g, 0.3f);
    EXPECT_FLOAT_EQ(half.b, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 0.8f);
    // None left, and a health of 0: dark red at the indicator's alpha.
    for (double health : {100.0, 0.0}) {
        a->Attributes().Get("health").base = health;
        a->Attributes().Get("health").dirty = true;
        a->Vitals().hurtTotal = 100.0f;
        world.Indicators().Update(0.1f);
        const ColorRGBA& c = ind.markers[0].colour;
        EXPECT_FLOAT_EQ(c.r, 0.75f);
        EXPECT_FLOAT_EQ(c.g, 0.0f);
        EXPECT_FLOAT_EQ(c.a, 0.8f);
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(IndicatorCharacters, CandidatesComeFromTheActionWorld) {
    Make("guard", 1, 1);
    CKestWorld other;
    ASSERT_TRUE(other.Indicators().MakeCharacterIndicator("who", 1.0f, 0.0f, "guard", false, kIndicatorRed, true, 30.0f,
                                                        nullptr));
    other.Indicators().Update(0.1f);
    EXPECT_EQ(other.Indicators().Indicators().front().markers.size(), 1u);
    actionWorld.Set(nullptr); // no action world: no candidates
    CIndicator& ind = Char("guard");
    world.Indicators().Update(0.1f);
    EXPECT_TRUE(ind.markers.empty());
}

// ---- the record

namespace {

std::string Saved(const CIndicatorList& list) {
    std::ostringstream out;
    EXPECT_TRUE(list.Save(out));
    return out.str();
}

class IndicatorRecord : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        GlobalVars().Remove("path_texture");
        AddGlobalVar("path_texture", GVT_STRING, false);
        *GetGlobalVarString("path_texture") = dir.Path();
        dir.Write("icon.tga", fixture::Tga(2, 2, 32, [](int, int) { return fixture::RGBA{9, 9, 9, 255}; }));
        ASSERT_TRUE(testgl::EnsureWindow());
    }
    void TearDown() override {
        GlobalVars().Remove("path_texture");
        ReleaseTexture(dir.Path() + "icon.tga");
    }
    TempDir dir;
};

} // namespace

TEST_F(IndicatorRecord, SaveAndLoadRestoreEveryIndicatorWithoutMarkers) {
    CIndicatorList list;
    CTexture* icon = GetTextureFromData(dir.Path(), "icon.tga");
    ASSERT_NE(icon, nullptr);
    const ColorRGBA colour = ColorRGBA().Set(0.1f, 0.2f, 0.3f, 0.4f);
    list.MakePositionIndicator("spot", 2.0f, 3.0f, {1, 2, 3}, colour, false, 25.0f, icon);
    list.MakeCharacterIndicator("who", 4.0f, 0.0f, "guard", true, kIndicatorRed, true, 30.0f, nullptr);
    list.Update(0.5f);
    const std::string bytes = Saved(list);

    CIndicatorList back;
    std::istringstream in(bytes);
    ASSERT_TRUE(back.Load(in));
    ASSERT_EQ(back.Indicators().size(), 2u);
    const CIndicator& spot = back.Indicators().front();
    EXPECT_EQ(spot.name, "spot");
    EXPECT_FLOAT_EQ(spot.fade, 0.25f);
    EXPECT_FLOAT_EQ(spot.fadeRate, 0.5f);
    EXPECT_FLOAT_EQ(spot.bobHeight, 3.0f);
    EXPECT_TRUE(spot.positionFlag);
    EXPECT_FLOAT_EQ(spot.position.z, 3.0f);
    EXPECT_FLOAT_EQ(spot.colour.a, 0.4f);
    EXPECT_FALSE(spot.edgeFlag);
    EXPECT_FLOAT_EQ(spot.size, 25.0f);
    EXPECT_EQ(spot.icon, icon);
    EXPECT_TRUE(spot.markers.empty());
    const CIndicator& who = back.Indicators().back();
    EXPECT_FALSE(who.positionFlag);
    EXPECT_EQ(who.characterName, "guard");
    EXPECT_TRUE(who.healthFlag);
    EXPECT_EQ(who.icon, nullptr);
    EXPECT_EQ(Saved(back), bytes);
    EXPECT_TRUE(MessageBoxJournal().empty());

    // A record of fade 0 and rate 0 goes at the next update.
    const_cast<CIndicator&>(spot).fade = 0.0f;
    const_cast<CIndicator&>(spot).fadeRate = 0.0f;
    back.Update(0.0f);
    EXPECT_EQ(back.Indicators().size(), 1u);
}

TEST_F(IndicatorRecord, HostileRecordsFailAndForeignIconsAreDropped) {
    CIndicatorList list;
    list.MakePositionIndicator("spot", 2.0f, 0.0f, {1, 2, 3}, kIndicatorRed, true, 25.0f, nullptr);
    list.MakeCharacterIndicator("who", 4.0f, 0.0f, "guard", true, kIndicatorRed, true, 30.0f, nullptr);
    const std::string good = Saved(list);
    auto loads = [](const std::string& bytes, std::size_t* kept = nullptr) {
        CIndicatorList target;
        target.MakePositionIndicator("old", 1.0f, 0.0f, {}, kIndicatorRed, true, 30.0f, nullptr);
        std::istringstream in(bytes);
        const bool ok = target.Load(in);
        if (kept) *kept = target.Indicators().size();
        return ok;
    };
    auto count = [](std::int32_t n) {
        std::ostringstream out;
        bin::WriteI32(out, n);
        return out.str();
    };
    std::size_t kept = 99;
    EXPECT_FALSE(loads(count(-1) + good.substr(4), &kept));
    EXPECT_EQ(kept, 0u); // cleared first
    EXPECT_FALSE(loads(count(3) + good.substr(4)));   // more than the bytes hold
    for (std::size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(loads(good.substr(0, cut))) << cut;
    // Short by the last NUL: the records read so far stay, the failing one too.
    EXPECT_FALSE(loads(good.substr(0, good.size() - 1), &kept));
    EXPECT_EQ(kept, 2u);
    EXPECT_TRUE(loads(good, &kept));
    EXPECT_EQ(kept, 2u);

    // Icon names: only under path_texture, through the path gate.
    auto withIcon = [&](const std::string& name) {
        std::ostringstream out;
        bin::WriteI32(out, 1);
        CIndicator ind("x");
        ind.Save(out);
        std::string bytes = out.str();
        bytes.pop_back(); // the empty icon name's NUL
        bytes += name + '\0';
        CIndicatorList target;
        std::istringstream in(bytes);
        EXPECT_TRUE(target.Load(in)) << name;
        return target.Indicators().front().icon;
    };
    EXPECT_NE(withIcon(dir.Path() + "icon.tga"), nullptr);
    EXPECT_EQ(withIcon(dir.Path() + "../" + "icon.tga"), nullptr);
    EXPECT_EQ(withIcon("/etc/passwd"), nullptr);
    EXPECT_EQ(withIcon("icon.tga"), nullptr);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// ---- pixels

namespace {

// The overlay drawn under identity matrices, so world (0, 0) is the
// window's middle, blending as the scene renderer leaves it for overlays.
class IndicatorPixels : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        SetScreenSize(800, 600);
        testgl::ResetForPixels();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override {
        glDisable(GL_BLEND);
        ReleaseTexture(dir.Path() + "updown.tga");
    }
    // Full fades, no marker fading in.
    void Show(CIndicatorList& list) {
        Steps(list, 3, 0.5f);
        list.Draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    TempDir dir;
};

} // namespace

TEST_F(IndicatorPixels, AnArrowPointsDownAtItsPoint) {
    CIndicatorList list;
    list.MakePositionIndicator("a", 0.5f, 0.0f, {}, kIndicatorRed, true, 30.0f, nullptr);
    Show(list);
    // The solid body above the tip at (400, 300), 0.9 × 30 to either side at its top.
    for (auto [x, y] : {std::pair{400, 290}, {400, 275}, {380, 275}, {420, 275}}) {
        const auto p = testgl::ReadPixel(x, y);
        EXPECT_GT(p[0], 200) << x << ", " << y;
        EXPECT_LT(p[2], 60) << x << ", " << y;
    }
    // Below the tip and beside the body the background shows.
    for (auto [x, y] : {std::pair{400, 306}, {360, 290}, {440, 290}, {400, 260}}) {
        const auto p = testgl::ReadPixel(x, y);
        EXPECT_GT(p[2], 200) << x << ", " << y;
        EXPECT_LT(p[0], 60) << x << ", " << y;
    }
    // The matrices are restored.
    EXPECT_NEAR(testgl::ToWindow(0.5, 0.0)[0], 600.0, 1e-3);
}

TEST_F(IndicatorPixels, AnIconStandsUprightOverTheArrowEvenOnTheBorder) {
    // Green in the picture's top half, yellow in its bottom (TGA rows bottom up).
    dir.Write("updown.tga", fixture::Tga(8, 8, 32, [](int, int y) {
        return y < 4 ? fixture::RGBA{255, 255, 0, 255} : fixture::RGBA{0, 255, 0, 255};
    }));
    CTexture* icon = GetTexture(dir.Path() + "updown.tga");
    ASSERT_NE(icon, nullptr);
    CIndicatorList list;
    list.MakePositionIndicator("a", 0.5f, 0.0f, {}, kIndicatorRed, true, 30.0f, icon);
    // Far to the right: on the right border, the arrow turned to point right.
    list.MakePositionIndicator("b", 0.5f, 0.0f, {5.0f, 0.0f, 0.0f}, kIndicatorRed, true, 10.0f, icon);
    Steps(list, 3, 0.5f);
    list.Draw();        // the border marker's target angle
    Steps(list, 40, 0.05f); // its turn
    EXPECT_FLOAT_EQ(list.Indicators().back().markers[0].angle, 270.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    list.Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Centred 0.55 × 30 above the tip, 0.9 × 30 to each side.
    const auto top = testgl::ReadPixel(400, 270), bottom = testgl::ReadPixel(400, 300);
    EXPECT_TRUE(top[0] < 40 && top[1] > 200 && top[2] < 40) << int(top[0]) << " " << int(top[1]);
    EXPECT_TRUE(bottom[0] > 200 && bottom[1] > 200 && bottom[2] < 40) << int(bottom[0]);
    EXPECT_GT(testgl::ReadPixel(400, 250)[2], 200); // above the icon
    EXPECT_GT(testgl::ReadPixel(430, 283)[2], 200); // beside it
    // The border's icon, 0.55 × 10 left of the tip at (800, 300), 9 to each
    // side, upright.
    const auto borderTop = testgl::ReadPixel(792, 293), borderBottom = testgl::ReadPixel(792, 307);
    EXPECT_TRUE(borderTop[0] < 40 && borderTop[1] > 200) << int(borderTop[0]);
    EXPECT_TRUE(borderBottom[0] > 200 && borderBottom[1] > 200 && borderBottom[2] < 40) << int(borderBottom[2]);
}
