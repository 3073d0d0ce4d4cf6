// Physical items: construction and set-up from descriptions, the record
// (round trip, truncated and hostile variants), the lifetime's fade and
// death, FromBody, pick-up by the player in a world's collision step, the
// item scripts' bindings, sparkles, pushes and item_make.
#include "objects/physical_items/physical_item.h"

#include "characters/character.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/binstream.h"
#include "platform/msgbox.h"
#include "scene/model_library.h"
#include "script/command_family.h"
#include "script/command_registry.h"
#include "script/global_var.h"
#include "script/script_instance.h"
#include "tests/common/action_world.h"
#include "tests/common/saved_bytes.h"
#include "tests/common/temp_dir.h"
#include "tests/scene/model_fixtures.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

Strings& ItemNotes() {
    static Strings notes;
    return notes;
}

// pick_note(value): notes a Number (to two places) or a String.
int PickNote(ScriptCallContext* ctx) {
    const ScriptValue& a = ctx->args.at(0);
    if (a.Is(SK_NUMBER)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", a.AsNumber());
        ItemNotes().push_back(text);
    } else {
        ItemNotes().push_back(a.AsString());
    }
    ctx->result.SetNumber(1.0);
    return 1;
}

const struct PickProbes {
    PickProbes() { RegisterScriptCommand(PickNote, "pick_note"); }
} s_pickProbes;

void SetItemStringVar(const std::string& name, const std::string& value) {
    GlobalVars().Remove(name);
    GlobalVars().AddGlobalVar(name, GVT_STRING, false);
    *GlobalVars().GetGlobalVarString(name) = value;
}

Strings ItemBoxes() {
    Strings v;
    for (const MessageBoxRecord& r : MessageBoxJournal()) v.push_back(r.caption + "|" + r.text);
    return v;
}

// The test model: the fixtures' tetrahedron, its first animation named "idle".
DamFile IdleTetra() {
    DamFile f = modelfx::Tetra();
    f.animations[0].name = "idle";
    return f;
}

class PhysicalItem : public ::testing::Test {
protected:
    void SetUp() override {
        SetItemStringVar("path_item", dir.Path() + "items/");
        SetItemStringVar("path_particle", dir.Path() + "particles/");
        SetItemStringVar("path_texture", dir.Path() + "textures/");
        models.Write("tetra", IdleTetra());
        dir.Write("particles/sparkle_01.qel", "*min_life = 5; *max_life = 5;\n");
        world.NewLevel(40, 40);
        actionWorld.Set(&world);
        ClearMessageBoxJournal();
        ItemNotes().clear();
    }
    void TearDown() override {
        for (const char* name : {"path_item", "path_particle", "path_texture"}) GlobalVars().Remove(name);
        ModelLibrary::Clear();
    }

    void Item(const std::string& name, const std::string& text) const { dir.Write("items/" + name + ".itm", text); }

    // A new item of the world set up from the named file at (x, y), or null.
    CPhysicalItem* Make(const std::string& name, float x = 10.0f, float y = 10.0f) {
        CItemDesc d;
        if (!d.LoadFile(name)) return nullptr;
        auto* item = dynamic_cast<CPhysicalItem*>(world.CreateObject(kPhysicalItemClassId));
        if (!item) return nullptr;
        item->ApplyDesc(d);
        item->SetPosition(x, y);
        return item;
    }

    int Items() { return GetWorldItemList(&world)->Count(); }

    // A character of the world named name, standing at (x, y).
    CCharacter* Character(const std::string& name, float x, float y) {
        auto* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        if (!c) return nullptr;
        c->SetName(name);
        c->SetPosition(x, y);
        return c;
    }

    double Run(const std::string& text) {
        CScriptInstance script;
        std::istringstream in(text);
        double result = 0.0;
        script.RunBindingValue(in, &result, "r");
        return result;
    }

    TempDir dir;
    modelfx::ModelFolder models;
    CKestWorld world;
    TestActionWorld actionWorld;
};

} // namespace

TEST_F(PhysicalItem, AFreshItemIsASmallCircleFarOutWithABodyAndItsBits) {
    std::ostringstream id;
    ASSERT_TRUE(WriteClassId(id, CPhysicalItem::GetClass()->Id()));
    EXPECT_EQ(id.str(), std::string("\x6F\x0E\x28\xAA\xA9\xBE\x81\x4A\xA8\xF4\x4A\x9C\x5B\x17\x1D\xD2", 16));

    CPhysicalItem item;
    EXPECT_EQ(item.classId, kPhysicalItemClassId);
    ASSERT_NE(item.CircleShape(), nullptr);
    EXPECT_FLOAT_EQ(item.GetX(), -200.0f);
    EXPECT_FLOAT_EQ(item.GetY(), -200.0f);
    EXPECT_FLOAT_EQ(item.CircleShape()->radius, 0.1f);
    ASSERT_NE(item.Body(), nullptr);
    EXPECT_EQ(item.categoryFlags, kItemCategory);
    EXPECT_EQ(item.shape->categoryFlags, kItemCategory);
    EXPECT_EQ(item.ignoreMask, kItemIgnoreMask);
    EXPECT_EQ(item.emitter.maximum, 100.0f);
    EXPECT_EQ(item.emitter.level, 0.0f);
    EXPECT_EQ(item.emitter.glowLevel, 1.0f);
    EXPECT_EQ(item.age, 0.0f);
    EXPECT_EQ(item.texture, nullptr);

    // The casters find the item's parts from its shape, once registered.
    EXPECT_EQ(FindDamageReceiver(item.shape), &item.DamagePart());
    EXPECT_EQ(FindCollisionProps(item.shape), &item.DamagePart());
    EXPECT_EQ(FindInteractable(item.shape), &item.InteractPart());
    CPhysicalItem second;
    int mine = 0;
    for (CBodyCaster* caster : GetBodyCasterList()) mine += caster->FindReceiver(second.shape) != nullptr;
    EXPECT_EQ(mine, 1);
    EXPECT_FLOAT_EQ(item.GetDamageIgnore(), 10.0f);
    EXPECT_FLOAT_EQ(item.GetDamageCap(), 500.0f);
    EXPECT_EQ(item.Heal(5.0f), 0.0f);
    EXPECT_FALSE(item.Interact());
}

TEST_F(PhysicalItem, TheWorldMakesItIntoItsListsAndTheCollisionWorldDeletesItWhenItDies) {
    CPhysicalItem* item = Make("none");
    EXPECT_EQ(item, nullptr); // no such file
    Item("gem", "#general\n*rad = 0.5;\n");
    item = Make("gem");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Items(), 1);
    EXPECT_EQ(item->RenderPart().Owner(), &world.Scene());
    EXPECT_EQ(item->emitter.Manager(), &world.LightSprites());
    EXPECT_EQ(world.Pushables().Count(), 1);
    EXPECT_EQ(item->shape->world, &world.CollisionWorld());
    EXPECT_FALSE(item->Init(&world));

    world.Update(0.02f);
    EXPECT_EQ(Items(), 1);
    item->Kill();
    world.Update(0.02f);
    EXPECT_EQ(Items(), 0);
    EXPECT_TRUE(world.Entities().empty());
    EXPECT_EQ(world.Pushables().Count(), 0);
}

TEST_F(PhysicalItem, SetUpFromADescriptionTakesRadiusBodyFlagsModelAndTexture) {
    Item("lantern", "#general\n*rad = 2.5; *mass = 4; *elasticity = 0.25; *drag = 0.3; *friction = 2;\n"
                    "*player_only = 1; *attracted = 1; *model = \"tetra\"; *model_scale = 2; *tex = \"shine.tga\";\n");
    CPhysicalItem* item = Make("lantern", 3.0f, 4.0f);
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->CircleShape()->radius, 2.5f);
    EXPECT_FLOAT_EQ(item->GetSize(), 5.0f);
    EXPECT_FLOAT_EQ(item->scale, 25.0f); // from the fresh circle's 0.1
    EXPECT_FLOAT_EQ(item->Body()->mass, 4.0f);
    EXPECT_FLOAT_EQ(item->Body()->restitution, 0.25f);
    EXPECT_FLOAT_EQ(item->drag, 0.3f);
    EXPECT_FLOAT_EQ(item->staticFriction, 2.0f);
    EXPECT_FLOAT_EQ(item->kineticFriction, 2.0f);
    EXPECT_EQ(item->ignoreMask, kItemIgnoreMask | kCategoryNonPlayer);
    EXPECT_FALSE(item->Body()->solid); // attracted: no collision response
    EXPECT_EQ(item->desc.fileName, "lantern");

    // The model at its scale, its shadow flags on the item, "idle" playing.
    ASSERT_NE(item->model.desc, nullptr);
    EXPECT_FLOAT_EQ(item->model.scale, 2.0f);
    EXPECT_FLOAT_EQ(item->model.vertices.positions[1].x, 2.0f);
    EXPECT_TRUE(item->RenderPart().castsShadow);
    EXPECT_FALSE(item->RenderPart().mutualShadows);
    ASSERT_EQ(item->model.activeAnimations.size(), 1u);
    EXPECT_EQ(item->model.activeAnimations[0], 0);
    EXPECT_FLOAT_EQ(item->model.animationStates[0].weight, 1.0f);
    // The texture is looked up under path_texture.
    const std::string texturePath = dir.Path() + "textures/shine.tga";
    int asked = 0;
    for (const std::string& box : ItemBoxes()) asked += box.find(texturePath) != std::string::npos;
    EXPECT_EQ(asked, 1);

    // A model name with capitals finds no model; plain values keep the
    // body as it is.
    Item("shouting", "#general\n*model = \"TETRA\";\n");
    CPhysicalItem* loud = Make("shouting");
    ASSERT_NE(loud, nullptr);
    EXPECT_EQ(loud->model.desc, nullptr);
    EXPECT_FLOAT_EQ(loud->CircleShape()->radius, 1.0f);
    EXPECT_EQ(loud->ignoreMask, kItemIgnoreMask);
    EXPECT_TRUE(loud->Body()->solid);
}

TEST_F(PhysicalItem, TheRecordRoundTripsKeepingTheAgeAndRefusesDamagedVariants) {
    Item("gem", "#general\n*rad = 0.5; *lifetime = 10; *model = \"tetra\";\n");
    CPhysicalItem* item = Make("gem", 7.0f, 8.0f);
    ASSERT_NE(item, nullptr);
    item->age = 6.25f;
    item->emitter.SetLevel(30.0f);
    const std::string bytes = SavedBytes(*item);

    CPhysicalItem back;
    std::istringstream in(bytes);
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
    EXPECT_FLOAT_EQ(back.age, 6.25f);
    EXPECT_FLOAT_EQ(back.GetX(), 7.0f);
    EXPECT_FLOAT_EQ(back.CircleShape()->radius, 0.5f);
    EXPECT_FLOAT_EQ(back.emitter.level, 30.0f);
    EXPECT_NE(back.model.desc, nullptr);
    EXPECT_EQ(back.desc.fileName, "gem");
    EXPECT_EQ(SavedBytes(back), bytes);
    // The fade goes on where it was.
    EXPECT_FLOAT_EQ(back.FadeColor().r, item->FadeColor().r);

    // Every shorter record, and a non-zero end byte, fail.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        CPhysicalItem cut;
        std::istringstream part(bytes.substr(0, n));
        EXPECT_FALSE(cut.Load(part)) << n << " bytes";
    }
    std::string ended = bytes;
    ended.back() = 1;
    CPhysicalItem wrong;
    std::istringstream endIn(ended);
    EXPECT_FALSE(wrong.Load(endIn));
    // The item file gone: the record no longer loads.
    std::filesystem::remove(dir.Path() + "items/gem.itm");
    CPhysicalItem orphan;
    std::istringstream orphanIn(bytes);
    EXPECT_FALSE(orphan.Load(orphanIn));
}

TEST_F(PhysicalItem, ALimitedLifetimeDarkensFadesAndEndsANegativeOneNever) {
    Item("ember", "#general\n*lifetime = 10; *color = colorRGB(1, 0.5, 0.25); *model = \"tetra\";\n");
    Item("stone", "#general\n*model = \"tetra\";\n");
    struct Case {
        float age;
        float r, a;
        bool shadow;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, true},  {4.9f, 1.0f, 1.0f, true}, {6.25f, 0.5f, 1.0f, true},
        {7.4f, 0.04f, 1.0f, true}, {8.5f, 0.0f, 0.6f, false},
    };
    for (const Case& c : cases) {
        CPhysicalItem* item = Make("ember");
        ASSERT_NE(item, nullptr);
        item->age = c.age - 0.05f;
        world.CollisionWorld().Update(0.05f);
        EXPECT_NEAR(item->age, c.age, 1e-4f);
        const ColorRGBA fade = item->FadeColor();
        EXPECT_NEAR(fade.r, c.r, 1e-4f) << c.age;
        EXPECT_NEAR(fade.g, c.r * 0.5f, 0.01f) << c.age; // green packed as 127 / 255
        EXPECT_NEAR(fade.a, c.a, 1e-4f) << c.age;
        EXPECT_EQ(item->RenderPart().castsShadow, c.shadow) << c.age;
        EXPECT_EQ(item->RenderPart().opaque, c.shadow) << c.age;
        item->Kill();
        world.CollisionWorld().Update(0.0f);
    }
    ASSERT_EQ(Items(), 0);

    // Past its lifetime the item is removed in that step.
    CPhysicalItem* old = Make("ember");
    old->age = 9.99f;
    world.CollisionWorld().Update(0.05f);
    EXPECT_EQ(Items(), 0);
    // The default lifetime -1 never fades or ends.
    CPhysicalItem* stone = Make("stone");
    stone->age = 1.0e6f;
    world.CollisionWorld().Update(0.05f);
    ASSERT_EQ(Items(), 1);
    EXPECT_FLOAT_EQ(stone->FadeColor().a, 1.0f);
    EXPECT_TRUE(stone->RenderPart().castsShadow);
}

TEST_F(PhysicalItem, AKillFlagFromItsScriptRemovesItAtItsNextStep) {
    Item("doomed", "#general\n*rad = 0.5;\n#on_creation\nkill_this();\n");
    EXPECT_EQ(Run("*r = item_make(\"doomed\", 5, 5);"), 1.0);
    EXPECT_EQ(Items(), 1);
    world.CollisionWorld().Update(0.02f);
    EXPECT_EQ(Items(), 0);
}

TEST_F(PhysicalItem, FromBodyFindsOnlyItemsBehindTheirShapes) {
    CPhysicalItem item;
    EXPECT_EQ(CPhysicalItem::FromBody(item.shape), &item);
    EXPECT_EQ(CPhysicalItem::FromBody(nullptr), nullptr);
    // A character's shape has no item bit; a free circle or a world object
    // that is not an item carrying the bit has no item behind it.
    CCharacter character;
    EXPECT_EQ(CPhysicalItem::FromBody(character.shape), nullptr);
    CCollisionCircle loose;
    loose.categoryFlags = kCategoryItem;
    EXPECT_EQ(CPhysicalItem::FromBody(&loose), nullptr);
    CWorldObject box;
    box.SetCategoryFlags(kCategoryItem);
    box.MakePolygon({0.0f, 0.0f}, {{-1.0f, -1.0f}, {1.0f, -1.0f}, {0.0f, 1.0f}});
    EXPECT_EQ(CPhysicalItem::FromBody(box.shape), nullptr);
    // The item's body with the bit cleared is not recognised either.
    item.shape->categoryFlags = 0x83;
    EXPECT_EQ(CPhysicalItem::FromBody(item.shape), nullptr);
}

TEST_F(PhysicalItem, OnlyTheLivingPlayerPicksItUpInTheCollisionStep) {
    Item("gem", "#general\n*name = \"Gem\"; *rad = 0.5;\n"
                "#on_pick_up\npick_note(*x); pick_note(*y); pick_note(*z);\n");
    CCharacter* miller = Character("miller", 5.0f, 5.0f);
    CCharacter* dying = Character("player", 15.0f, 5.0f);
    CCharacter* player = Character("player", 25.0f, 5.0f);
    ASSERT_TRUE(miller && dying && player);
    dying->Vitals().deathState = 1;
    CPhysicalItem* left = Make("gem", 5.0f, 5.2f);
    CPhysicalItem* alsoLeft = Make("gem", 15.0f, 5.2f);
    CPhysicalItem* taken = Make("gem", 25.0f, 5.2f);
    ASSERT_TRUE(left && alsoLeft && taken);
    taken->SetZ(1.5f);
    world.CollisionWorld().Update(0.02f);

    EXPECT_EQ(Items(), 2);
    EXPECT_TRUE(miller->Kit().Items().empty());
    EXPECT_TRUE(dying->Kit().Items().empty());
    ASSERT_EQ(player->Kit().Items().size(), 1u);
    EXPECT_EQ(player->Kit().Items()[0].name, "Gem");
    EXPECT_EQ(player->Kit().Items()[0].kill, 0);
    ASSERT_EQ(ItemNotes().size(), 3u);
    EXPECT_EQ(ItemNotes()[0], "25.00");
    EXPECT_EQ(ItemNotes()[2], "1.50");
    for (const std::string& box : ItemBoxes()) EXPECT_EQ(box.find("QEL"), std::string::npos) << box;
}

// An item a level holds from its making is read back without its base height
// (the record has none) and lies on the ground, which stands at 20, before
// any step, as a saved game's world held by a dialogue from its first frame
// draws it (measured before: at height 0, under the ground, until the
// ground contact of a step set it there); the player standing there takes it.
TEST_F(PhysicalItem, AnItemReadWithItsLevelLiesOnTheGroundWhereThePlayerPicksItUp) {
    Item("gem", "#general\n*name = \"Gem\"; *rad = 0.5;\n");
    ASSERT_NE(Make("gem", 10.0f, 10.0f), nullptr);
    std::stringstream level;
    ASSERT_TRUE(world.WriteLevelBody(level));
    CKestWorld played;
    ASSERT_TRUE(played.ReadLevelBody(level));
    const float ground = played.GroundHeight(10.0f, 10.0f);
    ASSERT_GT(ground, 1.0f);
    ASSERT_EQ(GetWorldItemList(&played)->Count(), 1);
    auto* lying = GetWorldItemList(&played)->As<CPhysicalItem>(0);
    ASSERT_NE(lying, nullptr);
    EXPECT_FLOAT_EQ(lying->GetZ(), ground) << "before any step";
    EXPECT_FLOAT_EQ(lying->RenderPart().WorldMatrix()[14], ground) << "drawn before any step";
    played.CollisionWorld().Update(0.02f);
    EXPECT_FLOAT_EQ(lying->GetZ(), ground);

    auto* player = dynamic_cast<CCharacter*>(played.MakeCharacter(0));
    ASSERT_NE(player, nullptr);
    player->SetName("player");
    player->SetPosition(10.0f, 10.3f);
    for (int step = 0; step < 5 && player->Kit().Items().empty(); ++step) played.CollisionWorld().Update(0.02f);
    ASSERT_EQ(player->Kit().Items().size(), 1u);
    EXPECT_EQ(player->Kit().Items()[0].name, "Gem");
    EXPECT_EQ(GetWorldItemList(&played)->Count(), 0);
}

TEST_F(PhysicalItem, ADeadItemIsNotPickedTwiceAndKillThisTravelsWithTheCopy) {
    Item("note", "#general\n*name = \"Note\";\n#on_pick_up\nkill_this();\n");
    CCharacter* player = Character("player", 5.0f, 5.0f);
    ASSERT_NE(player, nullptr);
    CPhysicalItem* item = Make("note", 30.0f, 30.0f);
    ASSERT_NE(item, nullptr);
    item->HandleContact(player->shape);
    item->HandleContact(player->shape); // the collide callback after the touch
    ASSERT_EQ(player->Kit().Items().size(), 1u);
    EXPECT_EQ(player->Kit().Items()[0].kill, 1);
    EXPECT_TRUE(item->Killed());
    world.CollisionWorld().Update(0.02f);
    EXPECT_EQ(Items(), 0);
    player->Kit().PurgeItems();
    EXPECT_TRUE(player->Kit().Items().empty());
    // A shape that is not a character's is ignored.
    CPhysicalItem* other = Make("note", 30.0f, 30.0f);
    CPhysicalItem stranger;
    other->HandleContact(stranger.shape);
    other->HandleContact(nullptr);
    EXPECT_FALSE(other->Killed());
}

TEST_F(PhysicalItem, DamageRunsItsScriptWithTheAmountAndKindAboveZeroOnly) {
    Item("jar", "#general\n*name = \"Jar\";\n#on_damage\npick_note(*damage); pick_note(*type);\n");
    CPhysicalItem* jar = Make("jar");
    ASSERT_NE(jar, nullptr);
    EXPECT_FLOAT_EQ(jar->TakeDamage(5.0f, kDamagePiercing | kDamageBlunt), 5.0f);
    EXPECT_EQ(ItemNotes(), (Strings{"5.00", "piercing"}));
    ItemNotes().clear();
    EXPECT_EQ(jar->TakeDamage(0.0f, kDamageHeat), 0.0f);
    EXPECT_EQ(jar->TakeDamage(-2.0f, kDamageHeat), 0.0f);
    EXPECT_EQ(jar->Damage(3.0f, 0x100, {1.0f, 0.0f, 0.0f}), 3.0f);
    EXPECT_EQ(ItemNotes(), (Strings{"3.00", ""}));
}

TEST_F(PhysicalItem, HighlightSparklesOnTheModelsVerticesByChance) {
    Item("gem", "#general\n*model = \"tetra\";\n");
    Item("bare", "#general\n*rad = 0.5;\n");
    CPhysicalItem* gem = Make("gem");
    CPhysicalItem* bare = Make("bare");
    ASSERT_TRUE(gem && bare);
    const auto particles = [this] { return world.ParticleSystem().Particles().Count(); };
    for (int i = 0; i < 20; ++i) gem->Highlight(0.0f);
    EXPECT_EQ(particles(), 0);
    gem->Highlight(1.0f);
    ASSERT_EQ(particles(), 3);
    // Within half a unit of a corner of the tetrahedron at (10, 10, 0).
    for (int i = 0; i < 3; ++i) {
        const Vec3 p = world.ParticleSystem().Particles().At(i)->position;
        EXPECT_GE(p.x, 9.5f);
        EXPECT_LE(p.x, 11.5f);
        EXPECT_GE(p.z, -0.5f);
        EXPECT_LE(p.z, 1.5f);
    }
    bare->Highlight(1.0f); // no vertices: no sparkle
    EXPECT_EQ(particles(), 3);

    EXPECT_FLOAT_EQ(bare->DistanceTo(13.0f, 14.0f, 0.0f), 4.5f);
}

TEST_F(PhysicalItem, APushWithinTheLargestChangeMovesALargerOneIsClampedAndSpins) {
    Item("ball", "#general\n*rad = 0.5; *mass = 10;\n");
    CPhysicalItem* ball = Make("ball", 0.0f, 0.0f);
    ASSERT_NE(ball, nullptr);
    // Largest change: 1000 / 10 × 0.1 = 10.
    ball->Push(0.0f, 0.0f, 0.5f, 0.0f, 1000.0f, 0.1f);
    EXPECT_FLOAT_EQ(ball->Body()->velocity.x, 5.0f);
    EXPECT_FLOAT_EQ(ball->torque, 0.0f);

    ball->Body()->velocity = {0.0f, 0.0f};
    ball->Push(0.0f, -0.5f, 5.0f, -0.5f, 1000.0f, 0.1f);
    EXPECT_FLOAT_EQ(ball->Body()->velocity.x, 10.0f);
    // τ = (-0.5 - 0) × 1000 = -500, over 0.4 × 10 × 0.25 × 1 × 1.
    EXPECT_FLOAT_EQ(ball->torque, -500.0f);

    // No change without time, without a body, or for a fixed shape.
    const Vec2 before = ball->Body()->velocity;
    ball->Push(0.0f, 0.0f, 5.0f, 0.0f, 1000.0f, 0.0f);
    ball->shape->movable = false;
    ball->Push(0.0f, 0.0f, 5.0f, 0.0f, 1000.0f, 0.1f);
    EXPECT_EQ(ball->Body()->velocity, before);
}

TEST_F(PhysicalItem, ItemMakeAnswersAndReportsAsScriptsExpect) {
    Item("gem", "#general\n*rad = 0.75;\n");
    EXPECT_EQ(Run("*r = item_make(\"gem\", 10, 20);"), 1.0);
    ASSERT_EQ(Items(), 1);
    auto* item = GetWorldItemList(&world)->As<CPhysicalItem>(0);
    EXPECT_FLOAT_EQ(item->GetX(), 10.0f);
    EXPECT_FLOAT_EQ(item->GetY(), 20.0f);
    EXPECT_FLOAT_EQ(item->GetZ(), 0.0f);
    EXPECT_FLOAT_EQ(item->CircleShape()->radius, 0.75f);
    EXPECT_EQ(ItemBoxes(), Strings{});

    // A missing item is not a script error: the script goes on.
    EXPECT_EQ(Run("*r = item_make(\"nothing\", 1, 1); *r = add(*r, 7);"), 7.0);
    EXPECT_EQ(Items(), 1);
    EXPECT_EQ(ItemBoxes().size(), 1u); // the item file's own

    // A name leaving the item folder is refused like a file that does not open.
    EXPECT_EQ(Run("*r = item_make(\"../items/gem\", 1, 1);"), 0.0);
    EXPECT_EQ(Items(), 1);

    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"*r = item_make(\"gem\", 1);", "QEL item_make: Requires Exactly 3 Args."},
        {"*r = item_make(1, 1, 1);", "QEL item_make: Arg 1 Must Be A String."},
    };
    for (const Case& c : cases) {
        ClearMessageBoxJournal();
        Run(c.text);
        ASSERT_FALSE(ItemBoxes().empty()) << c.text;
        EXPECT_NE(ItemBoxes()[0].find(c.message), std::string::npos) << ItemBoxes()[0];
    }
    actionWorld.Set(nullptr);
    ClearMessageBoxJournal();
    Run("*r = item_make(\"gem\", 1, 1);");
    ASSERT_FALSE(ItemBoxes().empty());
    EXPECT_NE(ItemBoxes()[0].find("QEL item_make: No Kest World Specified."), std::string::npos) << ItemBoxes()[0];
    EXPECT_EQ(Items(), 1);
}

TEST_F(PhysicalItem, ScriptsFillAWorldWithEntitiesUpToTheMostAndNoFurther) {
    // item_make every step made items without end: the frame climbed to
    // seconds within a second of play, the game to 680 MB. Past the most a
    // world may hold, every command making an entity is refused.
    Item("gem", "#general\n*rad = 0.25;\n");
    std::string fill;
    for (std::size_t i = world.Entities().size(); i < kMostWorldObjects; ++i)
        fill += "item_make(\"gem\", " + std::to_string(i % 30 + 5) + ", " + std::to_string(i / 30 + 2) + ");";
    Run(fill);
    ASSERT_EQ(world.Entities().size(), kMostWorldObjects);
    EXPECT_EQ(ItemBoxes(), Strings{});
    for (const char* call : {"item_make(\"gem\", 1, 1)", "projectile_make(1, 1, 1, 0, 0, 0, 0, 0, 0, 1)",
                             "explosion_make(1, 1, 2, 1, 0)", "vortex_make(1, 1, 2, 1, 1, 1, 1, 1)",
                             "push_circle_make(1, 1, 2, 0, 0, 1)", "light_make(\"l\", 1, 1, 2, 1, 1, 1, 0)"}) {
        ClearMessageBoxJournal();
        Run(std::string(call) + ";");
        const std::string command = std::string(call).substr(0, std::string(call).find('('));
        EXPECT_EQ(ItemBoxes(), Strings{"QEL Parsing Error|QEL " + command + ": Too Many Objects In The World."});
        EXPECT_EQ(world.Entities().size(), kMostWorldObjects);
    }
}

