// Obstacle descriptions: their files with every check and message, the
// values they give an obstacle's parts, the resources they name, and the
// registry that loads and finds them.
#include "objects/obstacles/obstacle_desc.h"

#include "effects/light_sprites.h"
#include "physics/rigid_body.h"
#include "physics/world_object.h"
#include "platform/random.h"
#include "render/resource_list.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "tests/objects/obstacle_fixtures.h"
#include "world/level_descriptions.h"

#include <memory>

using obstaclefx::Strings;

namespace {

// Caption and first line of the boxes for a description named "t", the name under which each table
// case is saved. The message about debris lists of unequal length lacks the name line and is
// written out in full.
const std::string kWarn = "CObstacleDesc Error|Obstacle Desc: t\n";

// One file text with its expected outcome. A message does not imply failure: some cases show boxes
// and still load.
struct LoadCase {
    const char* what;
    std::string text;
    bool loads;
    // Compared as a whole with the boxes shown, so their number and order count too.
    Strings boxes;
};

class ObstacleDescLoad : public obstaclefx::ObstacleFolder {};

} // namespace

TEST_F(ObstacleDescLoad, EveryCheckShowsItsMessage) {
    // The least that loads, a shape and a model. Cases that append keys to it therefore fail or
    // warn only because of those keys.
    const std::string circle = "*shape = \"circle\"; *vis_res_model = \"full\";";
    // Seven debris lists of two entries each. A case adds deb_types and deb_names, and all nine
    // must then have the same length: three types against two of everything else is refused.
    const std::string debris = "*deb_time_ls = {1,1}; *deb_time_hs = {2,2}; *deb_life_ls = {3,3}; "
                               "*deb_life_hs = {4,4}; *deb_speed_ls = {5,5}; *deb_speed_hs = {6,6}; "
                               "*deb_die_nums = {1,2};";
    // Bad shapes, unequal lists, unlinked models and unknown animation modes refuse the
    // description. An unknown debris type or a missing animation only warns, one box for each. The
    // "damage" animation is asked for only while there is life, which is why the case with life 0
    // shows nothing for the same plain model.
    const LoadCase cases[] = {
        {"a plain circle", circle, true, {}},
        {"capitals in shape and anim_type",
         "*shape = \"CIRCLE\"; *anim_type = \"Idle\"; *vis_res_model = \"full\";", true, {}},
        {"no debris lists at all", circle + "*deb_names = {};", true, {}},
        {"no shape line", "*vis_res_model = \"full\";", false, {kWarn + "\"shape\" string not recognized: \"\""}},
        {"an unknown shape", "*shape = \"Cube\"; *vis_res_model = \"full\";", false,
         {kWarn + "\"shape\" string not recognized: \"cube\""}},
        {"vertex lists of two lengths",
         "*shape = \"Polygon\"; *vert_x = {0, 1, 1}; *vert_y = {0, 1}; *vis_res_model = \"full\";", false,
         {kWarn + "\"vert_x\" and \"vert_y\" must be the same size."}},
        {"a polygon of two vertices",
         "*shape = \"polygon\"; *vert_x = {0, 1}; *vert_y = {0, 1}; *vis_res_model = \"full\";", false,
         {kWarn + "Are shape dimensions valid?"}},
        {"three debris types and two names",
         circle + debris + "*deb_types = {\"item\", \"item\", \"item\"}; *deb_names = {\"a\", \"b\"};", false,
         {"CObstacleDesc Error|Debris vectors not all same length."}},
        {"an unknown debris type goes on with kind 0",
         circle + debris + "*deb_types = {\"Item\", \"Rubble\"}; *deb_names = {\"a\", \"b\"};", true,
         {kWarn + "Unrecognized debris type: rubble."}},
        {"a model name with capitals", "*shape = \"circle\"; *vis_res_model = \"Full\";", false,
         {kWarn + "Could not link with model: Full"}},
        {"an unknown animation mode", circle + "*anim_type = \"spin\";", false,
         {kWarn + "\"anim_type\" string not recognized."}},
        {"a model without the animations the keys ask for",
         "*shape = \"circle\"; *vis_res_model = \"plain\"; *anim_type = \"idle\"; *hide_life = 5;", true,
         {kWarn + "Model representation requires \"damage\" animation.",
          kWarn + "Model representation requires \"idle\" animation.",
          kWarn + "Model representation requires \"hide\" and \"unhide\" animations."}},
        {"no life and no hiding need no animation", "*shape = \"circle\"; *vis_res_model = \"plain\"; *life = 0;",
         true, {}},
        {"a model of no size", "*shape = \"circle\"; *vis_res_model = \"flat\";", false,
         {kWarn + "Are shape dimensions valid?"}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass writes the file "t" anew, so the messages carry the same name in every case.
        Desc("t", c.text);
        ClearMessageBoxJournal();
        // A fresh description for each case keeps values of the previous one from standing in for
        // missing keys.
        CObstacleDesc desc;
        EXPECT_EQ(desc.Load("t"), c.loads);
        EXPECT_EQ(desc.IsValid(), c.loads);
        EXPECT_EQ(Boxes(), c.boxes);
        // front() needs at least one box, and the cases without messages have none.
        if (!MessageBoxJournal().empty()) {
            EXPECT_EQ(MessageBoxJournal().front().flags, MB_OK | MB_ICONWARNING);
        }
    }
}

TEST_F(ObstacleDescLoad, FilesThatDoNotRunFailAfterTheScriptLayersMessage) {
    CObstacleDesc missing;
    EXPECT_FALSE(missing.Load("nowhere"));
    // The path is folder text, name and ".qel" joined together. No shape was ever set, yet no box
    // about the shape follows, so the description's own checks are skipped when the file does not
    // run.
    EXPECT_EQ(Boxes(), Strings{"QEL Parsing Error|Could Not Open " + obstacles + "nowhere.qel."});

    // A statement the reader cannot take ends the run; what ran before stays.
    Desc("broken", "*shape = \"circle\"; *vis_res_model = \"full\"; *mass = 4; *life = ;");
    ClearMessageBoxJournal();
    CObstacleDesc broken;
    EXPECT_FALSE(broken.Load("broken"));
    EXPECT_FALSE(broken.IsValid());
    // A failed load keeps the values read before the bad statement. Fields of an invalid
    // description may thus be half filled, and IsValid has to be asked before they are used.
    EXPECT_FLOAT_EQ(broken.mass, 4.0f);
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "QEL Parsing Error");
    // Only the start of the text is pinned.
    EXPECT_EQ(MessageBoxJournal()[0].text.rfind("Error In ", 0), 0u);

    // A model whose file is missing shows the library's box, then does not link.
    Desc("lost", "*shape = \"circle\"; *vis_res_model = \"lost\";");
    ClearMessageBoxJournal();
    CObstacleDesc lost;
    EXPECT_FALSE(lost.Load("lost"));
    // The order is the model library's box first, then the description's. The assertion also
    // guards the index 1 used below.
    ASSERT_EQ(MessageBoxJournal().size(), 2u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "MODEL LOADING ERROR");
    EXPECT_EQ(Boxes()[1], "CObstacleDesc Error|Obstacle Desc: lost\nCould not link with model: lost");
}

TEST_F(ObstacleDescLoad, TheFileIsTheFolderTextFollowedByTheName) {
    Desc("obs_rock", "*shape = \"circle\"; *vis_res_model = \"full\";");
    // The variable is plain text put before the name, with no separator added: ending it in "obs_"
    // makes "rock" open obs_rock.qel.
    obstaclefx::SetStringVar("path_obstacle", obstacles + "obs_");
    CObstacleDesc desc;
    EXPECT_TRUE(desc.Load("rock"));
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();

    // Names cannot leave the folder; a refused one is a file not found.
    obstaclefx::SetStringVar("path_obstacle", obstacles);
    ClearMessageBoxJournal();
    EXPECT_FALSE(desc.Load("../obstacles/obs_rock"));
    EXPECT_EQ(Boxes(), Strings{"QEL Parsing Error|Could Not Open " + obstacles + "../obstacles/obs_rock.qel."});

    // The variable is read at each load, so removing it stops a description that loaded before.
    // The only box is then about the variable, with no attempt to open a file after it.
    GlobalVars().Remove("path_obstacle");
    ClearMessageBoxJournal();
    EXPECT_FALSE(desc.Load("rock"));
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "Global Var Error");
}

TEST_F(ObstacleDescLoad, KeysFillTheFieldsAndDefaultsStand) {
    // Values straight from the constructor, before any file is read. They stand for every key that
    // a file leaves out.
    CObstacleDesc defaults;
    EXPECT_FLOAT_EQ(defaults.previewConstant, 2.5f);
    EXPECT_EQ(defaults.isPhysical, 1);
    EXPECT_FLOAT_EQ(defaults.sFric, 0.5f);
    EXPECT_FLOAT_EQ(defaults.kFric, 0.05f);
    EXPECT_FLOAT_EQ(defaults.colDamCap, 1000.0f);
    EXPECT_EQ(defaults.animMode, kObstacleAnimDamage);

    Desc("lamp", "*shape = \"polygon\"; *vert_x = {-1, 1, 0}; *vert_y = {0, 0, 2}; *vis_res_model = \"full\";"
                 "*vis_res_model_scale = 0.5; *vis_res_model_outlines = 0; *random_rot = 1; *height = 3;"
                 "*is_light_hoarder = 1; *light_offset_z = 2.5; *max_light = 80; *light_softness = 4;"
                 "*damage_sounds = {\"clang\"}; *deb_types = {\"Obstacle\", \"particle\"};"
                 "*deb_names = {\"shard\", \"dust_01\"}; *deb_die_nums = {3, 1}; *deb_time_ls = {1, 0};"
                 "*deb_time_hs = {2, 0}; *deb_life_ls = {5, 0}; *deb_life_hs = {6, 0}; *deb_speed_ls = {1, 1};"
                 "*deb_speed_hs = {2, 2};");
    CObstacleDesc desc;
    // The streamed text is evaluated only when the assertion fails. A failed load shows a box, so
    // front() has something to read then.
    ASSERT_TRUE(desc.Load("lamp")) << Boxes().front();
    EXPECT_EQ(desc.shapeKind, kObstacleShapePolygon);
    ASSERT_EQ(desc.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(desc.vertices[2].y, 2.0f);
    // Each debris type is kept as the first letter of its lower-cased name, so "Obstacle" gives
    // 'o'.
    EXPECT_EQ(desc.debKinds, (std::vector<std::uint8_t>{'o', 'p'}));
    EXPECT_EQ(desc.debDieNums, (std::vector<kest_long>{3, 1}));
    EXPECT_EQ(desc.damageSounds, Strings{"clang"});
    EXPECT_FLOAT_EQ(desc.lightOffset.z, 2.5f);
    // The description holds the library's own model and not one of its own, so the pointers are
    // equal.
    EXPECT_EQ(desc.model, ModelLibrary::Find("full"));
    // The stored size (1, 2, 3): e = 2, v = 2 × 0.5 × 2.5.
    const float q = std::atan(2.5f) / (3.14159265f / 2.0f);
    // The arctangent over a right angle maps any size to the range 0 to 1: 1.1903 / 1.5708 =
    // 0.7578, and squared that is about 0.574.
    EXPECT_NEAR(desc.previewScale, q * q, 1e-6);
    // The obstacle debris was requested for the registry's current run.
    EXPECT_EQ(ObstacleDescRegistry::RequestedNames(), Strings{"shard"});
}

TEST_F(ObstacleDescLoad, ThePreviewScaleIsCappedAtOne) {
    // With so large a scale the arctangent reaches a right angle in float precision, so the ratio
    // comes to 1 within rounding, which is where the cap applies.
    Desc("huge", "*shape = \"circle\"; *vis_res_model = \"full\"; *vis_res_model_scale = 1e30;");
    CObstacleDesc desc;
    ASSERT_TRUE(desc.Load("huge"));
    EXPECT_FLOAT_EQ(desc.previewScale, 1.0f);
}

// ------------------------------------------------------------- set-up

TEST_F(ObstacleDescLoad, SetUpGivesTheBodyItsShapeAndPhysics) {
    Desc("rock", "*shape = \"circle\"; *rad = 0.75; *vis_res_model = \"full\"; *mass = 20; *elasticity = 0.3;"
                 "*hardness = 2; *drag = 0.4; *s_fric = 0.6; *k_fric = 0.2; *is_mobile = 1;");
    Desc("wall", "*shape = \"polygon\"; *vert_x = {-1, 3, 3, -1}; *vert_y = {0, 0, 1, 1};"
                 "*vis_res_model = \"full\"; *is_physical = 0; *is_mobile = 0; *hardness = 9;");
    CObstacleDesc rock, wall;
    ASSERT_TRUE(rock.Load("rock"));
    ASSERT_TRUE(wall.Load("wall"));

    CWorldObject a;
    rock.SetUpBody(a, 5.0f, -2.0f);
    ASSERT_NE(a.CircleShape(), nullptr);
    EXPECT_FLOAT_EQ(a.GetX(), 5.0f);
    EXPECT_FLOAT_EQ(a.GetY(), -2.0f);
    // The size is the diameter, twice the radius of 0.75.
    EXPECT_FLOAT_EQ(a.GetSize(), 1.5f);
    ASSERT_NE(a.Body(), nullptr);
    EXPECT_FLOAT_EQ(a.Body()->mass, 20.0f);
    EXPECT_FLOAT_EQ(a.Body()->restitution, 0.3f);
    EXPECT_FLOAT_EQ(a.hardness, 2.0f);
    EXPECT_FLOAT_EQ(a.drag, 0.4f);
    EXPECT_FLOAT_EQ(a.staticFriction, 0.6f);
    EXPECT_FLOAT_EQ(a.kineticFriction, 0.2f);
    EXPECT_TRUE(a.movable);
    // The flag is held both by the object and by its shape, and the set-up has to keep the two in
    // step.
    EXPECT_TRUE(a.shape->movable);

    // The vertices are offsets from the placing point.
    CWorldObject b;
    // A value different from the 9 in the wall's file, so that the check below can tell an
    // untouched field from an overwritten one.
    b.hardness = 0.25f;
    wall.SetUpBody(b, 10.0f, 20.0f);
    const CWorldObjectPolygon* p = b.PolygonShape();
    ASSERT_NE(p, nullptr);
    // The position stays at the placing point even though the vertices lie unevenly around it. The
    // middle of the polygon would be (11, 20.5).
    EXPECT_FLOAT_EQ(b.GetX(), 10.0f);
    EXPECT_FLOAT_EQ(b.GetY(), 20.0f);
    // The smallest x is 10 - 1 = 9 and the largest 10 + 3 = 13. In y the offsets 0 and 1 give 20
    // and 21.
    EXPECT_FLOAT_EQ(p->minX, 9.0f);
    EXPECT_FLOAT_EQ(p->maxX, 13.0f);
    EXPECT_FLOAT_EQ(p->minY, 20.0f);
    EXPECT_FLOAT_EQ(p->maxY, 21.0f);
    EXPECT_EQ(b.Body(), nullptr);
    EXPECT_FLOAT_EQ(b.hardness, 0.25f) << "a body without physics keeps its values";
    // The movable flags are set even without a body, unlike hardness and the other physical
    // values.
    EXPECT_FALSE(b.movable);
    EXPECT_FALSE(b.shape->movable);
}

TEST_F(ObstacleDescLoad, ALightHoarderMakesItsEmitter) {
    Desc("lamp", "*shape = \"circle\"; *vis_res_model = \"full\"; *is_light_hoarder = 1; *start_light = 30;"
                 "*max_light = 60; *min_glow_light = 5; *light_range = 12; *light_attract = 0.5;"
                 "*emission_rate = 3; *gfx_light_offset = 2; *light_softness = 6;");
    Desc("dim", "*shape = \"circle\"; *vis_res_model = \"full\"; *is_light_hoarder = 1; *start_light = -4;");
    Desc("rock", "*shape = \"circle\"; *vis_res_model = \"full\";");
    CObstacleDesc lamp, dim, rock;
    ASSERT_TRUE(lamp.Load("lamp") && dim.Load("dim") && rock.Load("rock"));

    // Only a description with is_light_hoarder set makes an emitter. Others give null, which
    // callers have to expect.
    EXPECT_EQ(rock.MakeLightEmitter(), nullptr);
    // The caller owns the emitter that is returned, so the test puts it in a unique_ptr.
    std::unique_ptr<CLightSpriteEmitter> e(lamp.MakeLightEmitter());
    ASSERT_NE(e, nullptr);
    // start_light fills both the present level and the total.
    EXPECT_FLOAT_EQ(e->level, 30.0f);
    EXPECT_FLOAT_EQ(e->total, 30.0f);
    EXPECT_FLOAT_EQ(e->maximum, 60.0f);
    EXPECT_FLOAT_EQ(e->glowLevel, 5.0f);
    EXPECT_FLOAT_EQ(e->range, 12.0f);
    EXPECT_FLOAT_EQ(e->attract, 0.5f);
    // The emission rate is carried in the field named spare, and the softness in the light's spot
    // exponent.
    EXPECT_FLOAT_EQ(e->spare, 3.0f);
    EXPECT_FLOAT_EQ(e->offset, 2.0f);
    EXPECT_FLOAT_EQ(e->light.spotExponent, 6.0f);
    for (float channel : {e->colour.r, e->colour.g, e->colour.b, e->colour.a}) EXPECT_FLOAT_EQ(channel, 1.0f);
    EXPECT_EQ(e->Manager(), nullptr) << "the world links it";

    // A negative start is 0; a maximum of 0 leaves the emitter's own.
    std::unique_ptr<CLightSpriteEmitter> d(dim.MakeLightEmitter());
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->level, 0.0f);
    EXPECT_FLOAT_EQ(d->total, 0.0f);
    // Compared with a default emitter and not with a number, so the test holds if that default
    // changes.
    EXPECT_FLOAT_EQ(d->maximum, CLightSpriteEmitter().maximum);
}

TEST_F(ObstacleDescLoad, TheModelIsScaledAttachedAndIdles) {
    Desc("tree", "*shape = \"circle\"; *vis_res_model = \"full\"; *vis_res_model_scale = 2;"
                 "*vis_res_model_outlines = 0; *vis_res_model_sphere_map = 1; *anim_type = \"idle\";");
    Desc("rock", "*shape = \"circle\"; *vis_res_model = \"full\";");
    CObstacleDesc tree, rock;
    ASSERT_TRUE(tree.Load("tree") && rock.Load("rock"));

    CModelInstance instance;
    // Attaches the model and applies the scale, the outline switch and the sphere map. Idling is
    // started by a separate call, which looks up the animation in the instance and so comes after
    // this one.
    tree.SetUpModel(instance);
    EXPECT_EQ(instance.desc, tree.model);
    EXPECT_FLOAT_EQ(instance.scale, 2.0f);
    // Outlines switched off are stored as a weight of -1. With the default setting the weight is
    // 1, as the second instance shows.
    EXPECT_FLOAT_EQ(instance.outlineWeight, -1.0f);
    EXPECT_TRUE(instance.sphereMap);
    // Frame 0's corner (0, 1, 0) at twice the size.
    EXPECT_FLOAT_EQ(instance.vertices.positions[2].y, 2.0f);

    // Seeding twice with the same number makes the test draw the value that StartIdleAnimation
    // drew. This holds only while the speed comes from the first draw after the seed.
    KestSeedRandom(77);
    tree.StartIdleAnimation(instance);
    KestSeedRandom(77);
    // The remainder runs from 0 to 1000, so the speed lies between 0.9 and 1.1. A remainder of 500
    // gives 1.0.
    const float speed = 0.9f + static_cast<float>(KestRand() % 1001) * 0.2f * 0.001f;
    const std::int32_t idle = instance.FindAnimation("idle");
    ASSERT_EQ(instance.activeAnimations, std::vector<std::int32_t>{idle});
    EXPECT_FLOAT_EQ(instance.animationStates[static_cast<std::size_t>(idle)].weight, 100.0f);
    EXPECT_FLOAT_EQ(instance.animationStates[static_cast<std::size_t>(idle)].speed, speed);

    CModelInstance still;
    rock.SetUpModel(still);
    // The model does have an "idle" animation, but the description keeps the default damage mode,
    // so the call starts nothing.
    rock.StartIdleAnimation(still);
    EXPECT_TRUE(still.activeAnimations.empty());
    EXPECT_FLOAT_EQ(still.outlineWeight, 1.0f);
    EXPECT_FALSE(still.sphereMap);
}

TEST_F(ObstacleDescLoad, RequiredResourcesAreTheModelAndObstacleDebris) {
    Desc("crate", "*shape = \"circle\"; *vis_res_model = \"full\"; *deb_types = {\"item\", \"obstacle\", "
                  "\"particle\", \"OBSTACLE\"}; *deb_names = {\"plank\", \"board\", \"dust_01\", \"nail\"};"
                  "*deb_die_nums = {1, 2, 3, 4}; *deb_time_ls = {0,0,0,0}; *deb_time_hs = {0,0,0,0};"
                  "*deb_life_ls = {0,0,0,0}; *deb_life_hs = {0,0,0,0}; *deb_speed_ls = {0,0,0,0};"
                  "*deb_speed_hs = {0,0,0,0}; *damage_sounds = {\"crack\"};");
    CObstacleDesc crate;
    ASSERT_TRUE(crate.Load("crate"));
    ResourceList list;
    crate.AddRequiredResources(list);
    EXPECT_EQ(*list.FindKind("model"), Strings{"full"});
    // The names keep the order of the debris lists. "OBSTACLE" counts as well, because types are
    // lower-cased on loading.
    EXPECT_EQ(*list.FindKind("obstacle"), (Strings{"board", "nail"}));
    EXPECT_EQ(list.Kinds().size(), 2u) << "items, particles and sounds add nothing";

    // A description without a model says so and adds its debris all the same.
    crate.model = nullptr;
    ResourceList without;
    crate.AddRequiredResources(without);
    EXPECT_EQ(Boxes(), Strings{"CObstacleDesc Error|Obstacle Desc: crate\nVis Rep type model, but no model could "
                               "be found."});
    // FindKind gives null for a kind that was never added, so the results dereferenced above rely
    // on the kind being there.
    EXPECT_EQ(without.FindKind("model"), nullptr);
    EXPECT_EQ(*without.FindKind("obstacle"), (Strings{"board", "nail"}));
}

// ------------------------------------------------------------- registry

TEST_F(ObstacleDescLoad, TheRegistryLoadsTheLastRequestFirst) {
    for (const char* name : {"a", "b"}) Desc(name, "*shape = \"circle\"; *vis_res_model = \"full\";");
    // A request only queues the name; nothing is read until LoadRequested. The return value says
    // whether the name was new, neither queued nor loaded.
    EXPECT_TRUE(ObstacleDescRegistry::Request("a"));
    EXPECT_TRUE(ObstacleDescRegistry::Request("B"));
    EXPECT_FALSE(ObstacleDescRegistry::Request("a")) << "queued";
    EXPECT_FALSE(ObstacleDescRegistry::Request("b")) << "queued lower-cased";
    ObstacleDescRegistry::LoadRequested();
    EXPECT_TRUE(ObstacleDescRegistry::RequestedNames().empty());
    ASSERT_EQ(ObstacleDescRegistry::Count(), 2);
    // The queue is taken from its end, so "b", requested second, gets index 0.
    EXPECT_EQ(ObstacleDescRegistry::At(0)->GetName(), "b");
    EXPECT_EQ(ObstacleDescRegistry::At(1)->GetName(), "a");
    // The stored index equals the position in the registry, and positions outside the range give
    // null instead of failing.
    for (int i : {0, 1}) EXPECT_EQ(ObstacleDescRegistry::At(i)->index, i);
    EXPECT_EQ(ObstacleDescRegistry::At(-1), nullptr);
    EXPECT_EQ(ObstacleDescRegistry::At(2), nullptr);

    EXPECT_FALSE(ObstacleDescRegistry::Request("A")) << "loaded";
    // Find compares the name as given, while Request lower-cases it first. Callers of Find have to
    // pass the lower-case name.
    EXPECT_EQ(ObstacleDescRegistry::Find("A"), nullptr);
    EXPECT_EQ(ObstacleDescRegistry::Find("a"), ObstacleDescRegistry::At(1));

    // A missing file still joins, invalid, with its message shown.
    EXPECT_TRUE(ObstacleDescRegistry::Request("gone"));
    ObstacleDescRegistry::LoadRequested();
    ASSERT_NE(ObstacleDescRegistry::Find("gone"), nullptr);
    // It takes the next index after the two already loaded. Finding a description therefore does
    // not mean that it is usable, and IsValid has to be checked as well.
    EXPECT_EQ(ObstacleDescRegistry::Find("gone")->index, 2);
    EXPECT_FALSE(ObstacleDescRegistry::Find("gone")->IsValid());
    EXPECT_EQ(Boxes().size(), 1u);

    ObstacleDescRegistry::Clear();
    EXPECT_EQ(ObstacleDescRegistry::Count(), 0);
    EXPECT_EQ(ObstacleDescRegistry::Find("a"), nullptr);
    // Clear also forgets which names were loaded, so "a" can be requested again and numbering
    // restarts at 0.
    EXPECT_TRUE(ObstacleDescRegistry::Request("a"));
    ObstacleDescRegistry::LoadRequested();
    EXPECT_EQ(ObstacleDescRegistry::Find("a")->index, 0);
}

TEST_F(ObstacleDescLoad, DebrisDescriptionsLoadInTheSameRun) {
    const std::string debris = "*deb_time_ls = {0}; *deb_time_hs = {0}; *deb_life_ls = {0}; *deb_life_hs = {0};"
                               "*deb_speed_ls = {0}; *deb_speed_hs = {0}; *deb_die_nums = {2};"
                               "*deb_types = {\"obstacle\"};";
    Desc("boulder", "*shape = \"circle\"; *vis_res_model = \"full\";" + debris + "*deb_names = {\"Stone\"};");
    Desc("stone", "*shape = \"circle\"; *vis_res_model = \"full\";");
    // Names itself as debris: queued again while it loads, so loaded twice.
    Desc("fractal", "*shape = \"circle\"; *vis_res_model = \"full\";" + debris + "*deb_names = {\"fractal\"};");

    // Only the boulder is requested. Loading it queues its debris "Stone" in lower case, and the
    // same run goes on until the queue is empty, so the stone follows it at index 1.
    ObstacleDescRegistry::Request("boulder");
    ObstacleDescRegistry::LoadRequested();
    ASSERT_EQ(ObstacleDescRegistry::Count(), 2);
    EXPECT_EQ(ObstacleDescRegistry::At(0)->GetName(), "boulder");
    EXPECT_EQ(ObstacleDescRegistry::At(1)->GetName(), "stone");

    ObstacleDescRegistry::Request("fractal");
    ObstacleDescRegistry::LoadRequested();
    // The name has left the queue and is not yet registered while the first copy loads, so its own
    // request is accepted. During the second load the first copy is registered, the request is
    // refused and the run ends: 2 + 2 = 4.
    ASSERT_EQ(ObstacleDescRegistry::Count(), 4);
    EXPECT_EQ(ObstacleDescRegistry::At(2)->GetName(), "fractal");
    EXPECT_EQ(ObstacleDescRegistry::At(3)->GetName(), "fractal");
    // With two descriptions of one name, Find gives the one loaded first.
    EXPECT_EQ(ObstacleDescRegistry::Find("fractal"), ObstacleDescRegistry::At(2));
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
}

TEST_F(ObstacleDescLoad, ALevelsDescriptionsLoadAndFreeThroughTheWorld) {
    Desc("rock", "*shape = \"circle\"; *vis_res_model = \"full\";");
    ResourceList level;
    ResetResourceList(level);
    // The capital shows that names from a level's list are lower-cased on the way to the registry,
    // where the description is found as "rock".
    level.Add("obstacle", "Rock");
    EXPECT_TRUE(LoadRequiredDescriptions(level));
    ASSERT_NE(ObstacleDescRegistry::Find("rock"), nullptr);
    EXPECT_TRUE(ObstacleDescRegistry::Find("rock")->IsValid());
    // Freeing the level's descriptions empties the registry, so pointers got from Find must not be
    // kept beyond it.
    FreeLevelDescriptions();
    EXPECT_EQ(ObstacleDescRegistry::Count(), 0);
}
