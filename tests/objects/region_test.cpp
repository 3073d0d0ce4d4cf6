// Regions: made by the world, their record (round trip, short, hostile and
// odd variants), their triggers over several frames with characters of
// their own, running actions (this_x and this_y, events, a failing action),
// and what the player's interaction sees of them.
#include "objects/regions/region.h"

#include "characters/character.h"
#include "dialogue/kest_event.h"
#include "effects/particle_system.h"
#include "physics/rigid_body.h"
#include "platform/binstream.h"
#include "script/command_registry.h"
#include "script/script_instance.h"
#include "script/script_runtime.h"
#include "tests/common/action_world.h"
#include "tests/common/saved_bytes.h"
#include "tests/objects/region_fixtures.h"
#include "world/floating_text.h"
#include "world/kest_world.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <tuple>

namespace regionfx {

Strings& Notes() {
    static Strings notes;
    return notes;
}

} // namespace regionfx

using namespace regionfx;

namespace {

int RegionNote(ScriptCallContext* ctx) {
    const ScriptValue& a = ctx->args.at(0);
    char number[32];
    std::snprintf(number, sizeof number, "%.3f", a.AsNumber());
    Notes().push_back(a.Is(SK_NUMBER) ? number : a.AsString());
    ctx->result.SetNumber(1.0);
    return 1;
}

const struct RegionProbes {
    RegionProbes() { RegisterScriptCommand(RegionNote, "region_note"); }
} s_regionProbes;

bool Loaded(CRegion& region, const std::string& bytes) {
    std::istringstream in(bytes);
    return region.Load(in);
}

// A record with the given vertices (x, y, selected), reserved and solid bytes and name.
std::string Record(const std::vector<std::tuple<float, float, int>>& points, int reserved, int solid,
                   const std::string& name) {
    std::ostringstream out;
    bin::WriteU16(out, static_cast<std::uint16_t>(points.size()));
    bin::WriteU8(out, static_cast<std::uint8_t>(reserved));
    bin::WriteU8(out, static_cast<std::uint8_t>(solid));
    for (const auto& [x, y, s] : points) {
        bin::WriteF32(out, x);
        bin::WriteF32(out, y);
        bin::WriteU8(out, static_cast<std::uint8_t>(s));
    }
    bin::WriteString(out, name);
    return out.str();
}

// One frame of the collision world as the region sees it: the touches of
// the step, then its per-frame update.
void Frame(CRegion& region, const std::vector<CCharacter*>& touching, float dt = 0.1f) {
    for (CCharacter* c : touching) region.OnTouch(c->shape);
    static_cast<CWorldObject&>(region).Update(dt);
}

CCharacter* Named(CCharacter& c, const std::string& name) {
    c.SetName(name);
    return &c;
}

const std::vector<Vec2> kSquare{{0, 0}, {4, 0}, {4, 2}, {0, 2}};

} // namespace

TEST_F(RegionTest, TheWorldMakesItAsAnInvisiblePolygon) {
    std::ostringstream id;
    ASSERT_TRUE(WriteClassId(id, CRegion::GetClass()->Id()));
    EXPECT_EQ(id.str(), std::string("\x39\x9A\x17\x88\x0E\x5A\x07\x4A\xBF\xE5\x9F\x8F\x1C\x3E\xD9\x34", 16));

    CKestWorld world;
    auto* region = dynamic_cast<CRegion*>(world.CreateObject(kRegionClassId));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->classId, kRegionClassId);
    const TObjectList* regions = world.GetTypeList(kRegionClassId);
    ASSERT_TRUE(regions && regions->Count() == 1);
    EXPECT_EQ(regions->Entity(0), region);
    EXPECT_FALSE(region->Init(&world));
    ASSERT_TRUE(region->shape);
    EXPECT_EQ(region->shape->world, &world.CollisionWorld());
    EXPECT_EQ(region->shape->categoryFlags, 0x6000u);
    EXPECT_EQ(region->ignoreMask, 0u);
    EXPECT_FALSE(region->shape->movable);
    EXPECT_FALSE(region->Body());
    // The placeholder: reference point (-1000, -1001), far from any level.
    EXPECT_EQ(region->GetPosition2D().x, -1000.0f);
    EXPECT_EQ(region->GetPosition2D().y, -1001.0f);
    const Vec3 p = region->GetPosition();
    EXPECT_TRUE(p.x == 0.0f && p.y == 0.0f && p.z == 0.0f);

    // The interactable casters find the region behind its polygon, and
    // nothing behind a shape without the region bit.
    EXPECT_EQ(FindInteractable(region->shape), static_cast<CInteractable*>(region));
    CWorldObject plain;
    plain.MakePolygon({0, 0}, kSquare);
    plain.SetCategoryFlags(0x4000);
    EXPECT_EQ(FindInteractable(plain.shape), nullptr);
}

TEST_F(RegionTest, TheRecordKeepsVerticesFlagsBodyAndFileName) {
    WriteRegionFile("gate", "#char_enter \"player\";\n#action 1;\n");
    CRegion source;
    source.SetVertices(kSquare);
    source.selected = {1, 0, 1, 0};
    source.fileName = "gate";
    source.ResetBody();
    const std::string bytes = SavedBytes(source);
    EXPECT_EQ(bytes, Record({{0, 0, 1}, {4, 0, 0}, {4, 2, 1}, {0, 2, 0}}, 0, 1, "gate"));

    CRegion back;
    ASSERT_TRUE(Loaded(back, bytes));
    EXPECT_EQ(back.vertices.size(), 4u);
    EXPECT_EQ(back.vertices[2].x, 4.0f);
    EXPECT_EQ(back.selected, (std::vector<std::uint8_t>{1, 0, 1, 0}));
    EXPECT_EQ(back.selectedCount, 2);
    EXPECT_EQ(back.closed, 1);
    ASSERT_TRUE(back.Body());
    EXPECT_EQ(back.Body()->mass, 1e11f);
    EXPECT_EQ(back.Body()->restitution, 0.0f);
    EXPECT_EQ(back.drag, 5.0f);
    EXPECT_EQ(back.fileName, "gate");
    ASSERT_EQ(back.passTriggers.size(), 1u); // the file was read anew
    // The polygon's reference point is the last vertex.
    EXPECT_EQ(back.GetPosition2D().x, 0.0f);
    EXPECT_EQ(back.GetPosition2D().y, 2.0f);
    EXPECT_TRUE(back.ContainsPoint(2.0f, 1.0f));

    // A file that no longer loads fails the record after it was read.
    CRegion missing;
    EXPECT_FALSE(Loaded(missing, Record({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0, 0, "gone")));
    EXPECT_EQ(missing.vertices.size(), 3u);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(RegionTest, FewVerticesAndAnyReservedByteLoad) {
    for (int n = 0; n <= 2; ++n)
        for (int reserved : {0, 1, 0xFF}) {
            SCOPED_TRACE(std::to_string(n) + " vertices, reserved " + std::to_string(reserved));
            std::vector<std::tuple<float, float, int>> points;
            for (int i = 0; i < n; ++i) points.emplace_back(float(i), 1.0f, i == 0 ? 1 : 0);
            CRegion region;
            ASSERT_TRUE(Loaded(region, Record(points, reserved, 0, "")));
            EXPECT_EQ(region.vertices.size(), static_cast<std::size_t>(n));
            EXPECT_EQ(region.selectedCount, n > 0 ? 1 : 0);
            EXPECT_EQ(region.closed, 1);
            EXPECT_EQ(region.GetPosition2D().x, -1000.0f); // the placeholder stays
            EXPECT_EQ(region.GetPosition2D().y, -1001.0f);
        }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RegionTest, ShortAndHostileRecordsFailAndChangeNothing) {
    const std::string good = Record({{0, 0, 0}, {4, 0, 1}, {4, 2, 0}}, 0, 1, "");
    for (std::size_t n = 0; n < good.size(); ++n) {
        CRegion region;
        EXPECT_FALSE(Loaded(region, good.substr(0, n))) << n << " bytes";
        EXPECT_TRUE(region.vertices.empty());
        EXPECT_FALSE(region.Body());
    }
    std::string hostile = Record({}, 0, 0, "");
    hostile[0] = hostile[1] = '\xFF'; // 65535 vertices, none there
    CRegion region;
    EXPECT_FALSE(Loaded(region, hostile));
    // A name no region folder could hold is refused unread.
    EXPECT_FALSE(Loaded(region, Record({}, 0, 0, std::string(300, 'a'))));
    // The solid byte is 0 or 1: any other would be written back as 1.
    CRegion flagged;
    EXPECT_FALSE(Loaded(flagged, Record({{0, 0, 0}, {4, 0, 1}, {4, 2, 0}}, 0, 8, "")));
    EXPECT_TRUE(flagged.vertices.empty());
    EXPECT_FALSE(flagged.Body());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RegionTest, OverTriggersFireAtTheFirstTouchAndThenOnceASecond) {
    CRegion region;
    region.SetVertices(kSquare);
    region.overTriggers.resize(3);
    region.overTriggers[0].name = "a";
    region.overTriggers[0].actions = {Note("a1")};
    region.overTriggers[1].name = "a"; // never looked at: the first of the name is
    region.overTriggers[1].actions = {Note("a2")};
    region.overTriggers[2].name = "b";
    region.overTriggers[2].actions = {Note("b")};
    CCharacter a, b;
    Named(a, "a");
    Named(b, "b");
    // Ten frames of 0.25 s: "a" at frames 0, 4, 8; "b" from frame 5 on.
    Strings expected;
    for (int frame = 0; frame < 10; ++frame) {
        std::vector<CCharacter*> touching{&a};
        if (frame >= 5) touching.push_back(&b);
        Frame(region, touching, 0.25f);
        if (frame % 4 == 0) expected.push_back("a1");
        if (frame == 5 || frame == 9) expected.push_back("b");
    }
    EXPECT_EQ(Notes(), expected);

    // An empty name placed first shadows every later trigger.
    CRegion shadowed;
    shadowed.SetVertices(kSquare);
    shadowed.overTriggers.resize(2);
    shadowed.overTriggers[0].actions = {Note("any")};
    shadowed.overTriggers[1].name = "a";
    shadowed.overTriggers[1].actions = {Note("a")};
    Notes().clear();
    Frame(shadowed, {&a, &b});
    EXPECT_EQ(Notes(), (Strings{"any"})); // b met the same trigger's running timer
}

TEST_F(RegionTest, PassTriggersFireOnceOnEnteringAndOnceOnLeaving) {
    CRegion region;
    region.SetVertices(kSquare);
    region.passTriggers.resize(2);
    region.passTriggers[0].name = "p";
    region.passTriggers[0].enterActions = {Note("enter")};
    region.passTriggers[0].exitActions = {Note("exit")};
    region.passTriggers[1].enterActions = {Note("any enters")};
    region.passTriggers[1].exitActions = {Note("any leaves")};
    CCharacter p1, p2, other;
    Named(p1, "p");
    Named(p2, "p"); // the same name: a character of its own all the same
    Named(other, "q");

    const std::vector<std::pair<std::vector<CCharacter*>, Strings>> frames{
        {{}, {}},
        {{&p1}, {"enter"}},               // the frame of the first touch
        {{&p1, &other}, {"any enters"}},  // the empty name takes any other
        {{&p2, &p1, &other}, {"enter"}},  // twins of one name, each its own
        {{&p2}, {"exit", "any leaves"}},  // p1 and other leave
        {{&p2}, {}},
        {{}, {"exit"}},
        {{}, {}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Notes().clear();
        Frame(region, frames[i].first);
        EXPECT_EQ(Notes(), frames[i].second) << "frame " << i;
    }
}

TEST_F(RegionTest, ASolidRegionIgnoresTouchesButCanBeExamined) {
    CRegion region;
    region.SetVertices(kSquare);
    region.overTriggers.resize(1);
    region.overTriggers[0].actions = {Note("over")};
    region.passTriggers.resize(1);
    region.passTriggers[0].enterActions = {Note("enter")};
    EXPECT_FALSE(region.Interact()); // no examine actions
    region.examineActions = {Note("look")};
    region.ResetBody();
    CCharacter c;
    Frame(region, {&c});
    Frame(region, {&c});
    EXPECT_TRUE(region.Interact());
    EXPECT_EQ(Notes(), (Strings{"look"}));
    // Shapes of no character are not looked at either.
    CRegion open;
    open.SetVertices(kSquare);
    open.overTriggers = region.overTriggers;
    open.OnTouch(open.shape);
    open.OnTouch(nullptr);
    EXPECT_EQ(Notes(), (Strings{"look"}));
}

TEST_F(RegionTest, ScriptActionsSeeTheCentroidAndStopAtAFailingOne) {
    CRegion region;
    region.SetVertices({{0, 0}, {4, 0}, {4, 2}}); // reference point (4, 2), centroid (2.667, 0.667)
    region.fileName = "tri";
    EXPECT_TRUE(region.FireActions({{"region_note(this_x()); region_note(this_y());", RegionAction::kScript}}));
    EXPECT_EQ(Notes(), (Strings{"2.667", "0.667"}));
    EXPECT_NEAR(region.DistanceTo(4.0f, 5.0f, 9.0f), 3.0f - 2.0f, 1e-5f);

    // Arguments are refused with the command's box.
    Notes().clear();
    EXPECT_TRUE(region.FireActions({{"region_note(this_x(1)); region_note(this_y(\"a\"));", RegionAction::kScript}}));
    const Strings boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "QEL Parsing Error|QEL this_x: Requires Exactly 0 Args.");
    EXPECT_EQ(boxes[1], "QEL Parsing Error|QEL this_y: Requires Exactly 0 Args.");

    // A text that stops unread ends the list; kinds other than 1 and 2 do nothing.
    Notes().clear();
    ClearMessageBoxJournal();
    EXPECT_FALSE(region.FireActions(
        {Note("first"), {"region_note(\"x\"", RegionAction::kScript}, Note("never"), {"anything", 7}}));
    EXPECT_EQ(Notes(), Strings{"first"});
    EXPECT_FALSE(Boxes().empty());
    Notes().clear();
    EXPECT_TRUE(region.FireActions({{"anything", 7}, Note("after")}));
    EXPECT_EQ(Notes(), Strings{"after"});
}

namespace {

// region_fire_inner(): the inner region runs an action noting its this_x.
CRegion* g_inner = nullptr;
int FireInner(ScriptCallContext* ctx) {
    g_inner->FireActions({{"region_note(this_x());", RegionAction::kScript}});
    ctx->result.SetNumber(1.0);
    return 1;
}
const struct InnerProbe {
    InnerProbe() { RegisterScriptCommand(FireInner, "region_fire_inner"); }
} s_innerProbe;

} // namespace

// A region's action that makes another region run its actions gets its own
// centre back once the inner run ends.
TEST_F(RegionTest, ANestedRunGivesTheOuterRegionBack) {
    CRegion outer, inner;
    outer.SetVertices({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    inner.SetVertices({{10, 0}, {12, 0}, {12, 2}, {10, 2}});
    g_inner = &inner;
    EXPECT_TRUE(outer.FireActions(
        {{"region_note(this_x()); region_fire_inner(); region_note(this_x());", RegionAction::kScript}}));
    EXPECT_EQ(Notes(), (Strings{"1.000", "11.000", "1.000"}));
    g_inner = nullptr;
}

TEST_F(RegionTest, EventActionsGoToTheActionWorldsPendingEventAfterTheScripts) {
    CRegion region;
    region.SetVertices(kSquare);
    const RegionActions actions{Note("script"), {"#prompt\n*str=\"start\";", RegionAction::kEvent}};
    ASSERT_EQ(g_ActionWorld, nullptr);
    EXPECT_TRUE(region.FireActions(actions)); // no world: the event is dropped
    CKestWorld world;
    const TestActionWorld acting(&world);
    world.SetPendingEvent("old", true);
    EXPECT_TRUE(region.FireActions(actions));
    EXPECT_EQ(world.PendingEvent(), "#prompt\n*str=\"start\";");
    EXPECT_FALSE(world.PendingEventFromFile());
    EXPECT_EQ(Notes(), (Strings{"script", "script"}));
}

// In a world: a character walking through the region, the collision world
// reporting the touches, fires the enter actions once and the exit actions
// once.
TEST_F(RegionTest, ACharacterWalkingThroughTheWorldEntersAndLeavesOnce) {
    CKestWorld world;
    world.NewLevel(16, 16);
    auto* region = dynamic_cast<CRegion*>(world.CreateObject(kRegionClassId));
    ASSERT_TRUE(region);
    region->SetVertices({{6, 6}, {10, 6}, {10, 10}, {6, 10}});
    region->passTriggers.resize(1);
    region->passTriggers[0].enterActions = {Note("enter")};
    region->passTriggers[0].exitActions = {Note("exit")};
    CWorldCharacter* made = world.MakeCharacter(0);
    auto* walker = dynamic_cast<CCharacter*>(made);
    ASSERT_TRUE(walker);
    Strings seen;
    for (int step = 0; step <= 14; ++step) {
        walker->SetPosition(2.0f + static_cast<float>(step), 8.0f);
        Notes().clear();
        world.Update(0.05f);
        for (const std::string& n : Notes()) seen.push_back(std::to_string(step) + " " + n);
    }
    // The circle (radius 0.1) overlaps the square from x = 6 to 10.
    EXPECT_EQ(seen, (Strings{"4 enter", "9 exit"}));
}

// Highlighting a region that can be examined sparkles inside its polygon
// (here an L, whose bounding box holds a corner outside it), 1 to 2 above
// the ground; without examine actions, or at strength 0, nothing shows.
TEST_F(RegionTest, HighlightSparklesInsideThePolygonWhenItCanBeExamined) {
    SetRegionStringVar("path_particle", dir.Path() + "particles/");
    dir.Write("particles/sparkle_01.qel", "*min_life = 5; *max_life = 5;"); // untextured: one box
    CKestWorld world;
    world.NewLevel(16, 16); // its ground stands at 20
    auto* region = dynamic_cast<CRegion*>(world.CreateObject(kRegionClassId));
    ASSERT_TRUE(region);
    region->SetVertices({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}});
    const auto sparkles = [&world] { return world.ParticleSystem().Particles().Count(); };
    region->Highlight(1.0f);
    EXPECT_EQ(sparkles(), 0);
    region->examineActions = {Note("look")};
    region->Highlight(0.0f);
    EXPECT_EQ(sparkles(), 0);
    for (int i = 0; i < 5; ++i) region->Highlight(1.0f);
    ASSERT_EQ(sparkles(), 15);
    for (int i = 0; i < sparkles(); ++i) {
        const CParticle* p = world.ParticleSystem().Particles().At(i);
        EXPECT_TRUE(region->ContainsPoint(p->position.x, p->position.y)) << p->position.x << ", " << p->position.y;
        const float ground = world.GroundHeight(p->position.x, p->position.y);
        EXPECT_NEAR(ground, 20.0f, 0.01f);
        EXPECT_GE(p->position.z, ground + 1.0f);
        EXPECT_LE(p->position.z, ground + 2.0f);
        EXPECT_LE(std::fabs(p->spin), 15.0f);
    }
    EXPECT_TRUE(Notes().empty());
    GlobalVars().Remove("path_particle");
}

// The shipped region files: the player walking through a level's greeting
// region is counted once and met by its dialogue, whose event the world
// holds as its pending event until it starts it; the lamp's region, solid,
// floats its words when examined.
TEST_F(RegionTest, TheShippedGreetingCountsThePlayerOnceAndHandsItsEventToTheWorld) {
    SetRegionStringVar("path_region", SourcePath("Data/regions/"));
    TheScriptRuntime().avars.Remove("greetings");
    CKestWorld world;
    world.NewLevel(16, 16);
    ClearMessageBoxJournal(); // the bare world's textures and options
    const TestActionWorld acting(&world);
    auto* greeting = dynamic_cast<CRegion*>(world.CreateObject(kRegionClassId));
    auto* lamp = dynamic_cast<CRegion*>(world.CreateObject(kRegionClassId));
    ASSERT_TRUE(greeting && lamp);
    greeting->SetVertices({{6, 6}, {10, 6}, {10, 10}, {6, 10}});
    ASSERT_TRUE(greeting->LoadRegionFile("greeting"));
    lamp->SetVertices({{12, 12}, {13, 12}, {13, 13}, {12, 13}});
    lamp->ResetBody();
    ASSERT_TRUE(lamp->LoadRegionFile("lamp"));
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    auto* player = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    ASSERT_TRUE(player);
    player->SetName("player");
    for (int step = 0; step <= 14; ++step) {
        player->SetPosition(2.0f + static_cast<float>(step), 8.0f);
        world.Update(0.05f);
        if (step == 4) {
            EXPECT_FALSE(world.PendingEvent().empty()) << "the event waits from the frame of entering";
        }
        world.SetPendingEvent("", false);
    }
    EXPECT_EQ(TheScriptRuntime().avars.GetNumber("greetings"), 1.0);
    ASSERT_EQ(greeting->passTriggers.size(), 1u);
    ASSERT_EQ(greeting->passTriggers[0].enterActions.size(), 2u);
    CKestEvent event;
    std::istringstream text(greeting->passTriggers[0].enterActions[1].text);
    ASSERT_TRUE(event.LoadFromStream(text));
    ASSERT_TRUE(event.Start());
    EXPECT_EQ(event.Shown().text, "Welcome to Tarrowmere, traveller. The lamp by the road will light your way.");
    ASSERT_EQ(event.Shown().responses.size(), 1u);
    EXPECT_EQ(event.Shown().responses[0].text, "Thank you.");

    ClearMessageBoxJournal(); // the bare world's updates

    EXPECT_TRUE(lamp->Interact());
    ASSERT_EQ(world.FloatingTexts().Texts().size(), 1u);
    EXPECT_EQ(world.FloatingTexts().Texts()[0].text, "An old lamp, still warm");
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    TheScriptRuntime().avars.Remove("greetings");
}
