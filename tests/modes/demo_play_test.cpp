// The demo level played, headless, as the program runs it: the player's
// spells cast with the mouse as a player paints them (the left button held
// while the pointer draws the shape on the ground), and the hunters of the
// level going after the player.
#include "dialogue/dialogue_window.h"
#include "dialogue/kest_event.h"
#include "effects/screen_fx_manager.h"
#include "modes/front_end_backdrop.h"
#include "modes/playing_game_mode.h"
#include "scene/scene_renderer.h"
#include "terrain/terrain.h"
#include "tests/modes/game_fixture.h"

#include "app/application.h"
#include "app/hooks.h"
#include "audio/sound_manager.h"
#include "characters/character.h"
#include "characters/skill.h"
#include "controllers/skills/internal/flare_skill.h"
#include "core/math_constants.h"
#include "effects/screen_fx.h"
#include "net/game/world_universe.h"
#include "objects/lights/light_object.h"
#include "physics/world_object.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "script/script_runtime.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "tests/common/action_world.h"
#include "tests/common/gl_window.h"
#include "tests/script/command_fixtures.h"
#include "world/class_id.h"
#include "world/floating_text.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"
#include "world/world_clock.h"
#include "world/world_obstacle.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class DemoPlayTest : public DemoGameFixture {
protected:
    // The water over the cells of columns [col0, col1) of the pond's rows
    // (the spring west of column 12, the basin east of it), in world units
    // of depth summed over the cells.
    double Water(int col0, int col1) const {
        double sum = 0.0;
        for (int row = 6; row < 20; ++row)
            for (int col = col0; col < col1; ++col) sum += world->Terrain().GetWaterSample(col, row) / kRawPerWorld;
        return sum;
    }
    CCharacter* Find(const char* name) const { return dynamic_cast<CCharacter*>(world->FindCharacter(name)); }
    int Count(const ClassId& id) const {
        const TObjectList* list = world->GetTypeList(id);
        return list ? list->Count() : 0;
    }
    // Every other character of the level stands still.
    void QuietAllBut(const std::string& kept) {
        for (CWorldCharacter* c : world->Characters()) {
            auto* character = dynamic_cast<CCharacter*>(c);
            if (character && character != player && character->Name() != kept) character->ClearControllers();
        }
    }
    // An update as the program runs it; a click answers whatever dialogue
    // holds the world.
    bool Update() {
        g_Mouse.prevLeft = world->DialogueHolds() ? 1 : 0;
        return MainUpdate(kStep);
    }

    // The window pixel whose view ray meets the ground, at the height the
    // player's steering reads it, at the point (Newton's steps on the
    // camera's own picking).
    void PointAt(Vec2 target) const {
        const CCameraController& camera = world->Camera();
        const float height = world->GroundHeight(player->GetX(), player->GetY());
        float px = 400.0f, py = 300.0f;
        for (int i = 0; i < 8; ++i) {
            const auto at = [&](float x, float y) {
                return camera.ScreenToWorldRay(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                                               height);
            };
            const Vec2 f = at(px, py), fx = at(px + 20.0f, py), fy = at(px, py + 20.0f);
            const float a = (fx.x - f.x) / 20.0f, b = (fy.x - f.x) / 20.0f;
            const float c = (fx.y - f.y) / 20.0f, d = (fy.y - f.y) / 20.0f;
            const float det = a * d - b * c;
            if (det == 0.0f) break;
            const float ex = target.x - f.x, ey = target.y - f.y;
            px = std::clamp(px + (d * ex - b * ey) / det, 0.0f, 799.0f);
            py = std::clamp(py + (a * ey - c * ex) / det, 0.0f, 599.0f);
        }
        g_Mouse.x = static_cast<int>(std::lround(px));
        g_Mouse.y = static_cast<int>(std::lround(py));
    }

    // Paints the stroke through the points with the left button held, a
    // frame at each, and lets go.
    void Paint(const std::vector<Vec2>& points) {
        // The view drawn and the pointer read, the brush over the start.
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(Frame());
            PointAt(points.front());
        }
        g_Mouse.left = 1;
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(Frame()); // the painting pose blends in
        for (const Vec2& p : points) {
            PointAt(p);
            ASSERT_TRUE(Frame());
        }
        g_Mouse.left = 0;
        g_Mouse.prevLeft = 1;
        ASSERT_TRUE(Frame());
        g_Mouse.prevLeft = 0;
    }
};

std::vector<Vec2> CirclePath(Vec2 centre, float r) {
    std::vector<Vec2> points;
    for (int i = 0; i <= 24; ++i) {
        const float a = kTwoPiF * static_cast<float>(i) / 24.0f;
        points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return points;
}

std::vector<Vec2> LinePath(Vec2 from, Vec2 to) {
    std::vector<Vec2> points;
    for (int i = 0; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12.0f;
        points.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    return points;
}

// A five-pointed star in one stroke: every second tip of a circle, back to
// the first.
std::vector<Vec2> StarPath(Vec2 centre, float r) {
    std::vector<Vec2> tips;
    for (int i = 0; i <= 5; ++i) {
        const float a = -0.5f * kPiF + 4.0f * kPiF * static_cast<float>(i % 5) / 5.0f;
        tips.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    std::vector<Vec2> points;
    for (std::size_t i = 0; i + 1 < tips.size(); ++i)
        for (int k = 0; k < 6; ++k) {
            const float t = static_cast<float>(k) / 6.0f;
            const Vec2 a = tips[i], b = tips[i + 1];
            points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    points.push_back(tips.back());
    return points;
}

// Whether a floating text of that wording shows in the world.
// An Archimedean spiral of 3.5 turns painted from its middle outward: it
// ends on the far side of the middle from where it started, -x of it.
std::vector<Vec2> SpiralPath(Vec2 centre, float pitch) {
    std::vector<Vec2> points;
    for (int i = 0; i <= 140; ++i) {
        const float a = 7.0f * kPiF * static_cast<float>(i) / 140.0f;
        const float r = pitch * a / kTwoPiF;
        points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return points;
}

bool Shows(const CKestWorld& world, const std::string& text) {
    const auto& texts = world.FloatingTexts().Texts();
    return std::any_of(texts.begin(), texts.end(), [&](const FloatingText& t) { return t.text == text; });
}

bool HasController(const CCharacter& c, const std::string& name) {
    return std::any_of(c.Controllers().begin(), c.Controllers().end(), [&](const auto& k) { return k->name == name; });
}

} // namespace

// The circle: a blast round the circle's centre that stuns and hurts the
// elder standing in it and spares the player inside it too. The line: a
// bolt flying along it into the elder. The star: a whirlwind as wide as
// the star. Each names its shape and what it does for a moment.
TEST_F(DemoPlayTest, ThePlayersSpellsAreCastByPaintingTheirShapes) {
    CCharacter* elder = Find("elder");
    ASSERT_NE(elder, nullptr);
    QuietAllBut("elder");
    const Vec2 e = elder->GetPosition2D();

    // The welcome answered, and paint enough for a stroke in the brush (a
    // new game starts with none).
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(Update());
    ASSERT_GT(player->Brush().grasper.paintLevel, 50.0f);

    const float elderHealth = elder->GetRemainingHealth();
    Paint(CirclePath({e.x - 1.0f, e.y + 0.5f}, 2.5f));
    EXPECT_EQ(Count(kExplosionClassId), 1);
    EXPECT_TRUE(Shows(*world, "Circle: blast"));
    for (int i = 0; i < 20 && !HasController(*elder, "stun"); ++i) ASSERT_TRUE(Update());
    EXPECT_TRUE(HasController(*elder, "stun"));
    EXPECT_FALSE(HasController(*player, "stun")) << "the player's own blast spares it";
    EXPECT_LT(elder->GetRemainingHealth(), elderHealth - 10.0f);

    // The bolt starts where the line does, on the camera's side of the
    // elder, which the blast has thrown away from the player.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(Update()); // the blast over, the stun worn off
    const float before = elder->GetRemainingHealth();
    const Vec2 at = elder->GetPosition2D();
    ASSERT_GT(std::fabs(at.x - player->GetX()), 1.5f) << "the player out of the bolt's way";
    Paint(LinePath({at.x, at.y + 8.0f}, {at.x, at.y + 1.5f}));
    EXPECT_GE(Count(kProjectileClassId), 1);
    EXPECT_TRUE(Shows(*world, "Line: bolt"));
    for (int i = 0; i < 20 && elder->GetRemainingHealth() > before - 10.0f; ++i) ASSERT_TRUE(Update());
    EXPECT_LT(elder->GetRemainingHealth(), before - 10.0f) << "the bolt struck the elder";

    Paint(StarPath({player->GetX(), player->GetY() + 3.0f}, 2.5f));
    EXPECT_EQ(Count(kVortexClassId), 1);
    EXPECT_TRUE(Shows(*world, "Star: whirlwind"));
    EXPECT_FALSE(Shows(*world, "Fizzle"));
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// The particles within 2 of a ground point.
int ParticlesNear(const CKestWorld& world, Vec2 p) {
    int n = 0;
    const THandleList<CParticle>& all = world.ParticleSystem().Particles();
    for (int i = 0; i < all.Count(); ++i) n += std::hypot(all[i]->position.x - p.x, all[i]->position.y - p.y) < 2.0f;
    return n;
}

// A stroke that is no spell fizzles where it is painted: a dab of a few
// points (the fail shape) and a tight scribble each show "Fizzle" with a
// puff of dust there (the kiln's embers smoke elsewhere all the while), and
// cast nothing.
TEST_F(DemoPlayTest, AStrokeThatIsNoSpellFizzles) {
    QuietAllBut("");
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(Update()); // the welcome answered, paint in the brush
    const Vec2 at{player->GetX() + 1.5f, player->GetY() + 3.0f};
    std::vector<Vec2> scribble;
    for (int i = 0; i < 60; ++i) {
        const float a = static_cast<float>(i) * 2.4f;
        scribble.push_back({at.x + 0.9f * std::cos(a), at.y + 0.9f * std::sin(1.7f * a)});
    }
    const std::vector<std::vector<Vec2>> strokes = {{at, {at.x + 0.1f, at.y}}, scribble};
    for (const std::vector<Vec2>& stroke : strokes) {
        ASSERT_GT(player->Brush().grasper.paintLevel, 50.0f);
        const int particles = ParticlesNear(*world, at);
        Paint(stroke);
        EXPECT_TRUE(Shows(*world, "Fizzle")) << stroke.size() << " points";
        EXPECT_GT(ParticlesNear(*world, at), particles) << "a puff";
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(Update()); // the text gone again
        EXPECT_FALSE(Shows(*world, "Fizzle"));
    }
    EXPECT_EQ(Count(kExplosionClassId) + Count(kProjectileClassId) + Count(kVortexClassId), 0);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// The spiral: a push circle at its inner end shoving the rock lying there
// toward its outer end, which lies to the rock's -x.
TEST_F(DemoPlayTest, ThePaintedSpiralShovesTheRockAtItsMiddleTowardItsOuterEnd) {
    QuietAllBut("");
    CWorldObject* rock = nullptr;
    for (CWorldObstacle* o : world->Obstacles())
        if (o->DescName() == "rock" && (!rock || o->WorldObject().GetY() > rock->GetY())) rock = &o->WorldObject();
    ASSERT_NE(rock, nullptr);
    // The player steps up beside the rock, so the whole spiral is in view.
    player->SetPosition(rock->GetX() + 5.0f, rock->GetY() - 0.5f);
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(Update()); // the welcome answered, paint in the brush
    ASSERT_GT(player->Brush().grasper.paintLevel, 50.0f);

    const Vec2 from = rock->GetPosition2D();
    Paint(SpiralPath(from, 0.9f));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Update());
    // The brush trails the pointer, so the stroke's ends are not quite the
    // path's: its outer end lies within 45 degrees of -x.
    const Vec2 moved = rock->GetPosition2D() - from;
    EXPECT_LT(moved.x, -1.0f) << "toward the outer end";
    EXPECT_LT(std::fabs(moved.y), std::fabs(moved.x));
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// The harm a character takes, frame by frame: what its brush's paint loses
// (the paint soaks a blow first) and what its health loses.
struct HarmMeter {
    explicit HarmMeter(CCharacter& c) : who(c), paint(c.Brush().grasper.paintLevel), health(c.GetRemainingHealth()) {}
    void Step() {
        const float p = who.Brush().grasper.paintLevel, h = who.GetRemainingHealth();
        taken += std::max(paint - p, 0.0f) + std::max(health - h, 0.0f);
        paint = p;
        health = h;
    }
    CCharacter& who;
    float paint, health;
    float taken = 0.0f;
};

// The level's hunters sleep along the road: each starts under "do nothing"
// and sleeps on with the player beside it, until the road's script wakes it
// at its stage. Set down east of the road between the sluice and the lamp
// walk and the stones woken as the road's script wakes them, each under the
// controller its file names, within twenty seconds the boulder has rolled
// at the player as a ball and circles again, the stone has hopped up to it,
// and the player has taken harm.
TEST_F(DemoPlayTest, TheHuntersOfTheRoadSleepTillWokenAndThenGoAfterThePlayer) {
    // The marksman is not among them: the road's script sets him down at dusk.
    for (const char* name : {"roller", "jumper", "pusher", "skirmisher"}) {
        const CCharacter* c = Find(name);
        ASSERT_NE(c, nullptr) << name;
        ASSERT_EQ(c->Controllers().size(), 1u) << name;
        EXPECT_EQ(c->Controllers()[0]->name, "do nothing") << name;
    }
    for (int i = 0; i < 80; ++i) ASSERT_TRUE(Update());
    player->SetPosition(28.0f, 12.5f);
    player->SetZ(world->GroundHeight(28.0f, 12.5f));
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(Update());
    for (const char* name : {"roller", "jumper"})
        EXPECT_EQ(Find(name)->Controllers().back()->name, "do nothing") << name << " woke with the player beside it";
    cmdtest::RunForOut("char_control_jump(\"jumper\", \"jumper\"); char_control_jump(\"roller\", \"roller\"); *out = 0;");

    player->SetPosition(28.0f, 12.5f);
    player->SetZ(world->GroundHeight(28.0f, 12.5f));
    const auto apart = [&](const CCharacter* c) {
        return std::hypot(c->GetX() - player->GetX(), c->GetY() - player->GetY());
    };
    const float jumperFrom = apart(Find("jumper"));
    float jumperNearest = jumperFrom, jumperHighest = 0.0f;
    bool jumperWoke = false, rolled = false, circlesAgain = false;
    HarmMeter harm(*player);
    for (int i = 0; i < 400; ++i) { // 20 s
        ASSERT_TRUE(Update());
        harm.Step();
        // Looked up each time: a character that dies is deleted.
        if (const CCharacter* jumper = Find("jumper")) {
            const std::vector<CController*>& stack = jumper->Controllers();
            jumperWoke = jumperWoke || (!stack.empty() && stack.back()->name == "jumper");
            jumperNearest = std::min(jumperNearest, apart(jumper));
            jumperHighest =
                std::max(jumperHighest, jumper->GetZ() - world->GroundHeight(jumper->GetX(), jumper->GetY()));
        }
        if (const CCharacter* roller = Find("roller")) {
            rolled = rolled || HasController(*roller, "pinball");
            circlesAgain = circlesAgain || (rolled && roller->Controllers().back()->name == "roller");
        }
    }
    EXPECT_TRUE(jumperWoke);
    EXPECT_TRUE(rolled);
    EXPECT_TRUE(circlesAgain);
    EXPECT_GT(jumperHighest, 0.5f);
    EXPECT_LT(jumperNearest, 0.5f * jumperFrom);
    EXPECT_GT(harm.taken, 5.0f);
    g_Mouse.prevLeft = 0;
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// The skirmisher's bolts, every other character standing still: the player
// set down east of the lamp walk, near the skirmisher's post below the
// ridge, leaves it asleep; woken as the road's rockfall wakes it, bolts fly
// and the player takes their harm. (The marksman is set down by the road's
// script at dusk.)
class DemoMarksmanTest : public DemoPlayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoMarksmanTest, BoltsStrikeThePlayer) {
    ASSERT_NE(Find(GetParam()), nullptr);
    QuietAllBut(GetParam());
    player->SetPosition(33.0f, 11.0f);
    player->SetZ(world->GroundHeight(33.0f, 11.0f));
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(Update());
    EXPECT_EQ(Count(kProjectileClassId), 0) << "asleep till its stage";
    cmdtest::RunForOut(std::string("char_control_jump(\"") + GetParam() + "\", \"range faction\"); *out = 0;");
    HarmMeter harm(*player);
    bool flew = false;
    for (int i = 0; i < 400 && harm.taken < 4.0f; ++i) { // up to 20 s
        ASSERT_TRUE(Update());
        harm.Step();
        flew = flew || Count(kProjectileClassId) > 0;
    }
    EXPECT_TRUE(flew);
    EXPECT_GE(harm.taken, 4.0f) << "a bolt's harm";
    g_Mouse.prevLeft = 0;
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Marksmen, DemoMarksmanTest, ::testing::Values("skirmisher"));

// The road's sluice and lamp walk, the hunters standing still: the elder's
// gift hands the hero the bombs in slot 1, the talking skill kept in hand.
// At the sluice a stone tumbles into its gate, and while it lies there the
// dry basin west of the road stays dry and the gate shut. A blast painted
// over it throws it off, but it tumbles back into the gate, and the hints
// say it was no spiral (measured before: the blast cleared the sluice, so
// the spiral the road teaches was never needed). Shoved 1.2 clear by a
// painted spiral, the ditch is cut and the spring runs into
// the basin, the gate swings aside, the spring's spray comes to slot 2 and
// the brush is filled (with the ridge of the shrine's hollow over the
// basin's rim the spring ran in and drained away: 0.01 of water where 10
// stand now). The lamp walk lets dusk fall and lays the flare
// pouch on the road, a marksman standing in the dark; the pouch picked up
// puts the flares in hand.
TEST_F(DemoPlayTest, TheSluiceJammedAndShovedClearFillsThePondAndDuskFallsOnTheLampWalk) {
    QuietAllBut("guard");
    CCharacter* elder = Find("elder");
    ASSERT_NE(elder, nullptr);
    for (int i = 0; i < 80; ++i) ASSERT_TRUE(Update()); // the welcome answered
    ASSERT_TRUE(elder->Interact());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Update()); // both prompts answered with their first response
    const auto skillIn = [&](int slot) {
        const CSkill* skill = player->Kit().SkillAt(slot);
        return skill && skill->Desc() ? skill->Desc()->name : std::string();
    };
    EXPECT_EQ(skillIn(1), "boom");
    EXPECT_EQ(skillIn(0), "interact");
    EXPECT_EQ(player->Kit().SelectedSkill(), 0);

    const auto walkTo = [&](float y, int updates) {
        player->SetPosition(24.0f, y);
        player->SetZ(world->GroundHeight(24.0f, y));
        for (int i = 0; i < updates; ++i) ASSERT_TRUE(Update());
    };
    walkTo(19.0f, 10); // the old gate
    // Measured: 140 of water in the spring's pool, none in the basin.
    const double spring = Water(0, 12);
    EXPECT_GT(spring, 100.0) << "the spring: " << spring;
    EXPECT_EQ(Water(12, 22), 0.0) << "the dry basin";
    player->Brush().grasper.paintLevel = 0.0f;
    walkTo(15.0f, 200); // the sluice, jammed
    std::vector<CWorldObstacle*> stone, gate;
    world->FindObstaclesByType(stone, "sluice_stone");
    world->FindObstaclesByType(gate, "sluice_gate");
    ASSERT_EQ(stone.size(), 1u);
    ASSERT_EQ(gate.size(), 1u);
    const auto gateMoved = [&] {
        return std::hypot(gate[0]->WorldObject().GetX() - 27.6f, gate[0]->WorldObject().GetY() - 15.0f);
    };
    EXPECT_EQ(Water(12, 22), 0.0) << "the basin dry while the stone jams the sluice";
    EXPECT_LT(gateMoved(), 0.1f) << "the gate shut";
    EXPECT_EQ(skillIn(2), "");

    // South of the stone, out of the way of both shoves.
    player->SetPosition(24.5f, 17.5f);
    player->Brush().grasper.paintLevel = player->Brush().grasper.paintMax;
    const Vec2 jammedAt{26.6f, 14.4f};
    Paint(CirclePath({jammedAt.x, jammedAt.y - 1.4f}, 1.4f)); // north of it: the gate east of it is spared
    EXPECT_TRUE(Shows(*world, "Circle: blast"));
    bool thrown = false;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(Update());
        thrown = thrown || std::hypot(stone[0]->WorldObject().GetX() - jammedAt.x,
                                      stone[0]->WorldObject().GetY() - jammedAt.y) > 1.2f;
        if (thrown) break;
    }
    ASSERT_TRUE(thrown) << "the blast throws the stone off";
    bool toldBack = false, toldNoSpiral = false;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(Update());
        // Long hints show as two lines.
        toldBack = toldBack || (Shows(*world, "The stone rolls back into the gate:") &&
                                Shows(*world, "only a spiral shoves it clear"));
        toldNoSpiral = toldNoSpiral || (Shows(*world, "Not a spiral: wind it three times round,") &&
                                        Shows(*world, "half the window wide"));
    }
    EXPECT_TRUE(toldBack);
    EXPECT_TRUE(toldNoSpiral);
    stone.clear();
    world->FindObstaclesByType(stone, "sluice_stone");
    ASSERT_EQ(stone.size(), 1u);
    EXPECT_LT(std::hypot(stone[0]->WorldObject().GetX() - jammedAt.x, stone[0]->WorldObject().GetY() - jammedAt.y),
              0.5f)
        << "back in the gate";
    EXPECT_EQ(Water(12, 22), 0.0) << "the basin still dry";

    // The spiral the hints teach, painted from the stone outward.
    Paint(SpiralPath(jammedAt, 0.9f));
    EXPECT_TRUE(Shows(*world, "Spiral: shove"));
    for (int i = 0; i < 80; ++i) ASSERT_TRUE(Update());
    // Measured: 10 of the spring in the basin 80 updates after the sluice
    // opened, the spring as full as before.
    EXPECT_GT(Water(12, 22), 3.0) << "the spring running into the basin: " << Water(12, 22);
    EXPECT_GT(Water(0, 12), 100.0) << "the spring: " << Water(0, 12);
    EXPECT_GT(gateMoved(), 1.0f) << "the gate swung aside";
    EXPECT_EQ(skillIn(2), "doofus");
    EXPECT_FLOAT_EQ(player->Brush().grasper.paintLevel, player->Brush().grasper.paintMax) << "the brush filled";
    EXPECT_EQ(skillIn(3), "") << "no flares before the lamp walk";

    const float ambient = world->Ambient().r;
    walkTo(11.0f, 60); // the lamp walk: dusk
    EXPECT_GE(world->Clock().time, 1140.0f);
    EXPECT_LT(world->Ambient().r, ambient - 0.2f);
    EXPECT_NE(Find("shooter"), nullptr) << "the marksman in the dark";
    walkTo(9.8f, 20); // the flare pouch, picked up
    EXPECT_EQ(skillIn(3), "flare");
    EXPECT_EQ(player->Kit().SelectedSkill(), 3) << "the flares in hand";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// The saved games the build writes for the tests (tests/skill_games/ in the
// build folder, never among the players' saves): the player carries the
// boom skill in slot 1, the doofus skill in slot 2 and the flare skill in
// slot 3, one game with each selected. The game of that name read into
// game, its hero's slots checked; the hero, or null.
static CCharacter* ReadSkillGame(CKestWorld& game, const std::string& name) {
    if (!game.ReadSaveGame(BinaryPath("tests/skill_games/") + name + "/")) {
        ADD_FAILURE() << name << " was not read";
        return nullptr;
    }
    game.SetPlaying(true);
    auto* hero = dynamic_cast<CCharacter*>(game.FindCharacter("player"));
    if (!hero || hero->Kit().SlotCount() != 4) {
        ADD_FAILURE() << name << ": no hero of four slots";
        return nullptr;
    }
    const char* const slots[] = {"boom", "doofus", "flare"};
    for (int i = 1; i < 4; ++i) {
        if (!hero->Kit().SkillAt(i)) {
            ADD_FAILURE() << name << ": slot " << i << " empty";
            return nullptr;
        }
        EXPECT_EQ(hero->Kit().SkillAt(i)->Desc()->name, slots[i - 1]);
    }
    if (hero->Kit().SelectedSkill() < 1) {
        ADD_FAILURE() << name << ": no skill selected";
        return nullptr;
    }
    EXPECT_EQ(hero->Kit().SkillAt(hero->Kit().SelectedSkill())->Desc()->name, name);
    return hero;
}

class SkillGameTest : public DemoPlayTest, public ::testing::WithParamInterface<const char*> {};

// Read back, the right button held with the pointer just beyond the elder,
// as seen from the player, uses the selected skill on it: a bomb or a spray
// of shots, and the elder's health drops.
TEST_P(SkillGameTest, TheSelectedSkillHurtsTheElder) {
    CWorldUniverse restored(GetApplicationAudio());
    CKestWorld& game = restored.GetWorld();
    CCharacter* hero = ReadSkillGame(game, GetParam());
    auto* elder = dynamic_cast<CCharacter*>(game.FindCharacter("elder"));
    ASSERT_TRUE(hero && elder);

    const Vec2 e = elder->GetPosition2D(), h = hero->GetPosition2D();
    const float d = std::hypot(e.x - h.x, e.y - h.y);
    const Vec2 beyond{e.x + (e.x - h.x) / d, e.y + (e.y - h.y) / d};
    const float health = elder->GetRemainingHealth();
    {
        const TestActionWorld acting(&game);
        for (int i = 0; i < 60 && elder->GetRemainingHealth() > health - 3.0f; ++i) {
            hero->Profile().aimPoint = beyond; // the ground under the pointer
            hero->Kit().TriggerSelectedSkill(); // what the held button does each frame
            game.Update(kStep);
        }
    }
    EXPECT_LT(elder->GetRemainingHealth(), health - 3.0f);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Skills, SkillGameTest, ::testing::Values("boom", "doofus"));

// Read back with the flare selected, a right click throws a flare toward
// the pointer 4 to the hero's side: 4.5 on at 10 a second in the 0.45 s of
// its fall, then sliding on over the open grass until it grips (measured:
// 18 away), it lies lit on the level, its light among the scene's lights.
TEST_F(DemoPlayTest, TheFlareGameThrowsAFlareThatLiesLitWhereItLands) {
    CWorldUniverse restored(GetApplicationAudio());
    CKestWorld& game = restored.GetWorld();
    CCharacter* hero = ReadSkillGame(game, "flare");
    ASSERT_NE(hero, nullptr);
    const Vec2 from = hero->GetPosition2D();
    {
        const TestActionWorld acting(&game);
        hero->Profile().aimPoint = {from.x - 4.0f, from.y};
        hero->Kit().TriggerSelectedSkill(); // one frame of the right button
        for (int i = 0; i < 40; ++i) game.Update(kStep);
    }
    const TObjectList* flares = game.GetTypeList(kFlareClassId);
    ASSERT_NE(flares, nullptr);
    ASSERT_EQ(flares->Count(), 1) << "one click, one flare";
    const CFlare* flare = flares->As<CFlare>(0);
    EXPECT_FALSE(flare->InFlight());
    EXPECT_LT(flare->GetX(), from.x - 4.5f);
    EXPECT_GT(flare->GetX(), 1.0f) << "on the level";
    EXPECT_NEAR(flare->GetY(), from.y, 1.0f);
    EXPECT_EQ(flare->emitter.light.owner, &game.Scene().lightManager);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}


// The old kiln's embers show where they lie before the hero comes near
// (flames and smoke over them with the hero at the spawn), and a hero who
// stands in them is burnt but has time to step out: three seconds in them
// cost a hero with no paint 45 of 100 (measured before: nothing over them
// till the hero stood in them, and 45 a second, dead in some three).
TEST_F(DemoPlayTest, TheKilnsEmbersShowAndBurnWithoutKillingAtATouch) {
    QuietAllBut("");
    const Vec2 kiln{37.5f, 37.5f};
    int shown = 0;
    for (int i = 0; i < 80; ++i) {
        ASSERT_TRUE(Update());
        shown += ParticlesNear(*world, kiln) > 0;
    }
    EXPECT_GT(shown, 60) << "frames of 80 with the embers showing";
    const float whole = player->GetRemainingHealth();
    player->SetPosition(kiln.x, kiln.y);
    player->SetZ(world->GroundHeight(kiln.x, kiln.y));
    for (int i = 0; i < 60; ++i) {
        player->Brush().grasper.paintLevel = 0.0f;
        ASSERT_TRUE(Update());
    }
    EXPECT_FALSE(player->IsDead());
    EXPECT_NEAR(whole - player->GetRemainingHealth(), 45.0f, 15.1f) << "burnt in three seconds";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}


// The hero's death: the death sequence plays and its death script, after
// three seconds of the lament, fades it out and then loads the game's last
// save, which a new game writes as it welcomes the player: the hero stands
// again where it was then, whole, the music of play sounds again, and no
// box is shown. The lament has ended before the load, which stops every
// piece (measured before: it was still playing when the load broke it off).
TEST_F(DemoPlayTest, TheHerosDeathTakesThePlayerBackToTheLastSave) {
    QuietAllBut("");
    for (int i = 0; i < 80; ++i) ASSERT_TRUE(Update()); // the first save written, the welcome answered
    ASSERT_FALSE(TempDir::Read(SaveFolder("Tobrin") + "lump.sav").empty());
    const Vec2 start = player->GetPosition2D();
    const float whole = player->GetRemainingHealth();
    player->SetPosition(start.x + 3.0f, start.y - 3.0f);
    // A blow just past what the brush's paint and the health take.
    player->TakeDamage(player->Brush().grasper.paintLevel + whole + 1.0f, kDamagePiercing);
    ASSERT_NE(player->Vitals().deathState, 0);
    DirectSoundManager* audio = GetApplicationAudio();
    ASSERT_NE(audio, nullptr);
    const auto playing = [&](const char* music) {
        return audio->IsMusicPlaying(static_cast<std::int16_t>(cmdtest::RunForOut(std::string("*out = avar(\"") + music + "\");")));
    };
    CCharacter* back = nullptr;
    int lament = 0, lastLament = -1;
    for (int i = 0; i < 200 && !back; ++i) {
        ASSERT_TRUE(Update());
        auto* hero = dynamic_cast<CCharacter*>(world->FindCharacter("player"));
        if (hero && hero->Vitals().deathState == 0 && !hero->IsDead()) back = hero;
        // Read before the load: the loaded game makes its pieces anew, and
        // the lament's number may then name another slot.
        if (!back && playing("music_fall")) {
            ++lament;
            lastLament = i;
        }
        if (back) EXPECT_LT(lastLament, i - 5) << "the lament still sounding at the load";
    }
    EXPECT_GT(lament, 60) << "frames of the lament";
    ASSERT_NE(back, nullptr) << "the hero back"
                             << (MessageBoxJournal().empty() ? "" : ": " + MessageBoxJournal()[0].text);
    EXPECT_NEAR(back->GetX(), start.x, 0.5f);
    EXPECT_NEAR(back->GetY(), start.y, 0.5f);
    EXPECT_EQ(back->GetRemainingHealth(), whole);
    Update();
    EXPECT_TRUE(playing("music_explore")) << "the music of play again";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}
