// The intro's scene through the real world and scene draw: the player's
// figure and the crate on the painted ground of a new level, lit, with the
// figure's shadow and the outlines that the option switches turn on and off.
#include "tools/intro_level/intro_scene.h"

#include "objects/effects/explosion.h"
#include "objects/lights/light_object.h"
#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_desc.h"
#include "objects/regions/region.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "physics/world_object.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"
#include "script/global_var.h"
#include "script/script_instance.h"
#include "script/script_runtime.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "terrain/land_type.h"
#include "tests/common/action_world.h"
#include "tests/common/temp_dir.h"
#include "tests/scene/scene_fixtures.h"
#include "world/floating_text.h"
#include "world/level_descriptions.h"
#include "tests/common/source_dir.h"
#include "world/world_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kSwitches[] = {"gfx_outlines", "gfx_shadows", "gfx_highlights"};
constexpr std::pair<const char*, const char*> kFolders[] = {
    {"path_model", "Data/models/"}, {"path_particle", "Data/particles/"}, {"path_texture", "Data/textures/"},
    {"path_land_type", "Data/land_types/"}, {"path_obstacle", "Data/obstacles/"}, {"path_event", "Data/events/"},
    {"path_character", "Data/characters/"}, {"path_region", "Data/regions/"}, {"path_level", "Data/levels/"},
    {"path_sound", "Data/sounds/"}};

float Apart(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return std::sqrt(d.Dot(d));
}

class IntroSceneTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        readback::ResetScreen();
        ClearMessageBoxJournal();
        // The ground's splats are scattered at random: every test paints the
        // same ground, whichever ran before it.
        KestSeedRandom(1);
        // Gravity pulls down, as the frame sets it from the bundled globals.
        m_oldGravity = g_PhysicsGravity;
        g_PhysicsGravity = -9.81f;
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(SourceDir()), 0); // the bundled models and textures
        for (const auto& [name, folder] : kFolders) {
            AddGlobalVar(name, GVT_STRING, false);
            *GetGlobalVarString(name) = folder;
        }
        for (const char* name : kSwitches) AddGlobalVar(name, GVT_INT, false);
        // Written by the world's collision step; the program makes them at start-up.
        for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
        AddGlobalVar("spell_add_point_dist", GVT_FLOAT, false);
        *static_cast<float*>(GetGlobalVar("spell_add_point_dist", GVT_FLOAT)) = 0.5f;
        // Read by every new character, as the player is.
        AddGlobalVar("ch_int_detect_range", GVT_FLOAT, false);
        AddGlobalVar("gfx_terrain_detail", GVT_INT, false);
        *static_cast<int*>(GetGlobalVar("gfx_terrain_detail", GVT_INT)) = 4;
        ModelLibrary::Clear();
        // The intro's level is checked against the bundled data.
        g_ResourceCatalogue.Clear();
        // The ground of a new level, as the intro loads it.
        ClearLandTypes();
        LoadLandTypeIfNeeded("grass");
        LoadLandType();
    }
    void TearDown() override {
        ObstacleDescRegistry::Clear(); // the level's
        g_ResourceCatalogue.Clear();
        ModelLibrary::Clear();
        ClearLandTypes();
        for (const auto& [name, folder] : kFolders) GlobalVars().Remove(name);
        GlobalVars().Remove("gfx_terrain_detail");
        GlobalVars().Remove("ch_int_detect_range");
        for (const char* name : kSwitches) GlobalVars().Remove(name);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(chdir(m_oldDir), 0);
        g_PhysicsGravity = m_oldGravity;
    }

    // One frame with the switches as given; the scene does not move (dt 0).
    readback::Image Frame(CIntroScene& scene, int outlines, int shadows) {
        *static_cast<int*>(GetGlobalVar("gfx_outlines", GVT_INT)) = outlines;
        *static_cast<int*>(GetGlobalVar("gfx_shadows", GVT_INT)) = shadows;
        *static_cast<int*>(GetGlobalVar("gfx_highlights", GVT_INT)) = 1;
        scene.Update(0.0f);
        scenefx::ResetGameState();
        scene.Draw();
        return readback::Screen(0, 0, 800, 600);
    }

    char m_oldDir[4096] = {};
    float m_oldGravity = 0.0f;
};

// Pixels where b is darker than a by more than `by` in green.
int Darker(const readback::Image& a, const readback::Image& b, int by) {
    int n = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) n += b.At(x, y)[1] + by < a.At(x, y)[1];
    return n;
}

} // namespace

TEST_F(IntroSceneTest, FigureAndCrateStandLitShadowedAndOutlined) {
    CIntroScene scene;
    ASSERT_TRUE(scene.Start());
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
    ASSERT_NE(scene.Player(), nullptr);
    ASSERT_NE(scene.Player()->Model().desc, nullptr);
    ASSERT_NE(scene.Crate().desc, nullptr);
    EXPECT_TRUE(scene.Light().castsShadows);
    scene.Update(0.3f); // the figure walks a little

    const readback::Image all = Frame(scene, 1, 1);
    const readback::Image noShadows = Frame(scene, 1, 0);
    const readback::Image noOutlines = Frame(scene, 0, 1);
    EXPECT_TRUE(scene.World().Scene().highlightsEnabled);

    // The shadows darken the ground where the figure and crate keep the
    // light off; the outlines darken the models' rims.
    EXPECT_GT(Darker(noShadows, all, 25), 2000);
    EXPECT_EQ(Darker(all, noShadows, 25), 0);
    EXPECT_GT(Darker(noOutlines, all, 25), 2000);
    // The lit ground is green, brighter than the ambient term alone leaves it.
    int litGround = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const readback::RGBA p = all.At(x, y);
            litGround += p[1] > 90 && p[1] > p[0] + 8 && p[1] > p[2] + 25;
        }
    EXPECT_GT(litGround, 20000);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

TEST_F(IntroSceneTest, ParticlesAndTheFigureLightShowTheEffects) {
    CIntroScene scene;
    ASSERT_TRUE(scene.Start());
    CKestWorld& world = scene.World();
    auto names = [&world] {
        std::set<std::string> out;
        for (const CParticleDesc* d : world.ParticleSystem().Descriptions()) out.insert(d->name);
        return out;
    };
    ASSERT_NE(scene.Player(), nullptr);
    const CCharacter& player = *scene.Player();
    const CPaintBrush& brush = player.Brush();
    auto lightOn = [&world, &player] {
        for (const CLight* l : world.Scene().lightManager)
            if (l == &player.Emitter().light) return true;
        return false;
    };
    for (int frame = 0; frame < 20; ++frame) scene.Update(0.05f);
    // Walking: dust at the feet and the crate's glint; the figure gives no
    // light, its level resting at half the maximum.
    EXPECT_EQ(names(), (std::set<std::string>{"dust_grass", "sparkle_01"}));
    const int live = world.ParticleSystem().Particles().Count();
    EXPECT_GT(live, 3);
    EXPECT_EQ(world.Scene().Blended().size(), static_cast<std::size_t>(live));
    EXPECT_FALSE(lightOn());
    EXPECT_FLOAT_EQ(player.Emitter().level, 50.0f);

    // Casting from 5 s on: wisps rise and the light swells to its level.
    for (int frame = 0; frame < 120; ++frame) scene.Update(0.05f);
    EXPECT_TRUE(names().count("whisp_01"));
    EXPECT_FLOAT_EQ(player.Emitter().level, 65.0f);
    // The brush paints while the figure casts: a stroke in the world's list,
    // steam from the grasper, and paint spent.
    EXPECT_EQ(brush.CurrentPoseName(), "painting");
    EXPECT_GT(brush.stroke.points.size(), 3u);
    EXPECT_EQ(brush.stroke.owner, &world.Strokes());
    EXPECT_TRUE(names().count("steam_01"));
    EXPECT_LT(brush.grasper.paintLevel, brush.grasper.paintMax);
    EXPECT_NE(brush.grasper.desc, nullptr);
    EXPECT_TRUE(lightOn());

    // The particles are seen: the frame changes when they leave the renderer.
    const readback::Image with = Frame(scene, 1, 1);
    for (CParticle* p : world.ParticleSystem().Particles()) world.Scene().RemoveBlended(p);
    const readback::Image without = Frame(scene, 1, 1);
    int changed = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) changed += with.At(x, y) != without.At(x, y);
    EXPECT_GT(changed, 300);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

// The intro's world is read from its bundled level: the crate is an
// obstacle of the level, its body in the world's collision world, and a
// boulder stands in front of the figure. Without the level the intro says
// so and goes on in a new level without obstacles, drawing the crate's
// model itself.
TEST_F(IntroSceneTest, TheCrateAndABoulderComeFromTheIntroLevel) {
    {
        *GetGlobalVarString("path_level") = "Data/nowhere/";
        CIntroScene bare;
        EXPECT_TRUE(bare.Start());
        EXPECT_TRUE(bare.World().Obstacles().empty());
        EXPECT_EQ(bare.CrateObstacle(), nullptr);
        EXPECT_NE(bare.Crate().desc, nullptr);
        ASSERT_EQ(MessageBoxJournal().size(), 1u);
        EXPECT_EQ(MessageBoxJournal()[0].caption, "Level Loading Errror!");
        EXPECT_EQ(MessageBoxJournal()[0].text, "Failed Loading Starting Level: intro");
        *GetGlobalVarString("path_level") = "Data/levels/";
        ClearMessageBoxJournal();
    }
    CIntroScene scene;
    ASSERT_TRUE(scene.Start());
    EXPECT_EQ(scene.World().LevelName(), "intro");
    const std::vector<CWorldObstacle*>& obstacles = scene.World().Obstacles();
    ASSERT_EQ(obstacles.size(), 2u);
    EXPECT_EQ(obstacles[0]->DescName(), "crate");
    EXPECT_EQ(obstacles[1]->DescName(), "rock");
    EXPECT_EQ(scene.CrateObstacle(), obstacles[0]);
    const CWorldObject& body = obstacles[0]->WorldObject();
    ASSERT_NE(body.shape, nullptr);
    EXPECT_EQ(body.shape->world, &scene.World().CollisionWorld());
    // The obstacle draws the crate's model where its body stands.
    CRenderable& drawn = *obstacles[0]->BodyParts().renderable;
    EXPECT_EQ(drawn.Owner(), &scene.World().Scene());
    EXPECT_EQ(&scene.Crate(), &dynamic_cast<CObstacle*>(obstacles[0])->model);
    EXPECT_NEAR(drawn.WorldMatrix()[12], body.GetX(), 1e-4f);
    EXPECT_NEAR(drawn.WorldMatrix()[13], body.GetY(), 1e-4f);
    // The level's own ambient light.
    EXPECT_EQ(scene.World().TimeOfDayWeight(), 0.5f);
    EXPECT_EQ(scene.World().Ambient().b, 0.42f);
    scene.Update(0.05f); // the world steps the crate's body
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

// The bundled level is what the intro's level builder writes, and it reads
// back and writes again to the same bytes.
TEST_F(IntroSceneTest, TheBundledLevelIsWhatTheBuilderWrites) {
    const std::string shipped = TempDir::Read("Data/levels/intro.lvl");
    ASSERT_FALSE(shipped.empty());
    LoadRequiredDescriptions(CIntroScene::Descriptions());
    TempDir dir;
    CKestWorld built;
    CIntroScene::BuildLevel(built);
    ASSERT_TRUE(built.WriteLevel(dir.Path()));
    EXPECT_EQ(TempDir::Read(dir.File("intro.lvl")), shipped) << "run tools/make_levels.sh";
    CKestWorld read;
    ASSERT_TRUE(read.ReadLevel("intro", ""));
    ASSERT_TRUE(read.WriteLevel(dir.Path()));
    EXPECT_EQ(TempDir::Read(dir.File("intro.lvl")), shipped);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

// The level script's lamp: light_make makes "intro_lamp" in the action
// world, and its warm pool brightens a patch of ground on the figure's side.
TEST_F(IntroSceneTest, TheLampScriptLightsAWarmPoolOfGround) {
    CIntroScene scene;
    ASSERT_TRUE(scene.Start());
    const readback::Image dark = Frame(scene, 0, 1);
    const TestActionWorld acting(&scene.World());
    CScriptInstance script;
    std::istringstream text(scene.LampScript());
    script.Run(text);
    std::vector<CLightObject*> lamps;
    FindLights("intro_lamp", lamps);
    ASSERT_EQ(lamps.size(), 1u);
    const readback::Image lit = Frame(scene, 0, 1);
    int warmer = 0, left = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const bool brighter = lit.At(x, y)[0] > dark.At(x, y)[0] + 40;
            warmer += brighter;
            left += brighter && x < 400;
        }
    EXPECT_GT(warmer, 4000); // about 7,000
    EXPECT_LT(left, warmer / 10); // the camera mirrors x: the lamp stands right
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

TEST_F(IntroSceneTest, TheEveningLightFollowsTheWorldsClock) {
    CIntroScene scene;
    ASSERT_TRUE(scene.Start());
    CKestWorld& world = scene.World();
    const auto expectLight = [&world](const std::string& where) {
        const ColorRGBA want = TimeOfDayAmbient(world.Ambient(), world.TimeOfDayWeight(), world.Clock().time);
        const ColorRGBA got = world.Scene().lightManager.GetAmbient();
        EXPECT_NEAR(got.r, want.r, 1e-5f) << where;
        EXPECT_NEAR(got.g, want.g, 1e-5f) << where;
        EXPECT_NEAR(got.b, want.b, 1e-5f) << where;
    };
    // 7 p.m., half the light the level's own bluish grey.
    EXPECT_EQ(world.Clock().time, 19.0f * 60.0f);
    EXPECT_EQ(world.TimeOfDayWeight(), 0.5f);
    EXPECT_EQ(CurrentWorldClock(), &world.Clock());
    expectLight("at the start");
    // Night comes on: a script sets the clock, the next frame's light follows.
    world.Clock().time = 21.0f * 60.0f;
    scene.Update(0.05f);
    expectLight("at nine");
    const ColorRGBA night = world.Scene().lightManager.GetAmbient();
    EXPECT_GT(night.b, night.r + 0.1f);
}

// The ground holds the crate's obstacle; tossed up at 3 s it rises, falls
// back hard enough to throw up the grass's dust around it, and rests on the
// ground again, its model following it.
TEST_F(IntroSceneTest, TheCrateIsTossedAndLandsWithDust) {
    ObstacleDescRegistry::Request("crate");
    ObstacleDescRegistry::LoadRequested();
    TestActionWorld acting;
    {
        CIntroScene scene;
        ASSERT_TRUE(scene.Start());
        acting.Set(&scene.World()); // the scene's world clears it as it goes
        ASSERT_NE(scene.CrateObstacle(), nullptr);
        const CWorldObject& crate = scene.CrateObstacle()->WorldObject();
        const float ground = scene.World().GroundHeight(crate.GetX(), crate.GetY());
        auto dustAtCrate = [&] {
            int n = 0;
            for (CParticle* p : scene.World().ParticleSystem().Particles())
                n += p->Description() && p->Description()->name == "dust_grass" &&
                     std::hypot(p->position.x - crate.GetX(), p->position.y - crate.GetY()) < 1.0f;
            return n;
        };
        float highest = 0.0f;
        int mostDust = 0;
        for (int frame = 1; frame <= 120; ++frame) {
            scene.Update(0.05f);
            const float t = 0.05f * static_cast<float>(frame);
            if (t < CIntroScene::kFirstToss - 0.01f) {
                ASSERT_FLOAT_EQ(crate.GetZ(), ground) << "resting at " << t;
                ASSERT_EQ(dustAtCrate(), 0);
            }
            highest = std::max(highest, crate.GetZ() - ground);
            mostDust = std::max(mostDust, dustAtCrate());
            CRenderable& drawn = *scene.CrateObstacle()->BodyParts().renderable;
            EXPECT_FLOAT_EQ(drawn.WorldMatrix()[14], crate.GetZ());
        }
        EXPECT_GT(highest, 1.5f); // 6² / (2 × 9.81) = 1.83
        EXPECT_EQ(mostDust, 4);   // 4 × (int)sqrt(6 / 4)
        EXPECT_FLOAT_EQ(crate.GetZ(), ground) << "at rest again";
        EXPECT_FALSE(crate.Body()->airborne);
    }
    EXPECT_EQ(g_ActionWorld, nullptr);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
    ObstacleDescRegistry::Clear();
}

// The loop the figure paints while casting is recognised as a circle when
// the cast ends: its spell spreads one ring of violet light from the loop's
// middle, once. The whole intro scene under Xvfb.
TEST_F(IntroSceneTest, TheLoopThePlayerPaintsCastsTheCircleSpellsExplosionOnRelease) {
    CIntroScene scene;
    ASSERT_TRUE(scene.Start());
    auto glows = [&scene](Vec2* middle) {
        int n = 0;
        Vec2 sum;
        for (CParticle* p : scene.World().ParticleSystem().Particles())
            if (p->Description() && p->Description()->name == "spell_glow") {
                ++n;
                sum.Add({p->position.x, p->position.y});
            }
        if (middle && n > 0) *middle = sum.Scaled(1.0f / static_cast<float>(n));
        return n;
    };
    // The cast runs from 5 s to 10 s; the stroke is let go as it ends.
    TestActionWorld acting;
    std::size_t painted = 0;
    for (int frame = 1; frame <= 199; ++frame) {
        // The spell acts on the action world; the scene's own scripts (its
        // ground paint, any greeting) stay out of it until the cast is on.
        if (frame == 120) acting.Set(&scene.World());
        scene.Update(0.05f);
        ASSERT_EQ(glows(nullptr), 0) << "frame " << frame;
        painted = std::max(painted, scene.Player()->Brush().stroke.points.size());
    }
    EXPECT_GE(painted, 15u);
    // The circle spell sets off an explosion where the loop was drawn: it
    // grows, throws fire and goes.
    int blasts = 0;
    int fires = 0;
    for (int frame = 200; frame <= 230; ++frame) {
        scene.Update(0.05f);
        blasts = std::max(blasts, scene.World().GetTypeList(kExplosionClassId)->Count());
        for (CParticle* p : scene.World().ParticleSystem().Particles())
            fires += p->Description() && p->Description()->name == "fire_01";
    }
    EXPECT_EQ(blasts, 1);
    EXPECT_GT(fires, 0);
    EXPECT_EQ(scene.World().GetTypeList(kExplosionClassId)->Count(), 0);
    EXPECT_TRUE(scene.Player()->Brush().stroke.points.empty());
    acting.Set(nullptr);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

// The figure is the world's character "player", made from the bundled
// character file and drawn by the world's scene renderer; the ground holds it
// as it holds every character: dropped from above it falls back and stands
// on the ground again.
TEST_F(IntroSceneTest, TheFigureIsTheWorldsPlayerStandingOnTheGround) {
    {
        CIntroScene scene;
        ASSERT_TRUE(scene.Start());
        CKestWorld& world = scene.World();
        CCharacter* player = scene.Player();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(world.FindCharacter("player"), player);
        EXPECT_TRUE(player->IsPlayer());
        EXPECT_EQ(player->RenderPart().Owner(), &world.Scene());
        // What its file player.npc gives it.
        EXPECT_EQ(player->Profile().npcName, "player");
        ASSERT_NE(player->Model().desc, nullptr);
        EXPECT_EQ(player->Model().desc->name, "hero");
        ASSERT_NE(player->Brush().grasper.desc, nullptr);
        EXPECT_EQ(player->Brush().grasper.desc->name, "grasper");
        EXPECT_EQ(player->Brush().grasper.Owner(), &world.Scene());
        EXPECT_FLOAT_EQ(player->CircleShape()->radius, 0.35f);
        EXPECT_FLOAT_EQ(player->Body()->mass, 70.0f);
        EXPECT_EQ(player->categoryFlags, kCharacterCategory);
        EXPECT_EQ(player->Vitals().deathMode, 1);
        EXPECT_DOUBLE_EQ(player->Attributes().Get("health").Value(), 100.0);
        EXPECT_EQ(player->Attributes().LevelInfo().size(), 7u);
        EXPECT_GT(player->shape->height, 1.0f); // as tall as the figure
        ASSERT_NE(player->shape, nullptr);
        EXPECT_EQ(player->shape->world, &world.CollisionWorld());
        const float ground = world.GroundHeight(player->GetX(), player->GetY());
        EXPECT_FLOAT_EQ(player->GetZ(), ground);

        player->SetZ(ground + 1.5f);
        player->Body()->airborne = true;
        float highest = 0.0f;
        for (int frame = 0; frame < 30; ++frame) {
            scene.Update(0.05f);
            highest = std::max(highest, player->GetZ() - ground);
        }
        EXPECT_GT(highest, 1.0f);
        EXPECT_NEAR(player->GetZ(), world.GroundHeight(player->GetX(), player->GetY()), 1e-4f);
        EXPECT_FALSE(player->Body()->airborne);
        // Its file's first behaviour tops its control stack.
        ASSERT_EQ(player->Controllers().size(), 1u);
        EXPECT_EQ(player->Controllers()[0]->name, "human");
    }
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

// At 1.5 s the player takes its blow: the brush's paint soaks it up, and the
// number rises from the middle of the figure, half red half green.
TEST_F(IntroSceneTest, ThePlayersBlowShowsItsNumberAndSpendsPaint) {
    CIntroScene scene;
    ASSERT_TRUE(scene.Start());
    CCharacter& player = *scene.Player();
    const std::vector<FloatingText>& texts = scene.World().FloatingTexts().Texts();
    for (int frame = 0; frame < 29; ++frame) scene.Update(0.05f);
    EXPECT_TRUE(texts.empty());
    for (int frame = 0; frame < 2; ++frame) scene.Update(0.05f); // 1.5 s, give or take rounding
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "-50");
    EXPECT_NEAR(texts[0].colour.r, 0.5f, 1e-5f);
    EXPECT_NEAR(texts[0].colour.g, 0.5f, 1e-5f);
    // Placed at the middle of the figure's height, risen a frame or two since.
    EXPECT_NEAR(texts[0].position.z, player.GetZ() + 0.5f * player.shape->height + 0.15f, 0.06f);
    EXPECT_FLOAT_EQ(player.Vitals().hurtTotal, 0.0f);
    EXPECT_FLOAT_EQ(player.Brush().grasper.paintLevel, player.Brush().grasper.paintMax - 50.0f);
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

// The level's regions stand once the scene's world is the action world: the
// player, standing in the gate, is greeted once however long it stays (the
// action counts in "intro_greetings" and floats its welcome once), and the
// lamp's solid foot tells what it is when examined.
TEST_F(IntroSceneTest, TheGateGreetsThePlayerOnceAndTheLampCanBeExamined) {
    CIntroScene scene;
    ASSERT_TRUE(scene.Start());
    CKestWorld& world = scene.World();
    scene.Update(0.05f);
    EXPECT_EQ(world.GetTypeList(kRegionClassId)->Count(), 0) << "not yet the action world";
    TheScriptRuntime().avars.Remove("intro_greetings");
    TestActionWorld acting(&world);
    const auto welcomes = [&world] {
        int n = 0;
        for (const FloatingText& t : world.FloatingTexts().Texts()) n += t.text == "Welcome, traveller";
        return n;
    };
    for (int frame = 0; frame < 60; ++frame) {
        scene.Update(0.05f);
        EXPECT_EQ(welcomes(), 1) << "frame " << frame;
    }
    EXPECT_EQ(TheScriptRuntime().avars.GetNumber("intro_greetings"), 1.0);
    const TObjectList* regions = world.GetTypeList(kRegionClassId);
    ASSERT_EQ(regions->Count(), 2);
    auto* gate = regions->As<CRegion>(0);
    auto* lamp = regions->As<CRegion>(1);
    EXPECT_EQ(gate->fileName, "intro_gate");
    EXPECT_FALSE(gate->Body());
    EXPECT_TRUE(gate->ContainsPoint(scene.Player()->GetX(), scene.Player()->GetY()));
    EXPECT_EQ(lamp->fileName, "lamp");
    EXPECT_TRUE(lamp->Body());
    EXPECT_TRUE(lamp->Interact());
    EXPECT_EQ(world.FloatingTexts().Texts().back().text, "An old lamp, still warm");
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
    acting.Set(nullptr);
    TheScriptRuntime().avars.Remove("intro_greetings");
}

// Every toss strikes the crate: the hit knocks dust off its struck side and
// shows on its model; the third strike breaks it into a burst of dust, and a
// fresh crate stands in its place at the next toss. The greeting's dialogue
// is answered as soon as it shows, so it holds no part of the timeline.
TEST_F(IntroSceneTest, TheCrateIsStruckAtEveryTossBreaksAndIsReplaced) {
    ObstacleDescRegistry::Request("crate");
    ObstacleDescRegistry::LoadRequested();
    {
        CIntroScene scene;
        ASSERT_TRUE(scene.Start());
        const TestActionWorld acting(&scene.World()); // the player's spells act on it
        auto* first = dynamic_cast<CObstacle*>(scene.CrateObstacle());
        ASSERT_NE(first, nullptr);
        const float life = first->life;
        auto dust = [&] {
            int n = 0;
            for (CParticle* p : scene.World().ParticleSystem().Particles())
                n += p->Description() && p->Description()->name == "dust_01";
            return n;
        };
        int frame = 0;
        // A model animates only while it is drawn: the crate is marked
        // drawn at every frame, as the program's draw of the scene marks it.
        auto runTo = [&](float seconds, bool drawn = false) {
            for (; 0.05f * static_cast<float>(frame) < seconds - 0.001f; ++frame) {
                if (drawn && scene.CrateObstacle() == first) first->model.animateFrames = 2;
                scene.Update(0.05f);
                if (scene.World().DialogueHolds()) scene.World().EndEvent();
            }
        };
        // The whole crate as drawn before the strike: the model's first frame.
        const CModelDesc* desc = first->model.desc;
        ASSERT_NE(desc, nullptr);
        ASSERT_EQ(desc->frames.size(), 2u);
        const std::vector<Vec3>& whole = desc->frames[0].vertexList.positions;
        const std::vector<Vec3>& battered = desc->frames[1].vertexList.positions;
        runTo(CIntroScene::kFirstToss - 0.1f);
        runTo(CIntroScene::kFirstToss - 0.05f, true);
        ASSERT_EQ(first->model.vertices.positions.size(), whole.size());
        const float scale = first->model.scale;
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_LT(Apart(first->model.vertices.positions[i], whole[i] * scale), 1e-5f) << "vertex " << i;
        runTo(CIntroScene::kFirstToss + 0.1f, true);
        EXPECT_FLOAT_EQ(first->life, life - CIntroScene::kStrike);
        // Once it rests again, the strike shows on its model: every vertex
        // has gone the damage's share (30 of 80) of the way to the battered
        // frame, which sags the top and bulges the struck side.
        runTo(CIntroScene::kFirstToss + 3.0f, true);
        ASSERT_FALSE(first->WorldObject().Body()->airborne);
        const float share = CIntroScene::kStrike / first->GetDesc()->life;
        float sag = 0.0f, bulge = 0.0f;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            const Vec3 expected = (whole[i] + (battered[i] - whole[i]) * share) * scale;
            const Vec3& drawn = first->model.vertices.positions[i];
            ASSERT_LT(Apart(drawn, expected), 1e-3f) << "vertex " << i;
            sag = std::max(sag, whole[i].z * scale - drawn.z);
            bulge = std::max(bulge, drawn.x - whole[i].x * scale);
        }
        // The battered frame lowers the top by up to 0.235 and pushes it out
        // by 0.12: here 0.088 and 0.045 at full size.
        EXPECT_GT(sag, 0.08f * scale) << "the top sags";
        EXPECT_GT(bulge, 0.04f * scale) << "the struck side bulges";
        runTo(CIntroScene::kFirstToss + 2 * CIntroScene::kTossEvery - 0.1f);
        EXPECT_EQ(scene.CrateObstacle(), first);
        runTo(CIntroScene::kFirstToss + 2 * CIntroScene::kTossEvery + 0.1f);
        EXPECT_EQ(scene.CrateObstacle(), nullptr);
        EXPECT_EQ(scene.World().Obstacles().size(), 1u); // the level's boulder
        EXPECT_GE(dust(), 6); // the death burst
        runTo(CIntroScene::kFirstToss + 3 * CIntroScene::kTossEvery + 0.1f);
        ASSERT_NE(scene.CrateObstacle(), nullptr);
        EXPECT_EQ(scene.World().Obstacles().size(), 2u);
        EXPECT_FLOAT_EQ(dynamic_cast<CObstacle*>(scene.CrateObstacle())->life, life);
    }
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
    ObstacleDescRegistry::Clear();
}

// The player's figure is steered by the player: W held through the key table
// walks it towards -y (towards the camera), and a right click far away walks
// it to the ground point under the pointer, where it stops within half a
// unit.
TEST_F(IntroSceneTest, ThePlayerWalksWithTheKeysAndToARightClick) {
    CIntroScene scene;
    ASSERT_TRUE(scene.Start());
    CCharacter* player = scene.Player();
    ASSERT_NE(player, nullptr);
    g_Keyboard.Clear();
    g_Mouse = MouseState();
    Frame(scene, 1, 1); // the camera's matrices, for the pointer
    const Vec2 start{player->GetX(), player->GetY()};
    g_Keyboard.current['W'] = 1;
    for (int frame = 0; frame < 20; ++frame) scene.Update(0.05f);
    g_Keyboard.current['W'] = 0;
    EXPECT_LT(player->GetY(), start.y - 1.5f);
    EXPECT_NEAR(player->GetX(), start.x, 0.1f);
    // Meanwhile it has turned to face the ground point under the pointer.
    const Vec2 at{player->GetX(), player->GetY()};
    EXPECT_LT(std::fabs(WrapTurn((player->Profile().aimPoint - at).Heading() - player->rotation)), 0.3f);

    // A right click on the ground near the window's lower left corner: the
    // camera mirrors x, so the point lies to the figure's +x side, nearer
    // the camera.
    g_Mouse.x = 20;
    g_Mouse.y = 580;
    CKestWorld& world = scene.World();
    const Vec2 target = world.ScreenToWorldRay(g_Mouse.x, g_Mouse.y,
                                                      world.GroundHeight(player->GetX(), player->GetY()));
    EXPECT_GT(std::hypot(target.x - player->GetX(), target.y - player->GetY()), 3.5f);
    g_Mouse.right = 1;
    scene.Update(0.05f);
    g_Mouse.right = 0;
    g_Mouse.prevRight = 1;
    for (int frame = 0; frame < 100 && player->Steering().mode == SteeringState::kWalkToPoint; ++frame)
        scene.Update(0.05f);
    EXPECT_EQ(player->Steering().mode, SteeringState::kMoveDirection);
    for (int frame = 0; frame < 10; ++frame) scene.Update(0.05f);
    EXPECT_LT(std::hypot(player->GetX() - target.x, player->GetY() - target.y), 0.5f);
    g_Mouse = MouseState();
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}
