// The demo level played, headless, as the program runs it: the player's
// spells cast with the mouse as a player paints them (the left button held
// while the pointer draws the shape on the ground), and the hunters of the
// level going after the player.
#include "modes/front_end_backdrop.h"
#include "modes/playing_game_mode.h"
#include "tests/modes/game_fixture.h"

#include "app/application.h"
#include "app/hooks.h"
#include "characters/character.h"
#include "characters/skill.h"
#include "controllers/skills/internal/flare_skill.h"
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
#include "tests/common/gl_window.h"
#include "world/class_id.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"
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

constexpr float kStep = 0.05f;
constexpr float kPi = 3.14159265f;

class DemoPlayTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ResetHookState();
        GlobalVars().Clear();
        ClearMessageBoxJournal();
        CreateGlobalLock();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(SourceDir()), 0); // the bundled data and the built demo level
        // The program's application hands the front end its backdrop when it
        // is made; an application a test made and destroyed took it back.
        SetFrontEndBackdrop(&TheApplication().backdrop);
        ResourceCatalogue.Clear();
        ASSERT_TRUE(MainDoOnce());
        ASSERT_TRUE(MainWindowStartUp());
        // The window's size, as the program's main window sets it: the
        // pointer is read through it.
        if (!ScreenLockReady()) InitScreenLock();
        SetScreenSize(800, 600);
        // The saves root in a folder of the test's own, as the game builds it
        // (curr_directory then path_save): the game is saved when it ends.
        *GetGlobalVarString("curr_directory") = "";
        *GetGlobalVarString("path_save") = saves.Path() + "saves/";
        std::filesystem::create_directories(saves.Path() + "saves/");
        // A new game, started from the main menu.
        auto* playing = StartMenuGame(kStep);
        ASSERT_NE(playing, nullptr);
        ASSERT_NE(ActionWorld, nullptr);
        world = ActionWorld;
        player = playing->Player();
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        g_Mouse = MouseState();
        MainEndModes();
        MainShutDown();
        ResourceCatalogue.Clear();
        DeleteGlobalLock();
        GlobalVars().Clear();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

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
    // A frame drawn and updated, as the program runs it: the camera's view
    // of the frame is what the pointer is read through.
    static bool Frame() { return MainDrawFrame(kStep) && MainUpdate(kStep); }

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

    CKestWorld* world = nullptr;
    CCharacter* player = nullptr;
    TempDir saves;
    char m_oldDir[4096] = {};
};

std::vector<Vec2> CirclePath(Vec2 centre, float r) {
    std::vector<Vec2> points;
    for (int i = 0; i <= 24; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 24.0f;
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
        const float a = -0.5f * kPi + 4.0f * kPi * static_cast<float>(i % 5) / 5.0f;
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
bool Shows(const CKestWorld& world, const std::string& text) {
    const auto& texts = world.FloatingTexts().Texts();
    return std::any_of(texts.begin(), texts.end(), [&](const FloatingText& t) { return t.text == text; });
}

// The living characters of that name.
std::vector<CCharacter*> Living(CKestWorld& world, const std::string& name) {
    std::vector<CCharacter*> found;
    for (CWorldCharacter* c : world.Characters()) {
        auto* character = dynamic_cast<CCharacter*>(c);
        if (character && character->Name() == name && !character->IsDead()) found.push_back(character);
    }
    return found;
}

// How many items of that name the character carries.
std::size_t Carried(CCharacter& c, const std::string& name) {
    std::vector<CItemDesc*> found;
    c.Kit().FindItemsByName(name, found);
    return found.size();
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

// An Archimedean spiral of 3.5 turns painted from its middle outward: it
// ends on the far side of the middle from where it started, -x of it.
std::vector<Vec2> SpiralPath(Vec2 centre, float pitch) {
    std::vector<Vec2> points;
    for (int i = 0; i <= 140; ++i) {
        const float a = 7.0f * kPi * static_cast<float>(i) / 140.0f;
        const float r = pitch * a / (2.0f * kPi);
        points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return points;
}

// A stroke that is no spell fizzles where it is painted: a dab of a few
// points (the fail shape) and a tight scribble each show "Fizzle" with a
// puff of dust, and cast nothing.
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
        const int particles = world->ParticleSystem().Particles().Count();
        Paint(stroke);
        EXPECT_TRUE(Shows(*world, "Fizzle")) << stroke.size() << " points";
        EXPECT_GT(world->ParticleSystem().Particles().Count(), particles) << "a puff";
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

// The level's hunters lie in wait along the road: each starts under "wait
// for faction" and sleeps on while the player stands at the spawn (four
// seconds, the welcome answered). Set down on the road between the sluice
// and the lamp walk, the player wakes the stone east of the sluice and the
// boulder east of the lamp walk, each under the controller its file names;
// within twenty seconds the boulder has rolled at the player as a ball and
// circles again, the stone has hopped up to it, and the player has taken
// harm.
TEST_F(DemoPlayTest, TheHuntersOfTheRoadWakeAsThePlayerComesAndGoAfterIt) {
    const std::pair<const char*, const char*> hunters[] = {{"roller", "roller"},   {"jumper", "jumper"},
                                                           {"shooter", "shoot"},   {"pusher", "pusher"},
                                                           {"skirmisher", "range faction"}};
    for (const auto& [name, controller] : hunters) {
        const CCharacter* c = Find(name);
        ASSERT_NE(c, nullptr) << name;
        ASSERT_EQ(c->Controllers().size(), 1u) << name;
        EXPECT_EQ(c->Controllers()[0]->name, "wait for faction") << name;
    }
    for (int i = 0; i < 80; ++i) ASSERT_TRUE(Update());
    for (const auto& [name, controller] : hunters)
        EXPECT_EQ(Find(name)->Controllers().size(), 1u) << name << " woke with the player at the spawn";

    player->SetPosition(25.5f, 13.5f);
    player->SetZ(world->GroundHeight(25.5f, 13.5f));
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
            jumperWoke = jumperWoke || (stack.size() == 2 && stack[1]->name == "jumper");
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

// The marksman's and the skirmisher's bolts, each with every other
// character standing still: the player set down on the road below the high
// pass, between the two, wakes the one left, bolts fly and the player takes
// their harm.
class DemoMarksmanTest : public DemoPlayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoMarksmanTest, BoltsStrikeThePlayer) {
    ASSERT_NE(Find(GetParam()), nullptr);
    QuietAllBut(GetParam());
    player->SetPosition(24.0f, 8.0f);
    player->SetZ(world->GroundHeight(24.0f, 8.0f));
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

INSTANTIATE_TEST_SUITE_P(Marksmen, DemoMarksmanTest, ::testing::Values("shooter", "skirmisher"));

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
    CKestWorld* const before = ActionWorld;
    ActionWorld = &game;
    for (int i = 0; i < 60 && elder->GetRemainingHealth() > health - 3.0f; ++i) {
        hero->SetAimPoint(beyond); // the ground under the pointer
        hero->Kit().TriggerSelectedSkill(); // what the held button does each frame
        game.Update(kStep);
    }
    ActionWorld = before;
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
    CKestWorld* const before = ActionWorld;
    ActionWorld = &game;
    hero->SetAimPoint({from.x - 4.0f, from.y});
    hero->Kit().TriggerSelectedSkill(); // one frame of the right button
    for (int i = 0; i < 40; ++i) game.Update(kStep);
    ActionWorld = before;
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


// The skill in the hero's slot, "" when it is empty.
static std::string SkillIn(const CCharacter& c, std::size_t slot) {
    const CSkill* skill = c.Kit().SkillAt(static_cast<int>(slot));
    return skill && skill->Desc() ? skill->Desc()->name : std::string();
}

// The road north from the village, the hunters standing still but the
// shrine's guard: the elder, asked to teach, hands the hero the boom skill;
// the gem is picked up; past the old gate the sluice swings its gate aside,
// fills the hero's brush and gives the doofus skill (coins on the way fill
// the purse), and the spring fills the pond; on the lamp walk the flare
// pouch gives the flare skill, dusk falls and a wisp of light leads north;
// at the high pass the hero, tinted, is stunned, the world sways, rocks
// fall either side of the road until four lie there and two rocklings stir
// there, waking as the hero steadies; the shrine closes the road with its
// dialogue, naming the player and how long the road took, under a letter
// box, takes the gem and stills the rocklings, and the wisp becomes a spot
// light over the shrine. Its answers take the hero home, where the elder
// praises the quick walk, start the road afresh or leave the game.
TEST_F(DemoPlayTest, TheRoadNorthLeadsFromTheEldersGiftToTheClosingAtTheShrine) {
    QuietAllBut("guard");
    CCharacter* elder = Find("elder");
    ASSERT_NE(elder, nullptr);
    for (int i = 0; i < 80; ++i) ASSERT_TRUE(Update()); // the welcome answered
    ASSERT_TRUE(elder->Interact());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Update()); // both prompts answered with their first response
    EXPECT_EQ(SkillIn(*player, 1), "boom");
    EXPECT_EQ(player->Kit().SelectedSkill(), 1);

    const auto walkTo = [&](float y, int updates, float x = 24.0f) {
        player->SetPosition(x, y);
        player->SetZ(world->GroundHeight(x, y));
        for (int i = 0; i < updates; ++i) ASSERT_TRUE(Update());
    };
    const double money = player->Attributes().Get("money").Value();
    walkTo(21.0f, 10, 24.5f); // coins across the road
    EXPECT_GE(player->Attributes().Get("money").Value(), money + 5.0);
    walkTo(20.2f, 10, 22.6f); // the gem
    EXPECT_EQ(Carried(*player, "Gem"), 1u) << "the gem picked up";
    walkTo(19.0f, 10); // the old gate
    // The pond west of the road: the spring's water stands in its pool, the
    // basin beside it dry (measured: 140 of water).
    const double spring = Water(0, 12);
    EXPECT_GT(spring, 100.0) << "the spring";
    EXPECT_EQ(Water(12, 22), 0.0) << "the dry basin";
    player->Brush().grasper.paintLevel = 0.0f;
    walkTo(15.0f, 80); // the sluice: the ditch cut, then the spring's gift
    // Measured: 10 of the spring in the basin 80 updates after the sluice
    // was reached; 56 at the closing, the spring as full as before.
    const double basin = Water(12, 22);
    EXPECT_GT(basin, 3.0) << "the spring running into the basin";
    EXPECT_EQ(SkillIn(*player, 2), "doofus");
    EXPECT_EQ(player->Kit().SelectedSkill(), 2);
    EXPECT_FLOAT_EQ(player->Brush().grasper.paintLevel, player->Brush().grasper.paintMax) << "the brush filled";
    std::vector<CWorldObstacle*> gate;
    world->FindObstaclesByType(gate, "sluice_gate");
    ASSERT_EQ(gate.size(), 1u);
    // Swung aside, east of the road.
    EXPECT_GT(std::hypot(gate[0]->WorldObject().GetX() - 27.6f, gate[0]->WorldObject().GetY() - 15.0f), 1.0f)
        << "the gate left its place";
    walkTo(12.0f, 10); // the flare pouch
    EXPECT_EQ(SkillIn(*player, 3), "flare");
    EXPECT_EQ(player->Kit().SelectedSkill(), 3);
    const float ambient = world->Ambient().r;
    walkTo(11.0f, 60); // the lamp walk: dusk
    EXPECT_GE(world->Clock().time, 1140.0f);
    EXPECT_LT(world->Ambient().r, ambient - 0.2f);
    std::vector<CLightObject*> wisp;
    FindLights("wisp", wisp);
    ASSERT_EQ(wisp.size(), 1u);
    EXPECT_LT(wisp[0]->emitter.position.y, 9.0f) << "the wisp leads north";
    EXPECT_TRUE(wisp[0]->emitter.light.isSpot) << "a pool of light under the wisp, not the whole view lit";
    // The basin's middle 1.5 deep by now (measured: 0.8 as the spring's
    // gift came, 3.0 here), and the player told.
    EXPECT_GT(world->Terrain().GetWaterDepth(15.5f, 11.5f), 1.5f);
    EXPECT_TRUE(Shows(*world, "The pond is full"));
    walkTo(6.5f, 10); // the high pass
    EXPECT_TRUE(HasController(*player, "stun"));
    // Two rocklings stir where the rocks fell, held still while the
    // camera follows the first and the hero reels; the marksmen wait.
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(Update());
    CCharacter* shooter = Find("shooter");
    ASSERT_NE(shooter, nullptr);
    std::vector<CCharacter*> rocklings = Living(*world, "rockling");
    ASSERT_EQ(rocklings.size(), 2u);
    for (CCharacter* rockling : rocklings) EXPECT_FALSE(rockling->Active());
    EXPECT_NE(rocklings[0]->GetX() < 24.0f, rocklings[1]->GetX() < 24.0f) << "one either side of the road";
    EXPECT_EQ(world->Camera().followName, "rockling");
    EXPECT_TRUE(HasController(*shooter, "do nothing"));
    EXPECT_NE(world->ScreenEffects().FindEffect("sway"), nullptr);
    EXPECT_EQ(player->ColourOverride(), 1) << "the stunned hero tinted";
    walkTo(6.5f, 65);
    EXPECT_FALSE(HasController(*player, "stun")) << "the hero steady again";
    for (CCharacter* rockling : Living(*world, "rockling")) EXPECT_TRUE(rockling->Active()) << "the rocklings awake";
    EXPECT_EQ(world->Camera().followName, "player");
    EXPECT_FALSE(HasController(*shooter, "do nothing")) << "the marksmen hunt again";
    EXPECT_EQ(world->ScreenEffects().FindEffect("sway"), nullptr) << "the sway over";
    EXPECT_EQ(player->ColourOverride(), 0);
    EXPECT_EQ(world->Camera().lookMode, CCameraController::kLookFollow);
    std::vector<CWorldObstacle*> rocks;
    world->FindObstaclesByType(rocks, "fallen_rock");
    ASSERT_EQ(rocks.size(), 4u);
    for (CWorldObstacle* rock : rocks) {
        const float x = rock->WorldObject().GetX();
        EXPECT_TRUE(x < 22.0f || x > 26.0f) << "fallen off the road: " << x;
    }
    player->SetPosition(24.0f, 3.0f); // the shrine
    bool closed = false;
    for (int i = 0; i < 20 && !closed; ++i) {
        ASSERT_TRUE(MainUpdate(kStep));
        closed = world->DialogueHolds() &&
                 world->Dialogue().TextBox().text.find("sleeps safe tonight") != std::string::npos;
    }
    EXPECT_TRUE(closed) << "the closing dialogue";
    EXPECT_GT(Water(12, 22), basin + 10.0) << "the pond filled";
    EXPECT_GT(Water(0, 12), 100.0) << "the spring still full";
    // The farewell names the player by its game's name, takes the gem the
    // hero found and stills the rocklings; the shrine's guard goes to his
    // post once the world goes on.
    const std::string farewell = world->Dialogue().TextBox().text;
    EXPECT_NE(farewell.find("The road took you "), std::string::npos);
    EXPECT_NE(farewell.find("sleeps safe tonight, " + player->CName() + "."), std::string::npos) << farewell;
    EXPECT_NE(farewell.find("You lay the gem"), std::string::npos) << farewell;
    EXPECT_EQ(Carried(*player, "Gem"), 0u) << "the gem laid on the shrine";
    EXPECT_NE(farewell.find("rocklings of the pass fall still"), std::string::npos) << farewell;
    EXPECT_TRUE(Living(*world, "rockling").empty());
    const CScreenFX* bars = world->ScreenEffects().FindEffect("bars");
    ASSERT_NE(bars, nullptr) << "under a letter box";
    EXPECT_EQ(bars->strength, 1.0f) << "shown at once: the dialogue holds the fades";
    wisp.clear();
    FindLights("wisp", wisp);
    ASSERT_EQ(wisp.size(), 1u);
    EXPECT_TRUE(wisp[0]->emitter.light.castsShadows) << "the wisp shines over the shrine";
    EXPECT_NEAR(wisp[0]->emitter.position.y, 2.8f, 0.01f);

    // Its second answer takes the hero home to the village, standing on the
    // ground there.
    const CKestEvent closing = world->Dialogue().Event();
    ASSERT_EQ(closing.Shown().responses.size(), 4u);
    world->Dialogue().selectedResponse = 1;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Update());
    ASSERT_FALSE(world->DialogueHolds());
    player = Find("player");
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->GetX(), 24.0f, 0.5f);
    EXPECT_NEAR(player->GetY(), 25.5f, 0.5f);
    EXPECT_NEAR(player->GetZ(), world->GroundHeight(player->GetX(), player->GetY()), 0.3f) << "on the ground";
    CCharacter* guard = Find("guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(HasController(*guard, "script")) << "the guard sent to his post";
    // The elder asks after the road and reads its time back from the
    // farewell's text: a quick walk is praised.
    ASSERT_TRUE(elder->Interact());
    ASSERT_TRUE(Update());
    ASSERT_TRUE(world->DialogueHolds());
    EXPECT_NE(world->Dialogue().TextBox().text.find("Back from the shrine"), std::string::npos);
    ASSERT_EQ(world->Dialogue().Event().Shown().responses.size(), 2u) << "nothing more to learn";
    ASSERT_TRUE(Update()); // the first answer: the road walked
    EXPECT_NE(world->Dialogue().TextBox().text.find("seconds from my door. Swift feet!"), std::string::npos)
        << world->Dialogue().TextBox().text;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Update());
    // Its third answer starts the road afresh: the level read anew with the
    // gem on the road again, the hero at the village keeping its skills,
    // and the welcome again.
    CKestEvent again = closing;
    ASSERT_TRUE(again.ChooseResponse(2));
    bool welcomed = false;
    for (int i = 0; i < 100 && !welcomed; ++i) {
        ASSERT_TRUE(Update());
        welcomed = world->DialogueHolds() && world->Dialogue().TextBox().text.find("The village lies quiet") != std::string::npos;
    }
    EXPECT_TRUE(welcomed) << "the welcome of a new road";
    player = Find("player");
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->GetX(), 24.0f, 0.5f);
    EXPECT_NEAR(player->GetY(), 24.0f, 0.5f);
    EXPECT_EQ(SkillIn(*player, 3), "flare") << "the hero keeps its skills";
    EXPECT_EQ(Count(kPhysicalItemClassId), 1) << "the gem lies on the road again";
    // The farewell's last answer leaves the game for the menus.
    CKestEvent leave = closing;
    ASSERT_TRUE(leave.ChooseResponse(3));
    ASSERT_TRUE(MainUpdate(kStep));
    ASSERT_TRUE(MainUpdate(kStep));
    EXPECT_EQ(dynamic_cast<CPlayingGameMode*>(TheApplication().Top()), nullptr) << "the game left";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// The hero's death: the death sequence plays and its death script, after
// three seconds of the lament, loads the game's last save, which a new game
// writes as it welcomes the player: the hero stands again where it was
// then, whole, and no box is shown.
TEST_F(DemoPlayTest, TheHerosDeathTakesThePlayerBackToTheLastSave) {
    QuietAllBut("");
    for (int i = 0; i < 80; ++i) ASSERT_TRUE(Update()); // the first save written, the welcome answered
    ASSERT_FALSE(TempDir::Read(saves.Path() + "saves/Tobrin/lump.sav").empty());
    const Vec2 start = player->GetPosition2D();
    const float whole = player->GetRemainingHealth();
    player->SetPosition(start.x + 3.0f, start.y - 3.0f);
    // A blow just past what the brush's paint and the health take.
    player->TakeDamage(player->Brush().grasper.paintLevel + whole + 1.0f, kDamagePiercing);
    ASSERT_NE(player->Vitals().deathState, 0);
    CCharacter* back = nullptr;
    for (int i = 0; i < 200 && !back; ++i) {
        ASSERT_TRUE(Update());
        auto* hero = dynamic_cast<CCharacter*>(world->FindCharacter("player"));
        if (hero && hero->Vitals().deathState == 0 && !hero->IsDead()) back = hero;
    }
    ASSERT_NE(back, nullptr) << "the hero back"
                             << (MessageBoxJournal().empty() ? "" : ": " + MessageBoxJournal()[0].text);
    EXPECT_NEAR(back->GetX(), start.x, 0.5f);
    EXPECT_NEAR(back->GetY(), start.y, 0.5f);
    EXPECT_EQ(back->GetRemainingHealth(), whole);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}
