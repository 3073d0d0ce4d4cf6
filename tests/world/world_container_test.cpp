// The world container: a new world's parts, switches and overlays; spawn
// points; obstacles linked into every part of the world, found by rectangle
// and by type name, shown and hidden; and a world destroyed with
// obstacles, entities and particles in its lists.
#include "world/internal/world_parts.h"
#include "world_fixtures.h"

#include "physics/collision_circle.h"
#include "platform/gl.h"
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "shell/screen.h"
#include "tests/camera/camera_fixtures.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"
#include "tests/render/image_fixtures.h"
#include "world/world_net_view.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using ContainerTest = WorldTest;

// Compares addresses, and looks only in the plain renderables; blended ones such as particles are
// kept in a separate list.
bool InRenderer(const SceneRenderer& renderer, const CRenderable* r) {
    const auto& list = renderer.Renderables();
    return std::find(list.begin(), list.end(), r) != list.end();
}

TEST_F(ContainerTest, ANewWorldHasItsPartsSwitchesAndOverlaysInPlace) {
    auto* sound = reinterpret_cast<DirectSoundManager*>(0x10); // stored, never used here
    CKestWorld world(sound);
    EXPECT_EQ(world.SoundManager(), sound);
    EXPECT_FLOAT_EQ(world.Ambient().r, 0.6f);
    EXPECT_FLOAT_EQ(world.Ambient().g, 0.6f);
    EXPECT_FLOAT_EQ(world.Ambient().b, 0.6f);
    EXPECT_FLOAT_EQ(world.Ambient().a, 1.0f);
    EXPECT_FLOAT_EQ(world.TimeOfDayWeight(), 1.0f);
    EXPECT_FALSE(world.Playing());
    EXPECT_TRUE(world.LevelName().empty() && world.OnLoadScript().empty() && world.PendingEvent().empty() &&
                world.PendingLevel().empty() && world.SaveFolder().empty());
    EXPECT_EQ(world.MinPlayers(), 2);
    EXPECT_EQ(world.MaxPlayers(), 16);
    EXPECT_FALSE(world.PendingEventFromFile());
    EXPECT_FALSE(world.PendingWipe());
    EXPECT_TRUE(world.RequiredResources().Kinds().empty());

    // The switches: terrain, spawn markers, obstacles, outlines, light icons.
    EXPECT_TRUE(world.TerrainShown());
    EXPECT_TRUE(world.SpawnPointsShown());
    EXPECT_TRUE(world.ObstaclesShown());
    EXPECT_FALSE(world.ObstacleOutlinesShown());
    EXPECT_TRUE(world.LightIconsShown());
    EXPECT_TRUE(InRenderer(world.Scene(), &world.EditTerrain().GroundRenderable()));
    EXPECT_TRUE(InRenderer(world.Scene(), &world.EditTerrain().WaterRenderable()));

    // The light sprites' trails first (made with the manager), then the
    // strokes, the stroke renderer, the indicators, the floating texts and
    // the screen effects.
    const std::vector<const CSceneOverlay*> overlays{&world.LightSprites().Overlay(), &world.Strokes(),
                                                     &world.StrokeRenderer(),         &world.Indicators(),
                                                     &world.FloatingTexts(),          &world.ScreenEffects()};
    const std::vector<CSceneOverlay*>& drawn = world.Scene().Overlays();
    // The drawn list is copied into pointers to const so that both vectors have the same type.
    // Comparing them whole checks the order and the number of overlays as well as which ones they
    // are.
    EXPECT_EQ(std::vector<const CSceneOverlay*>(drawn.begin(), drawn.end()), overlays);
    EXPECT_EQ(world.LightSprites().Renderer(), &world.Scene());
    EXPECT_EQ(world.CollisionWorld().ResolutionMode(), 2);
    // Building a world makes its clock the current one, with no further call.
    EXPECT_EQ(CurrentWorldClock(), &world.Clock());

    // Replication: a context under the world id, registered nowhere.
    EXPECT_EQ(world.ContextId(), GetWorldContextId().id);
    // The world has two bases with a Registry each, for its role as a context and as a viewable,
    // so each call names the base it means.
    EXPECT_EQ(world.CViewContext::Registry(), nullptr);
    EXPECT_EQ(world.CViewable::Registry(), nullptr);
    EXPECT_EQ(world.ViewIndex(), -1);
    EXPECT_FALSE(world.IsServerSide());
    const std::unique_ptr<CViewBase> view = world.MakeView();
    // Asserted, not just expected, because the static_cast after it is valid only if the view
    // really has this type.
    ASSERT_NE(dynamic_cast<CWorldNetView*>(view.get()), nullptr);
    EXPECT_EQ(static_cast<CWorldNetView*>(view.get())->world, &world);
    EXPECT_EQ(view->MakerIndex(), 1);
}

TEST_F(ContainerTest, ShowTerrainChangesTheRendererOnlyWhenTheSwitchChanges) {
    CKestWorld world;
    // The switch is already on in a new world, so this must add nothing: the ground and the water
    // stay the only two renderables.
    world.ShowTerrain(true);
    EXPECT_EQ(world.Scene().Renderables().size(), 2u);
    world.ShowTerrain(false);
    EXPECT_FALSE(world.TerrainShown());
    EXPECT_TRUE(world.Scene().Renderables().empty());
    // Put back by hand while the switch is off: a second false changes nothing.
    world.EditTerrain().AddToDrawRegistry(world.Scene());
    world.ShowTerrain(false);
    EXPECT_EQ(world.Scene().Renderables().size(), 2u);
    // Taken out by hand again so that the renderer agrees with the switch, which is still off. The
    // two pieces found at the end are then the ones the last call added.
    world.EditTerrain().RemoveFromDrawRegistry(world.Scene());
    world.ShowTerrain(true);
    EXPECT_EQ(world.Scene().Renderables().size(), 2u);
}

TEST_F(ContainerTest, SpawnPointsKeepTheirDistanceAndAreTakenFromTheLast) {
    CKestWorld world;
    // The steps run in order on one world, each starting from the list the previous one left. The
    // last field is the whole list expected after the step, in order, since removal changes the
    // order.
    struct Step {
        char op; // 'a' add, 'r' remove, 'n' near
        float x, y, r;
        bool result;
        std::vector<Vec2> after;
    };
    // R is 1 here. Near means closer than R + r: from (5, 0) with r = 1 the closest point, (3, 0),
    // is exactly 2 away and does not count, while from (4.9, 0) it is 1.9 away and does. Removing
    // at (0.5, 0) finds both (0, 0) and (1, 0) within R; the search from the end takes (1, 0), and
    // (3, 0) moves into its slot. On an empty list nothing is near, even with r = 100.
    const Step steps[] = {
        {'a', 0, 0, 0, true, {{0, 0}}},
        {'a', 1, 0, 0, true, {{0, 0}, {1, 0}}},              // exactly R away is accepted
        {'a', 0, 0.99f, 0, false, {{0, 0}, {1, 0}}},         // 0.99 R is refused
        {'a', 3, 0, 0, true, {{0, 0}, {1, 0}, {3, 0}}},
        {'n', 5, 0, 1.0f, false, {{0, 0}, {1, 0}, {3, 0}}},  // exactly R + r is not near
        {'n', 4.9f, 0, 1.0f, true, {{0, 0}, {1, 0}, {3, 0}}},
        {'n', 0.5f, 0, 0, true, {{0, 0}, {1, 0}, {3, 0}}},
        {'r', 0.5f, 0, 0, true, {{0, 0}, {3, 0}}},           // both near: the later goes, the last fills its place
        {'r', 9, 9, 0, false, {{0, 0}, {3, 0}}},
        {'r', 0.2f, 0.2f, 0, true, {{3, 0}}},
        {'r', 3, 0.5f, 0, true, {}},
        {'n', 0, 0, 100, false, {}},
    };
    for (const Step& s : steps) {
        bool result = false;
        if (s.op == 'a') result = world.AddSpawnPoint(s.x, s.y);
        if (s.op == 'r') result = world.RemoveSpawnPoint(s.x, s.y);
        if (s.op == 'n') result = world.IsNearSpawnPoint(s.x, s.y, s.r);
        EXPECT_EQ(result, s.result) << s.op << " " << s.x << "," << s.y;
        // Asserted because the loop below indexes the world's list up to the expected size.
        ASSERT_EQ(world.SpawnPoints().size(), s.after.size()) << s.op << " " << s.x << "," << s.y;
        for (std::size_t i = 0; i < s.after.size(); ++i) {
            EXPECT_EQ(world.SpawnPoints()[i].x, s.after[i].x) << i;
            EXPECT_EQ(world.SpawnPoints()[i].y, s.after[i].y) << i;
        }
    }
}

TEST_F(ContainerTest, AMadeObstacleJoinsEveryPartOfTheWorld) {
    // Makes the factory build lit obstacles. The cast to LitObstacle below relies on it.
    factory.lit = true;
    CKestWorld world;
    auto* obstacle = static_cast<LitObstacle*>(world.MakeObstacle(2.0f, 3.0f, 2));
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->descName, "crate");
    EXPECT_EQ(world.Obstacles(), std::vector<CWorldObstacle*>{obstacle});
    EXPECT_EQ(obstacle->World(), &world);
    EXPECT_EQ(obstacle->WorldIndex(), 0);
    // The obstacle has several bases with an owner of their own. The cast chooses the terrain's
    // link here, and the pushables' link further down.
    EXPECT_EQ(static_cast<CTerrainContact*>(obstacle)->owner, &world.Terrain());
    EXPECT_EQ(obstacle->shape->world, &world.CollisionWorld());
    EXPECT_TRUE(InRenderer(world.Scene(), obstacle->BodyParts().renderable));
    EXPECT_EQ(obstacle->emitter.Manager(), &world.LightSprites());
    EXPECT_EQ(static_cast<CPushable*>(obstacle)->owner, &world.Pushables());

    // The collision world takes the shape in at its next step.
    ASSERT_EQ(world.CollisionWorld().Pending().size(), 1u);
    world.Update(0.02f);
    EXPECT_TRUE(world.CollisionWorld().Pending().empty());
    EXPECT_EQ(world.CollisionWorld().ShapeCount(), 1);

    // Indices outside the descriptions make nothing.
    for (int bad : {-1, 3, 1000}) EXPECT_EQ(world.MakeObstacle(0, 0, bad), nullptr) << bad;
    // The descriptions run from 0 to 2, so 3 is the first index past the end. A refused index must
    // leave the obstacle list and the pushables as they were, with the one obstacle made above.
    EXPECT_EQ(world.Obstacles().size(), 1u);
    EXPECT_EQ(world.Pushables().Count(), 1);
}

TEST_F(ContainerTest, ObstaclesAreFoundByRectangleAndByExactTypeName) {
    CKestWorld world;
    CWorldObstacle* rock = world.MakeObstacle(1.0f, 1.0f, 0);
    CWorldObstacle* bigRock = world.MakeObstacle(5.0f, 1.0f, 1);
    CWorldObstacle* crate = world.MakeObstacle(1.2f, 1.0f, 2);
    CWorldObstacle* rock2 = world.MakeObstacle(9.0f, 9.0f, 0);
    // Starts with an obstacle the first search must not find, to show that a search replaces what
    // the vector held and does not add to it.
    std::vector<CWorldObstacle*> found{rock2};

    // An obstacle counts when its shape touches the rectangle; its centre need not lie inside. In
    // the first case the corner (0.7, 0.7) is about 0.42 from the rock's centre at (1, 1) and
    // about 0.58 from the crate's at (1.2, 1), and only the rock is reached. Results come in the
    // order the obstacles were made, not by distance.
    struct Case {
        float x1, y1, x2, y2;
        std::vector<CWorldObstacle*> expected;
    } cases[] = {
        {0.0f, 0.0f, 0.7f, 0.7f, {rock}},            // reaches into the rock's circle only
        {0.9f, 0.9f, 0.95f, 0.95f, {rock, crate}},   // the editor's pick square: list order
        {1.0f, 1.0f, 1.05f, 1.05f, {rock, crate}},
        {0.95f, 0.95f, 0.9f, 0.9f, {rock, crate}},   // corners given the other way round
        {2.0f, 2.0f, 3.0f, 3.0f, {}},
        {0.0f, 0.0f, 10.0f, 10.0f, {rock, bigRock, crate, rock2}},
    };
    for (const Case& c : cases) {
        world.FindObstaclesInRect(found, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(found, c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }

    // Descriptions 0 and 1 differ only in the case of their first letter, so these searches show
    // that case counts.
    world.FindObstaclesByType(found, "rock");
    EXPECT_EQ(found, (std::vector<CWorldObstacle*>{rock, rock2}));
    world.FindObstaclesByType(found, "Rock");
    EXPECT_EQ(found, std::vector<CWorldObstacle*>{bigRock});
    // A beginning of a name is not a match. The vector still holds the big rock from the last
    // search, so it must be emptied even when nothing is found.
    world.FindObstaclesByType(found, "roc");
    EXPECT_TRUE(found.empty());
}

TEST_F(ContainerTest, HiddenObstaclesStayOutOfTheRendererUntilShownAgain) {
    CKestWorld world;
    CWorldObstacle* before = world.MakeObstacle(1, 1, 0);
    world.ShowObstacles(false);
    EXPECT_FALSE(InRenderer(world.Scene(), before->BodyParts().renderable));
    CWorldObstacle* after = world.MakeObstacle(4, 4, 0);
    // An obstacle made while the switch is off belongs to no renderer, yet it is in the world's
    // list, which is how the next ShowObstacles(true) can bring it in.
    EXPECT_EQ(after->BodyParts().renderable->Owner(), nullptr);
    world.ShowObstacles(true);
    EXPECT_TRUE(InRenderer(world.Scene(), before->BodyParts().renderable));
    EXPECT_TRUE(InRenderer(world.Scene(), after->BodyParts().renderable));
    // Shown again with one already in place: it is not added twice.
    world.ShowObstacles(false);
    // Put in by hand while the switch is off, so that showing meets one obstacle already in place
    // and one still missing.
    world.Scene().AddRenderable(after->BodyParts().renderable);
    world.ShowObstacles(true);
    EXPECT_EQ(world.Scene().Renderables().size(), 4u); // two terrain pieces, two obstacles
}

TEST_F(ContainerTest, DeletingAnObstacleMovesTheLastIntoItsPlaceAndUnlinksIt) {
    CKestWorld world;
    CWorldObstacle* a = world.MakeObstacle(1, 1, 0);
    CWorldObstacle* b = world.MakeObstacle(3, 1, 0);
    CWorldObstacle* c = world.MakeObstacle(5, 1, 0);
    // The obstacle is gone after this call, so only b and c may be used from here on. The list {a,
    // b, c} becomes {c, b}: the last entry fills the gap and b keeps its slot.
    EXPECT_TRUE(world.DeleteObject(a));
    EXPECT_EQ(world.Obstacles(), (std::vector<CWorldObstacle*>{c, b}));
    // The index stored in the moved obstacle must follow it. It was 2, which is past the end of a
    // list of two.
    EXPECT_EQ(c->WorldIndex(), 0);
    EXPECT_EQ(world.Terrain().Count(), 2);
    EXPECT_EQ(world.Pushables().Count(), 2);
    // Two terrain pieces and the two obstacles left: the deleted one has gone from the renderer as
    // well.
    EXPECT_EQ(world.Scene().Renderables().size(), 4u);
    // Deleting null answers true and leaves the list alone. The cast gives the null the type of an
    // obstacle pointer.
    EXPECT_TRUE(world.DeleteObject(static_cast<CWorldObstacle*>(nullptr)));
    EXPECT_EQ(world.Obstacles().size(), 2u);
}

TEST_F(ContainerTest, ReadObstacleLinksARecordThatLoadsAndDropsOneThatDoesNot) {
    // This obstacle serves only to write a record and is never added to the world below, so
    // whatever the world holds came from reading.
    TestObstacle source;
    source.MakeCircle(4.0f, 6.0f, 0.75f);
    std::ostringstream record;
    ASSERT_TRUE(source.WorldObject().Save(record));

    CKestWorld world;
    std::istringstream whole(record.str());
    CWorldObstacle* read = world.ReadObstacle(whole);
    ASSERT_NE(read, nullptr);
    EXPECT_FLOAT_EQ(read->WorldObject().GetX(), 4.0f);
    EXPECT_FLOAT_EQ(read->WorldObject().GetY(), 6.0f);
    EXPECT_EQ(world.Obstacles(), std::vector<CWorldObstacle*>{read});
    EXPECT_EQ(read->WorldObject().shape->world, &world.CollisionWorld());

    // A cut record: the new obstacle is deleted (AddressSanitizer would see
    // it leak) and nothing is linked.
    std::istringstream cut(record.str().substr(0, 7));
    EXPECT_EQ(world.ReadObstacle(cut), nullptr);
    EXPECT_EQ(world.Obstacles().size(), 1u);
    EXPECT_EQ(world.Terrain().Count(), 1);
    // The one shape waiting is that of the first record. No update has run to take it in, and the
    // cut record must not have added another.
    EXPECT_EQ(world.CollisionWorld().Pending().size(), 1u);
}

} // namespace

namespace {

// Worlds whose particles load a description and texture from a folder.
class WorldParticleTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Each variable is created before its string is set, and both point into this test's own
        // temporary folder.
        for (const auto& [variable, folder] : {std::pair{"path_particle", "particles/"}, {"path_texture", "textures/"}}) {
            AddGlobalVar(variable, GVT_STRING, false);
            *GetGlobalVarString(variable) = dir.Path() + folder;
        }
        dir.Write("textures/dot.tga", fixture::Tga(2, 2, 32, [](int, int) { return fixture::RGBA{255, 255, 255, 255}; }));
        // Shortest and longest life are equal, so every spark lives 5. The single update of 0.02
        // in these tests cannot end one, and a handle that comes unlinked does so for another
        // reason.
        dir.Write("particles/spark.qel", "*texture = \"dot.tga\"; *width = 1; *height = 1;\n"
                                         "*min_life = 5; *max_life = 5;\n");
        // The factory set next is a member of this fixture and dies with it, so the previous one
        // is kept and put back in TearDown. Otherwise the global pointer would outlive its object.
        m_previous = GetObstacleFactory();
        SetObstacleFactory(&factory);
        WorldTest::AddTimingVariables();
    }
    void TearDown() override {
        SetObstacleFactory(m_previous);
        GlobalVars().Remove("path_particle");
        GlobalVars().Remove("path_texture");
    }

    TempDir dir;
    TestObstacleFactory factory;

private:
    CObstacleFactory* m_previous = nullptr;
};

TEST_F(WorldParticleTest, MakeParticleFillsTheBlendedListAndAnUnknownNameGivesAnEmptyHandle) {
    CKestWorld world;
    // A second renderer, built after the world's own. The particles must still go to the world's
    // scene.
    SceneRenderer elsewhere;
    const CParticleHandle first = world.MakeParticle("spark");
    ASSERT_TRUE(first.Linked());
    // The list holds the particle itself, the same address the handle gives.
    EXPECT_EQ(world.Scene().Blended(), std::vector<CBlendedRenderable*>{first.Particle()});
    EXPECT_EQ(world.ParticleSystem().Particles().Count(), 1);
    const CParticleHandle second = world.MakeParticle("spark");
    EXPECT_EQ(world.Scene().Blended().size(), 2u);

    ClearMessageBoxJournal();
    const CParticleHandle none = world.MakeParticle("no_such_particle");
    EXPECT_FALSE(none.Linked());
    EXPECT_EQ(world.Scene().Blended().size(), 2u);
    // The unknown name puts up a message box. The journal is emptied so that the entry is not left
    // for a later test.
    ClearMessageBoxJournal();
}

TEST_F(WorldParticleTest, AWorldGoesWithObstaclesEntitiesAndParticlesInItsLists) {
    // The count before the world exists. Comparing with it at the end shows that the world deleted
    // every entity it created, whatever was alive already.
    const int live = LiveEntities();
    // Declared outside the block so that it outlives the world and can be asked afterwards whether
    // its particle is gone.
    CParticleHandle spark;
    {
        auto world = std::make_unique<CKestWorld>();
        factory.lit = true;
        // i % 3 runs through descriptions 0, 1, 2 and 0 again, so each kind is in the list, one of
        // them twice. They stand 2 apart, at x = 0, 2, 4 and 6.
        for (int i = 0; i < 4; ++i) ASSERT_NE(world->MakeObstacle(2.0f * static_cast<float>(i), 1.0f, i % 3), nullptr);
        for (int i = 0; i < 3; ++i) ASSERT_NE(world->CreateObject(JournalEntity::kId), nullptr);
        ASSERT_NE(world->CreateObject(PlainEntity::kId), nullptr);
        spark = world->MakeParticle("spark");
        ASSERT_TRUE(spark.Linked());
        world->Update(0.02f); // shapes linked into the collision world
        ASSERT_EQ(world->CollisionWorld().ShapeCount(), 4);
        // A stroke being painted stays its owner's.
        CShape stroke;
        world->AddStroke(stroke);
        // Destroyed by hand while the stroke is alive. At the end of the block the stroke,
        // declared later, would go first, and the case would not be tested. The world must clear
        // the stroke's owner, or it would be left pointing at something destroyed.
        world.reset();
        EXPECT_EQ(stroke.owner, nullptr);
    }
    EXPECT_FALSE(spark.Linked()); // the particle died with its system
    EXPECT_EQ(LiveEntities(), live);
}

TEST_F(WorldParticleTest, DrawShowsTheSpawnMarkersWhileTheirSwitchIsOn) {
    if (!ScreenLockReady()) InitScreenLock();
    SetScreenSize(800, 600);
    for (const bool shown : {true, false}) {
        CKestWorld world;
        // Without the terrain the marker is drawn over the black clear colour, so the pixels read
        // below depend on the marker alone.
        world.ShowTerrain(false);
        world.ShowSpawnPoints(shown);
        ASSERT_TRUE(world.AddSpawnPoint(0.0f, 0.0f));
        // The camera stands 10 above the marker and looks straight at it, which puts its centre at
        // the middle of the screen, (400, 300).
        AimCamera(world.Camera(), {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f});
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        world.Draw();
        // The outer ring of the marker (0.8 to 1.0 from its centre, 135
        // pixels a unit here) on both sides, clear of the text.
        for (const int x : {400 - 126, 400 + 126}) {
            // 126 pixels at 135 a unit is about 0.93 from the centre, inside the ring, which
            // covers 108 to 135 pixels. The row y = 300 passes through the centre, so both sides
            // are at the same distance.
            const auto ring = testgl::ReadPixel(x, 300);
            // With the switch on the ring is half red; with it off the pixel keeps the cleared
            // black. The tolerance of 2 allows for rounding in the blend.
            EXPECT_NEAR(ring[0], shown ? 128 : 0, 2) << x;
            EXPECT_EQ(ring[1], 0) << x;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

} // namespace
