// The obstacle object: made by the world from its description, its record
// in level files (and what a bad record does), its casters, damage on the
// server side only, the damage animation, debris, timed removal and hiding.
#include "objects/obstacles/obstacle.h"

#include "objects/obstacles/obstacle_desc.h"
#include "objects/physical_items/physical_item.h"
#include "physics/rigid_body.h"
#include "platform/binstream.h"
#include "tests/common/saved_bytes.h"
#include "tests/objects/obstacle_fixtures_world.h"
#include "tests/terrain/contact_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

const char* const kRock = "*shape = \"circle\"; *rad = 0.5; *vis_res_model = \"full\"; *life = 60; *mass = 40;";
const char* const kLamp = "*shape = \"circle\"; *rad = 0.2; *vis_res_model = \"full\"; *is_mobile = 0; *life = 50;"
                          "*is_light_hoarder = 1; *start_light = 60; *max_light = 100; *light_offset_x = 1;";

class Obstacles : public obstaclefx::ObstacleWorld {};

// The fields after the world object record, as the record holds them.
struct Tail {
    std::string typeName;
    float fraction = 0.0f;
    std::uint8_t timed = 0;
    float lifetime = -1.0f;
    float hide[5] = {};
    std::uint32_t mask = 0;
    float light = -1.0f;
    std::uint32_t refs = 99;
    std::uint8_t end = 99;
};

Tail ReadTail(const std::string& bytes, std::size_t nameBytes, bool light) {
    std::istringstream in(bytes);
    in.seekg(static_cast<std::streamoff>(nameBytes + 8 + 73)); // the name, x, y, the world object with its body
    Tail t;
    EXPECT_TRUE(bin::ReadString(in, t.typeName) && bin::ReadF32(in, t.fraction) && bin::ReadU8(in, t.timed));
    if (t.timed) {
        EXPECT_TRUE(bin::ReadF32(in, t.lifetime));
    }
    for (float& h : t.hide) EXPECT_TRUE(bin::ReadF32(in, h));
    EXPECT_TRUE(bin::ReadU32(in, t.mask));
    if (light) {
        EXPECT_TRUE(bin::ReadF32(in, t.light));
    }
    EXPECT_TRUE(bin::ReadU32(in, t.refs) && bin::ReadU8(in, t.end));
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
    return t;
}

CObstacle* Read(CKestWorld& world, const std::string& bytes) {
    std::istringstream in(bytes);
    return dynamic_cast<CObstacle*>(world.ReadObstacle(in));
}

} // namespace

TEST_F(Obstacles, TheRecordHoldsItsFieldsAndReadsBackAsTheSameObstacle) {
    ASSERT_NE(Load("rock", kRock), nullptr);
    ASSERT_NE(Load("lamp", kLamp), nullptr);
    CObstacle* rock = Make("rock", 4.0f, 5.0f);
    ASSERT_NE(rock, nullptr);
    rock->SetTypeName("gate");
    rock->life = 15.0f;
    rock->lifetimeActive = true;
    rock->lifetimeLeft = 4.5f;
    rock->savedIgnoreMask = 0x40;
    const std::string rockBytes = SavedBytes(*rock);
    EXPECT_EQ(rockBytes.size(), 5u + 8 + 73 + 5 + 4 + 1 + 4 + 20 + 4 + 4 + 1);
    EXPECT_EQ(rockBytes.substr(0, 5), std::string("rock\0", 5));
    const Tail rt = ReadTail(rockBytes, 5, false);
    EXPECT_EQ(rt.typeName, "gate");
    EXPECT_FLOAT_EQ(rt.fraction, 0.25f);
    EXPECT_EQ(rt.timed, 1);
    EXPECT_FLOAT_EQ(rt.lifetime, 4.5f);
    EXPECT_FLOAT_EQ(rt.hide[0], -1.0f); // hide_life's default: hiding off
    EXPECT_EQ(rt.mask, 0x40u);
    EXPECT_EQ(rt.refs, 0u);
    EXPECT_EQ(rt.end, 0);

    // A light hoarder writes its light fraction; without a lifetime there is
    // no lifetime field.
    CObstacle* lamp = Make("lamp", 8.0f, 8.0f);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->emitter, nullptr);
    const std::string lampBytes = SavedBytes(*lamp);
    EXPECT_EQ(lampBytes.size(), 5u + 8 + 73 + 1 + 4 + 1 + 20 + 4 + 4 + 4 + 1);
    const Tail lt = ReadTail(lampBytes, 5, true);
    EXPECT_EQ(lt.timed, 0);
    EXPECT_FLOAT_EQ(lt.fraction, 1.0f);
    EXPECT_FLOAT_EQ(lt.light, 0.6f);

    // Read back into another world: the same obstacles, written the same.
    CKestWorld other;
    CObstacle* rockBack = Read(other, rockBytes);
    CObstacle* lampBack = Read(other, lampBytes);
    ASSERT_NE(rockBack, nullptr);
    ASSERT_NE(lampBack, nullptr);
    EXPECT_EQ(other.Obstacles().size(), 2u);
    EXPECT_EQ(rockBack->GetDesc(), rock->GetDesc());
    EXPECT_FLOAT_EQ(rockBack->GetX(), 4.0f);
    EXPECT_FLOAT_EQ(rockBack->GetY(), 5.0f);
    EXPECT_EQ(rockBack->typeName, "gate");
    EXPECT_FLOAT_EQ(rockBack->life, 15.0f);
    EXPECT_TRUE(rockBack->lifetimeActive);
    EXPECT_FLOAT_EQ(rockBack->lifetimeLeft, 4.5f);
    EXPECT_EQ(rockBack->hideState, kHideVisible);
    EXPECT_FLOAT_EQ(lampBack->emitter->level, 60.0f);
    EXPECT_EQ(lampBack->emitter->Manager(), &other.LightSprites());
    EXPECT_EQ(SavedBytes(*rockBack), rockBytes);
    EXPECT_EQ(SavedBytes(*lampBack), lampBytes);

    // A description of no life writes a fraction of 0; a negative light
    // fraction reads as no light, and one whose light would pass the largest
    // float (saved back as an infinite fraction) is refused.
    ASSERT_NE(Load("ghost", "*shape = \"circle\"; *vis_res_model = \"full\"; *life = 0;"), nullptr);
    CObstacle* ghost = Make("ghost", 2.0f, 2.0f);
    ASSERT_NE(ghost, nullptr);
    EXPECT_FLOAT_EQ(ReadTail(SavedBytes(*ghost), 6, false).fraction, 0.0f);
    std::string dark = lampBytes;
    const float negative = -0.5f;
    std::memcpy(&dark[dark.size() - 9], &negative, 4);
    CObstacle* darkLamp = Read(other, dark);
    ASSERT_NE(darkLamp, nullptr);
    EXPECT_FLOAT_EQ(darkLamp->emitter->level, 0.0f);
    std::string blinding = lampBytes;
    const float vast = 1e37f;
    std::memcpy(&blinding[blinding.size() - 9], &vast, 4);
    EXPECT_EQ(Read(other, blinding), nullptr);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(Obstacles, ABadRecordLoadsNothing) {
    ASSERT_NE(Load("rock", kRock), nullptr);
    CObstacle* rock = Make("rock", 4.0f, 5.0f);
    ASSERT_NE(rock, nullptr);
    const std::string good = SavedBytes(*rock);
    const std::size_t tail = 5 + 8 + 73; // the type name starts here
    auto patched = [&](std::size_t at, const std::string& bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::string nanBytes(4, '\0');
    std::memcpy(nanBytes.data(), &nan, 4);
    // A fraction of the rock's life of 60 that is past the largest float.
    const float vast = 1e37f;
    std::string vastBytes(4, '\0');
    std::memcpy(vastBytes.data(), &vast, 4);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"unknown description", "rocx" + good.substr(4)},
        {"end byte not 0", patched(good.size() - 1, std::string(1, '\1'))},
        {"description name without end", std::string(kObstacleNameMaxBytes + 10, 'r')},
        {"life fraction not a number", patched(tail + 1, nanBytes)},
        {"life past the largest float", patched(tail + 1, vastBytes)},
        {"lifetime flag 2", patched(tail + 1 + 4, std::string(1, '\2'))},
        {"x not a number", patched(5, nanBytes)},
        // Made far away and moved back by its world object record, a
        // polygon's corners have rounded into one point.
        {"world object placed elsewhere", patched(5, vastBytes)},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(*world, c.bytes), nullptr) << c.what;
    for (std::size_t n = 0; n < good.size(); ++n) ASSERT_EQ(Read(*world, good.substr(0, n)), nullptr) << n;
    EXPECT_EQ(world->Obstacles().size(), 1u);
    ASSERT_NE(Read(*world, good), nullptr);
}

TEST_F(Obstacles, TheCastersAreRegisteredOnceAndFindTheObstacleBehindItsShape) {
    ASSERT_NE(Load("rock", kRock), nullptr);
    CObstacle* rock = Make("rock", 4.0f, 5.0f);
    ASSERT_NE(rock, nullptr);
    const std::size_t bodies = GetBodyCasterList().size(), props = GetCollisionPropsCasterList().size();
    { CObstacle more, evenMore; }
    EXPECT_EQ(GetBodyCasterList().size(), bodies);
    EXPECT_EQ(GetCollisionPropsCasterList().size(), props);
    int answers = 0;
    for (CBodyCaster* caster : GetBodyCasterList()) answers += caster->FindReceiver(rock->shape) != nullptr;
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(FindDamageReceiver(rock->shape), &rock->DamagePart());
    EXPECT_EQ(FindCollisionProps(rock->shape), &rock->DamagePart());
    EXPECT_EQ(CObstacle::FromBody(rock->shape), rock);
    EXPECT_EQ(rock->shape->categoryFlags, kObstacleCategory);
    // Without the obstacle bit a shape is no obstacle's.
    rock->ClearCategoryFlags(kCategoryObstacle);
    EXPECT_EQ(CObstacle::FromBody(rock->shape), nullptr);
    EXPECT_EQ(CObstacle::FromBody(nullptr), nullptr);
}

TEST_F(Obstacles, OnlyTheServerSideTakesDamageAndExactlyTheRemainingLifeKills) {
    ASSERT_NE(Load("rock", kRock), nullptr);
    ASSERT_NE(Load("ghost", "*shape = \"circle\"; *vis_res_model = \"full\"; *life = 0;"), nullptr);
    CObstacle* rock = Make("rock", 4.0f, 5.0f);
    EXPECT_FLOAT_EQ(rock->TakeDamage(59.0f, kDamageBlunt), 59.0f);
    EXPECT_FALSE(rock->shape->dead);
    EXPECT_FLOAT_EQ(rock->Heal(500.0f), 500.0f);
    EXPECT_FLOAT_EQ(rock->life, 60.0f);
    rock->TakeDamage(59.0f, kDamageHeat);
    rock->TakeDamage(1.0f, kDamageHeat);
    EXPECT_TRUE(rock->shape->dead);

    // Life 0 or less: never dies.
    CObstacle* ghost = Make("ghost", 6.0f, 5.0f);
    EXPECT_FLOAT_EQ(ghost->TakeDamage(1000.0f, kDamageBlunt), 1000.0f);
    EXPECT_FALSE(ghost->shape->dead);

    // A client-side registry, or none: nothing taken.
    obstaclefx::LocalRegistry client;
    client.SetServer(false);
    CKestWorld remote;
    ASSERT_TRUE(client.RegisterContext(&remote));
    CKestWorld alone;
    for (CKestWorld* w : {&remote, &alone}) {
        auto* o = dynamic_cast<CObstacle*>(w->MakeObstacle(1.0f, 1.0f, rock->GetDesc()->index));
        ASSERT_NE(o, nullptr);
        EXPECT_FLOAT_EQ(o->Damage(100.0f, kDamageBlunt, {1, 0, 0}), 0.0f);
        EXPECT_FLOAT_EQ(o->life, 60.0f);
        EXPECT_FALSE(o->shape->dead);
    }
}

TEST_F(Obstacles, DamageSoundsPlayAtTheObstacleAsLoudAsTheHit) {
    ASSERT_NE(Load("bell", "*shape = \"circle\"; *vis_res_model = \"full\"; *life = 1000; *damage_sounds = {\"dong\"};"),
              nullptr);
    contacttest::SoundRecorder audio;
    AddGlobalVar("path_sound", GVT_STRING, false);
    *GetGlobalVarString("path_sound") = "sounds/";
    SetScriptAudio(&audio);
    CObstacle* bell = Make("bell", 4.0f, 5.0f);
    bell->TakeDamage(25.0f, kDamageBlunt);
    bell->TakeDamage(100.0f, kDamageBlunt);
    SetScriptAudio(nullptr);
    GlobalVars().Remove("path_sound");
    ASSERT_EQ(audio.Files(), (obstaclefx::Strings{"dong", "dong"}));
    EXPECT_EQ(audio.sounds[0].volume, -600); // half as loud: 25 / 50
    EXPECT_EQ(audio.sounds[1].volume, 0);    // at most full volume
    EXPECT_FLOAT_EQ(audio.sounds[0].position.x, 4.0f);
    EXPECT_FLOAT_EQ(audio.sounds[0].position.y, 5.0f);
}

TEST_F(Obstacles, TheDamageAnimationRunsToTheLostShareOfLifeAndNeverBack) {
    ASSERT_NE(Load("rock", kRock), nullptr);
    CObstacle* rock = Make("rock", 4.0f, 5.0f);
    const std::int32_t damage = rock->model.FindAnimation("damage");
    ASSERT_GE(damage, 0);
    rock->Update(0.05f);
    EXPECT_FLOAT_EQ(rock->model.GetAnimationTime(damage, true), 0.0f);
    rock->TakeDamage(30.0f, kDamageBlunt); // half the life: target 0.5
    rock->Update(0.1f);
    EXPECT_NEAR(rock->model.GetAnimationTime(damage, true), 0.3f, 1e-5f); // 3 a second
    EXPECT_FLOAT_EQ(rock->model.animationStates[static_cast<std::size_t>(damage)].weight, 1.0f);
    EXPECT_FLOAT_EQ(rock->model.animationStates[static_cast<std::size_t>(damage)].speed, 0.0f);
    rock->Update(0.1f);
    EXPECT_NEAR(rock->model.GetAnimationTime(damage, true), 0.5f, 1e-5f);
    rock->Update(0.1f); // reached: it leaves the active animations
    EXPECT_TRUE(rock->model.activeAnimations.empty());
    rock->Heal(30.0f);
    rock->Update(0.1f);
    EXPECT_NEAR(rock->model.GetAnimationTime(damage, true), 0.5f, 1e-5f);
    // The shape is as tall as the model (the test model stands 1 high).
    EXPECT_FLOAT_EQ(rock->shape->height, 1.0f);
}

TEST_F(Obstacles, HitsKnockDebrisOffTheStruckSideAndDeathLeavesItsPieces) {
    ASSERT_NE(Load("chip", "*shape = \"circle\"; *rad = 0.1; *vis_res_model = \"full\"; *mass = 2;"), nullptr);
    const std::string debris = "*deb_types = {\"obstacle\"}; *deb_names = {\"chip\"}; *deb_time_ls = {2}; "
                               "*deb_time_hs = {4}; *deb_speed_ls = {1}; *deb_speed_hs = {1}; ";
    ASSERT_NE(Load("rock", std::string(kRock) + debris +
                               "*deb_life_ls = {10}; *deb_life_hs = {10}; *deb_die_nums = {3};"),
              nullptr);
    ASSERT_NE(Load("sand", std::string(kRock) + debris +
                               "*deb_life_ls = {0.001}; *deb_life_hs = {0.001}; *deb_die_nums = {1000};"),
              nullptr);
    ASSERT_NE(Load("dust", std::string(kRock) + debris + "*deb_life_ls = {0}; *deb_life_hs = {0}; *deb_die_nums = {0};"),
              nullptr);

    // A hit of 35 spends pieces of 10 while more than 10 is left: three,
    // on the side the hit came from, flying back along it, each with its
    // lifetime.
    CObstacle* rock = Make("rock", 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(rock->Damage(35.0f, kDamageBlunt, {3.0f, 0.0f, 0.0f}), 35.0f);
    EXPECT_EQ(CountOf("chip"), 3);
    for (CWorldObstacle* o : world->Obstacles()) {
        auto* chip = dynamic_cast<CObstacle*>(o);
        if (chip->DescName() != "chip") continue;
        EXPECT_LT(chip->GetX(), 10.0f);
        EXPECT_TRUE(chip->lifetimeActive);
        EXPECT_GE(chip->lifetimeLeft, 2.0f);
        EXPECT_LE(chip->lifetimeLeft, 4.0f);
        EXPECT_TRUE(chip->Body()->airborne);
        EXPECT_LT(chip->Body()->velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(chip->spin, 0.0f); // obs_debris_rot_mult missing
    }
    // A hit of 100 spends no more than the 25 left (two pieces) and kills:
    // three pieces more.
    rock->Damage(100.0f, kDamageBlunt, {0.0f, -1.0f, 0.0f});
    EXPECT_TRUE(rock->shape->dead);
    EXPECT_EQ(CountOf("chip"), 8);

    // With the spin multiplier the pieces spin; tiny costs and huge death
    // counts are capped; a cost of 0 makes no piece and ends.
    AddGlobalVar("obs_debris_rot_mult", GVT_FLOAT, false);
    *static_cast<float*>(GetGlobalVar("obs_debris_rot_mult", GVT_FLOAT)) = 1.0f;
    CObstacle* sand = Make("sand", 20.0f, 10.0f);
    sand->Damage(5.0f, kDamageBlunt, {});
    EXPECT_EQ(CountOf("chip"), 8 + kMaxDebrisPerHit);
    sand->Die();
    EXPECT_EQ(CountOf("chip"), 8 + kMaxDebrisPerHit + kMaxDebrisPerDeathEntry);
    int spinning = 0;
    for (CWorldObstacle* o : world->Obstacles()) spinning += dynamic_cast<CObstacle*>(o)->spin != 0.0f;
    EXPECT_EQ(spinning, kMaxDebrisPerHit + kMaxDebrisPerDeathEntry);
    CObstacle* dust = Make("dust", 30.0f, 10.0f);
    dust->Damage(50.0f, kDamageBlunt, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(CountOf("chip"), 8 + kMaxDebrisPerHit + kMaxDebrisPerDeathEntry);
    EXPECT_FLOAT_EQ(dust->life, 10.0f);
}

TEST_F(Obstacles, ItemDebrisIsAPhysicalItemOfTheNamedItemFile) {
    obstaclefx::SetStringVar("path_item", dir.Path() + "items/");
    dir.Write("items/shard.itm", "#general\n*name = \"Shard\"; *model = \"full\"; *rad = 0.1; *mass = 3;\n");
    ASSERT_NE(Load("urn", std::string(kRock) +
                              "*deb_types = {\"item\", \"item\"}; *deb_names = {\"shard\", \"nothing\"}; "
                              "*deb_time_ls = {0, 0}; *deb_time_hs = {0, 0}; *deb_speed_ls = {2, 2}; "
                              "*deb_speed_hs = {2, 2}; *deb_life_ls = {10, 10}; *deb_life_hs = {10, 10}; "
                              "*deb_die_nums = {3, 1};"),
              nullptr);
    CObstacle* urn = Make("urn", 10.0f, 10.0f);
    urn->Die();
    // Three shards; the item file that does not open makes none (after its box).
    ASSERT_EQ(world->Entities().size(), 3u);
    for (CWorldEntity* e : world->Entities()) {
        auto* shard = dynamic_cast<CPhysicalItem*>(e);
        ASSERT_NE(shard, nullptr);
        EXPECT_NEAR(shard->GetX(), 10.0f, 0.5f);
        EXPECT_TRUE(shard->Body()->airborne); // lighter than 20: thrown up from the urn
        EXPECT_NEAR(std::hypot(shard->Body()->velocity.x, shard->Body()->velocity.y), 1.0f, 1e-4f); // 0.5 × 2
    }
    EXPECT_EQ(MessageBoxJournal().size(), 1u);
    GlobalVars().Remove("path_item");
}

TEST_F(Obstacles, ATimedObstacleFadesOverItsLastSecondAndDies) {
    ASSERT_NE(Load("chip", "*shape = \"circle\"; *rad = 0.1; *vis_res_model = \"full\"; *mass = 2;"), nullptr);
    ASSERT_NE(Load("ice", std::string(kRock) +
                              "*deb_types = {\"obstacle\"}; *deb_names = {\"chip\"}; *deb_time_ls = {0}; "
                              "*deb_time_hs = {0}; *deb_speed_ls = {1}; *deb_speed_hs = {1}; *deb_life_ls = {10}; "
                              "*deb_life_hs = {10}; *deb_die_nums = {2};"),
              nullptr);
    CObstacle* ice = Make("ice", 10.0f, 10.0f);
    ice->lifetimeActive = true;
    ice->lifetimeLeft = 1.5f;
    const float expected[] = {1.0f, 1.0f, 0.75f, 0.5f, 0.25f};
    for (float alpha : expected) {
        world->CollisionWorld().Update(0.25f);
        ASSERT_EQ(CountOf("ice"), 1);
        EXPECT_FLOAT_EQ(ice->debugColor.a, alpha);
    }
    world->CollisionWorld().Update(0.25f); // used up: dies, leaves its debris, and goes
    EXPECT_EQ(CountOf("ice"), 0);
    EXPECT_EQ(CountOf("chip"), 2);
    EXPECT_FALSE(dynamic_cast<CObstacle*>(world->Obstacles()[0])->lifetimeActive);
}

TEST_F(Obstacles, AHardHitObstacleShrinksHidesAndGrowsBack) {
    const std::string hiding = "*vis_res_model = \"full\"; *life = 1000; *hide_life = 10; *hide_time = 0.1;";
    ASSERT_NE(Load("post", "*shape = \"circle\"; *rad = 1; " + hiding), nullptr);
    ASSERT_NE(Load("block", "*shape = \"polygon\"; *vert_x = {-1, 1, 1, -1}; *vert_y = {-1, -1, 1, 1}; " + hiding),
              nullptr);
    for (const char* name : {"post", "block"}) {
        SCOPED_TRACE(name);
        CObstacle* o = Make(name, 10.0f, 10.0f);
        const std::uint32_t mask = o->ignoreMask;
        auto area = [o] { return o->ShapeWidth() * o->ShapeDepth(); };
        EXPECT_FLOAT_EQ(area(), 4.0f);
        o->TakeDamage(10.0f, kDamageBlunt);
        o->UpdateHiding(0.02f);
        EXPECT_EQ(o->hideState, kHideShrinking);
        EXPECT_FLOAT_EQ(o->hideArea, 4.0f);
        o->UpdateHiding(0.02f); // 1600 a second: all the way in one step
        EXPECT_NEAR(area(), 0.2f, 1e-5f);
        EXPECT_FLOAT_EQ(o->GetX(), 10.0f);
        o->UpdateHiding(0.02f);
        EXPECT_EQ(o->hideState, kHideHidden);
        EXPECT_EQ(o->ignoreMask, 0xFFFFFFFFu);
        EXPECT_TRUE(o->shape->categoryFlags & kCategorySensing);
        // Damage while hidden still lowers life and hide life.
        o->TakeDamage(5.0f, kDamageBlunt);
        EXPECT_FLOAT_EQ(o->life, 985.0f);
        EXPECT_FLOAT_EQ(o->hideLife, -5.0f);
        int hiddenSteps = 0;
        for (; o->hideState == kHideHidden; ++hiddenSteps) o->UpdateHiding(0.05f);
        EXPECT_EQ(hiddenSteps, 3); // 0.1 s, and the step that ends it
        EXPECT_EQ(o->ignoreMask, mask);
        EXPECT_FALSE(o->shape->categoryFlags & kCategorySensing);
        o->UpdateHiding(0.02f);
        EXPECT_NEAR(area(), 4.0f, 1e-4f);
        EXPECT_EQ(o->hideState, kHideGrowing);
        o->UpdateHiding(0.02f);
        EXPECT_EQ(o->hideState, kHideVisible);
        EXPECT_FLOAT_EQ(o->hideLife, 10.0f);
    }
}

TEST_F(Obstacles, AnObstacleTooWideForAFloatAreaHidesWithARecordThatReadsBack) {
    // 2e20 across: width and depth are floats, their product is not.
    ASSERT_NE(Load("post", "*shape = \"circle\"; *rad = 1; *vis_res_model = \"full\"; *life = 1000; "
                           "*hide_life = 10; *hide_time = 1;"),
              nullptr);
    CObstacle* post = Make("post", 10.0f, 10.0f);
    post->ScaleBody(1.0e20f);
    post->TakeDamage(10.0f, kDamageBlunt);
    for (int step = 0; step < 3; ++step) {
        post->UpdateHiding(0.02f);
        EXPECT_TRUE(std::isfinite(post->hideArea)) << step;
        CObstacle* back = Read(*world, SavedBytes(*post));
        ASSERT_NE(back, nullptr) << step;
        EXPECT_EQ(SavedBytes(*back), SavedBytes(*post)) << step;
    }
}

TEST_F(Obstacles, AnObstacleSavedWhileHidingComesBackHiding) {
    ASSERT_NE(Load("post", "*shape = \"circle\"; *rad = 1; *vis_res_model = \"full\"; *life = 1000; "
                           "*hide_life = 10; *hide_time = 1;"),
              nullptr);
    CObstacle* post = Make("post", 10.0f, 10.0f);
    const std::uint32_t mask = post->ignoreMask = 0x840;
    post->TakeDamage(10.0f, kDamageBlunt);
    for (int i = 0; i < 3; ++i) post->UpdateHiding(0.02f);
    post->UpdateHiding(0.25f);
    ASSERT_EQ(post->hideState, kHideHidden);
    const std::string hidden = SavedBytes(*post);
    for (int i = 0; post->hideState == kHideHidden && i < 100; ++i) post->UpdateHiding(0.25f);
    ASSERT_EQ(post->hideState, kHideGrowing);
    post->ScaleBody(2.0f); // half grown
    const std::string growing = SavedBytes(*post);

    CObstacle* back = Read(*world, hidden);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->hideState, kHideHidden);
    EXPECT_FLOAT_EQ(back->hiddenTime, 0.25f);
    EXPECT_EQ(back->ignoreMask, 0xFFFFFFFFu);
    EXPECT_EQ(back->savedIgnoreMask, mask);
    EXPECT_TRUE(back->shape->categoryFlags & kCategorySensing);
    for (int i = 0; back->hideState != kHideVisible && i < 100; ++i) back->UpdateHiding(0.25f);
    EXPECT_EQ(back->hideState, kHideVisible);
    EXPECT_NEAR(back->ShapeWidth(), 2.0f, 1e-4f); // back to its whole size
    EXPECT_EQ(back->ignoreMask, mask);
    EXPECT_FALSE(back->shape->categoryFlags & kCategorySensing);

    CObstacle* half = Read(*world, growing);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->hideState, kHideGrowing);
    EXPECT_EQ(half->ignoreMask, mask);
    half->UpdateHiding(0.25f);
    EXPECT_NEAR(half->ShapeWidth(), 2.0f, 1e-4f);
}

// Read from its record (which keeps no height), an obstacle stands on the
// ground at once, where its step keeps it, as a saved game's world held by
// a dialogue from its first frame draws it (measured before: every obstacle
// of a game loaded at the shrine of the demo road at height 0, 20 under the
// ground, until the world stepped): the movable rock on it, the fixed lamp
// with its collision base 100 below it and its model and light on its post.
TEST_F(Obstacles, AnObstacleReadFromItsRecordStandsOnTheGroundBeforeAnyStep) {
    world->NewLevel(40, 40); // its ground at 20
    ASSERT_NE(Load("rock", kRock), nullptr);
    ASSERT_NE(Load("lamp", kLamp), nullptr);
    CObstacle* rock = Make("rock", 6.0f, 7.0f);
    CObstacle* lamp = Make("lamp", 10.0f, 10.0f);
    ASSERT_TRUE(rock && lamp);
    world->CollisionWorld().Update(0.02f);
    const std::string rockBytes = SavedBytes(*rock), lampBytes = SavedBytes(*lamp);
    const float lampLight = lamp->emitter->position.z;
    const float rockGround = world->GroundHeight(6.0f, 7.0f), lampGround = world->GroundHeight(10.0f, 10.0f);
    ASSERT_GT(rockGround, 1.0f);
    ASSERT_FLOAT_EQ(rock->GetZ(), rockGround);
    ASSERT_FLOAT_EQ(rock->RenderPart().WorldMatrix()[14], rockGround);

    CObstacle* rockBack = Read(*world, rockBytes);
    CObstacle* lampBack = Read(*world, lampBytes);
    ASSERT_TRUE(rockBack && lampBack);
    EXPECT_FLOAT_EQ(rockBack->GetZ(), rockGround);
    EXPECT_FLOAT_EQ(rockBack->RenderPart().WorldMatrix()[14], rockGround);
    EXPECT_FLOAT_EQ(lampBack->GetZ(), lampGround - 100.0f);
    EXPECT_FLOAT_EQ(lampBack->RenderPart().WorldMatrix()[14], lampGround);
    EXPECT_FLOAT_EQ(lampBack->emitter->position.z, lampLight);
}

TEST_F(Obstacles, AFixedObstacleKeepsItsBaseBelowTheGroundAndItsLampOnItsPost) {
    ASSERT_NE(Load("lamp", kLamp), nullptr);
    CObstacle* lamp = Make("lamp", 10.0f, 10.0f);
    lamp->WorldObject().Rotate(-1.5707963f); // drawn turned a quarter counter-clockwise
    world->CollisionWorld().Update(0.02f);
    const float ground = world->GroundHeight(10.0f, 10.0f);
    EXPECT_FLOAT_EQ(lamp->GetZ(), ground - 100.0f);
    EXPECT_FLOAT_EQ(lamp->shape->height, 101.0f);
    // The offset (1, 0, 0) turns with the post.
    EXPECT_NEAR(lamp->emitter->position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(lamp->emitter->position.y, 11.0f, 1e-4f);
    EXPECT_FLOAT_EQ(lamp->emitter->position.z, ground - 100.0f);
    // Its model stands on the ground.
    EXPECT_FLOAT_EQ(lamp->RenderPart().WorldMatrix()[14], ground);
}
