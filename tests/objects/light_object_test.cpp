// Light objects: made by the world from their class id into its light list
// and light sprites, what they leave when deleted, their record (round trip
// and hostile variants) and finding them by name.
#include "objects/lights/light_object.h"

#include "platform/binstream.h"
#include "scene/scene_renderer.h"
#include "tests/common/action_world.h"
#include "tests/common/saved_bytes.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The world makes and initialises the light first and the name is given afterwards, so creation
// itself takes place without a name. Gives nullptr if the world makes no light.
CLightObject* MakeLight(CKestWorld& world, const std::string& name) {
    auto* light = dynamic_cast<CLightObject*>(world.CreateObject(kLightObjectClassId));
    if (light) light->name = name;
    return light;
}

} // namespace

TEST(LightObject, TheWorldMakesItIntoItsLightListAndLightSprites) {
    std::ostringstream id;
    ASSERT_TRUE(WriteClassId(id, CLightObject::GetClass()->Id()));
    EXPECT_EQ(id.str(), std::string("\x1D\x46\x2A\x68\xA8\x73\x1E\x41\x91\xB9\x7A\x58\x23\x6E\x04\x24", 16));

    CKestWorld world;
    CLightObject* a = MakeLight(world, "a");
    CLightObject* b = MakeLight(world, "b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->classId, kLightObjectClassId);
    const TObjectList& lights = GetWorldLightList(&world);
    EXPECT_EQ(&lights, world.GetTypeList(kLightObjectClassId));
    ASSERT_EQ(lights.Count(), 2);
    EXPECT_EQ(lights.Entity(0), a);
    EXPECT_EQ(a->emitter.Manager(), &world.LightSprites());
    EXPECT_EQ(&a->Light(), &a->emitter.light);
    // The world has already initialised it, and a second entry would make the light count twice
    // and outlive its deletion in one of them.
    EXPECT_FALSE(a->Init(&world)); // already in the list
    EXPECT_FALSE(CLightObject().Init(nullptr));

    // The defaults the commands rely on.
    EXPECT_EQ(a->emitter.maximum, 100.0f);
    EXPECT_EQ(a->emitter.range, 25.0f);
    EXPECT_TRUE(a->emitter.light.isSpot);
    EXPECT_EQ(a->emitter.light.spotExponent, 2.0f);
    EXPECT_TRUE(a->emitter.light.castsShadows);

    a->emitter.position.Set(3, 4, 5);
    // The light's place is in its emitter, and the world object's own position stays at the
    // origin. Code that needs to know where a light stands must read the emitter.
    const Vec3 p = a->GetPosition();
    EXPECT_TRUE(p.x == 0.0f && p.y == 0.0f && p.z == 0.0f);

    // A lit light leaves the scene's lights, the light sprites and the lists
    // when deleted.
    a->emitter.SetLevel(100.0f);
    // The step is what hands a lit light to the scene. The count is 1 and not 2 because b was
    // never given a level.
    world.LightSprites().Update(0.0f);
    ASSERT_EQ(world.Scene().lightManager.Count(), 1);
    // One deletion has to clear four places: the scene's lights, the light sprites, the type list
    // and the entities. The light b must stay in the last three.
    world.DeleteEntity(a);
    EXPECT_EQ(world.Scene().lightManager.Count(), 0);
    EXPECT_EQ(world.LightSprites().Count(), 1);
    ASSERT_EQ(lights.Count(), 1);
    EXPECT_EQ(lights.Entity(0), b);
    EXPECT_EQ(world.Entities().size(), 1u);
}

TEST(LightObject, WithoutAWorldTheLightListIsEmpty) {
    // A null world gives an empty list that still bears the class id, so callers can walk it
    // without a check of their own.
    EXPECT_EQ(GetWorldLightList(nullptr).Count(), 0);
    EXPECT_EQ(GetWorldLightList(nullptr).id, kLightObjectClassId);
}

TEST(LightObject, RecordRoundTripWithAnEmptyName) {
    CLightObject light;
    light.emitter.position.Set(1.5f, -2.0f, 4.0f);
    light.emitter.SetLevel(60.0f);
    light.emitter.offset = 3.0f;
    light.emitter.range = 7.0f;
    light.emitter.light.diffuse.Set(0.2f, 0.4f, 0.6f, 1.0f);
    light.emitter.light.isSpot = false;
    const std::string bytes = SavedBytes(light);
    // Emitter record (40), light record (98), the NUL of the empty name, the end byte.
    ASSERT_EQ(bytes.size(), 40u + 98u + 2u);
    EXPECT_EQ(bytes.substr(138), std::string("\0\0", 2));

    CLightObject back;
    // Filled beforehand, so an empty name in the record has to replace it. A reader that skipped
    // empty names would leave the old text.
    back.name = "was here";
    std::istringstream in(bytes);
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back.name, "");
    EXPECT_EQ(back.emitter.position.x, 1.5f);
    EXPECT_EQ(back.emitter.level, 60.0f);
    EXPECT_EQ(back.emitter.offset, 3.0f);
    EXPECT_EQ(back.emitter.range, 7.0f);
    EXPECT_EQ(back.emitter.light.diffuse.g, 0.4f);
    EXPECT_FALSE(back.emitter.light.isSpot);
    EXPECT_EQ(SavedBytes(back), bytes);

    light.name = "lamp";
    CLightObject named;
    std::istringstream namedIn(SavedBytes(light));
    ASSERT_TRUE(named.Load(namedIn));
    EXPECT_EQ(named.name, "lamp");
}

TEST(LightObject, HostileRecordsFailAndKeepTheName) {
    CLightObject light;
    light.name = "lamp";
    const std::string good = SavedBytes(light);
    // The emitter and light parts stay valid, so the cases built on this body can fail only at the
    // name or the end byte.
    const std::string body = good.substr(0, 138);
    // Lengths are passed wherever a text contains a NUL, since a literal would otherwise end there
    // and the end byte would be lost.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"end byte 1", body + std::string("lamp\0\x01", 6)},
        {"no end byte", body + std::string("lamp\0", 5)},
        {"name without its NUL", body + "lamp"},
        {"name over the limit", body + std::string(kLightNameMaxBytes + 1, 'x') + std::string("\0\0", 2)},
        {"short light record", good.substr(0, 100)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        CLightObject back;
        back.name = "kept";
        std::istringstream in(c.bytes);
        EXPECT_FALSE(back.Load(in)) << c.what;
        // In the first two cases the name itself reads well and only the end byte fails. The old
        // name must survive, so the new one may be stored only after the end byte has been
        // accepted.
        EXPECT_EQ(back.name, "kept") << c.what;
    }
    // Every shorter prefix of a good record fails too.
    for (std::size_t n = 0; n < good.size(); ++n) {
        CLightObject back;
        std::istringstream in(good.substr(0, n));
        EXPECT_FALSE(back.Load(in)) << n;
    }
    // A name of exactly the limit loads.
    CLightObject longest;
    // The limit counts the characters without the closing NUL. One character more is the failing
    // case above.
    std::istringstream in(body + std::string(kLightNameMaxBytes, 'x') + std::string("\0\0", 2));
    EXPECT_TRUE(longest.Load(in));
    EXPECT_EQ(longest.name.size(), kLightNameMaxBytes);
}

TEST(LightObject, FindLightsInListOrderByExactName) {
    // Starts with an entry, so an empty result shows that FindLights clears the vector even when
    // there is no action world.
    std::vector<CLightObject*> found{nullptr};
    const TestActionWorld none;
    FindLights("lamp", found);
    EXPECT_TRUE(found.empty());

    CKestWorld world;
    CKestWorld other;
    // The names beside "lamp" differ only by a capital or a trailing space, and the other world
    // holds a "lamp" too. None of these may be found.
    CLightObject* first = MakeLight(world, "lamp");
    CLightObject* capital = MakeLight(world, "Lamp");
    MakeLight(world, "lamp ");
    CLightObject* second = MakeLight(world, "lamp");
    CLightObject* unnamed = MakeLight(world, "");
    CLightObject* third = MakeLight(world, "lamp");
    MakeLight(other, "lamp");
    const TestActionWorld acting(&world);

    FindLights("lamp", found);
    EXPECT_EQ(found, (std::vector<CLightObject*>{first, second, third}));
    FindLights("", found);
    EXPECT_EQ(found, (std::vector<CLightObject*>{unnamed}));
    // Removal moves the last into the gap: list order, not making order.
    world.DeleteEntity(capital);
    FindLights("lamp", found);
    EXPECT_EQ(found, (std::vector<CLightObject*>{first, third, second}));
    FindLights("none", found);
    EXPECT_TRUE(found.empty());
}
