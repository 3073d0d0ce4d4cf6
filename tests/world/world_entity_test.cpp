// The class registry and the world's entities: registration and replacement,
// CreateObject's order (Init before any list, then the list, then its body
// linked, the view registry only on the server side), refused and
// unknown types, deletion, per-type lists, and dead entities in the update.
#include "effects/screen_fx_manager.h"
#include "replication_fixtures.h"
#include "terrain/terrain.h"
#include "tests/common/action_world.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const TClassRegistrar<JournalEntity> s_journalEntity(JournalEntity::kId);
const TClassRegistrar<PlainEntity> s_plainEntity(PlainEntity::kId);

constexpr ClassId kUnknown{0x7FFFFFFF, 1, 2, {9, 9, 9, 9, 9, 9, 9, 9}};

using EntityTest = WorldTest;
using Journal = std::vector<std::string>;

TEST_F(EntityTest, TheGetterRegistersOnceAndLaterCallersGetThatRegistration) {
    CClassRegistration* registration = JournalEntity::GetClass();
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->Id(), JournalEntity::kId);
    EXPECT_EQ(JournalEntity::GetClass(&kUnknown), registration); // an id after the first is ignored
    EXPECT_EQ(GetClassRegistry().at(JournalEntity::kId), registration);
    EXPECT_EQ(GetClassRegistry().count(kUnknown), 0u);
    JournalEntity entity;
    EXPECT_EQ(entity.classId, JournalEntity::kId);
    EXPECT_FALSE(entity.dead);
    EXPECT_EQ(entity.World(), nullptr);
    EXPECT_EQ(entity.WorldIndex(), -1);
    EXPECT_EQ(entity.owner, nullptr);
}

TEST_F(EntityTest, ASecondRegistrationOfAnIdReplacesTheFirst) {
    constexpr ClassId kShared{0x10000003, 0, 0, {}};
    CKestWorld world;
    TClassRegistration<JournalEntity> first(kShared);
    EXPECT_EQ(GetClassRegistry().at(kShared), &first);
    {
        TClassRegistration<PlainEntity> second(kShared);
        EXPECT_EQ(GetClassRegistry().at(kShared), &second);
        CWorldEntity* made = world.CreateObject(kShared);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(dynamic_cast<PlainEntity*>(made), nullptr);
        EXPECT_TRUE(EntityJournal().empty()); // no JournalEntity was made
    }
    // A registration that goes takes its entry along; the first stays out.
    EXPECT_EQ(GetClassRegistry().count(kShared), 0u);
    EXPECT_EQ(world.CreateObject(kShared), nullptr);
}

TEST_F(EntityTest, CreateObjectInitsFirstThenListsAndLinksItsBody) {
    CKestWorld world;
    auto* entity = static_cast<JournalEntity*>(world.CreateObject(JournalEntity::kId));
    ASSERT_NE(entity, nullptr);
    // Init sees the entity in no list; its body is asked for once it is
    // listed, and its parts join the world's. With no registry its viewable
    // is not registered.
    EXPECT_EQ(EntityJournal(), (Journal{"init", "body listed"}));
    EXPECT_EQ(world.Entities(), std::vector<CWorldEntity*>{entity});
    EXPECT_EQ(entity->World(), &world);
    EXPECT_EQ(entity->WorldIndex(), 0);
    EXPECT_EQ(entity->owner, &world.Terrain());
    EXPECT_EQ(entity->emitter.Manager(), &world.LightSprites());
    EXPECT_EQ(entity->viewable.Registry(), nullptr);
    EXPECT_EQ(entity->typeLink.owner, world.GetTypeList(JournalEntity::kId));
}

TEST_F(EntityTest, OnlyTheServerSideOfARegistryIsHandedToTheEntity) {
    for (const bool server : {true, false}) {
        RecordingRegistry registry;
        registry.SetServer(server);
        CKestWorld world;
        ASSERT_TRUE(registry.RegisterContext(&world));
        EntityJournal().clear();
        auto* entity = static_cast<JournalEntity*>(world.CreateObject(JournalEntity::kId));
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->viewable.Registry(), server ? &registry : nullptr);
    }
}

TEST_F(EntityTest, UnknownIdsAndRefusedEntitiesLeaveTheWorldAsItWas) {
    CKestWorld world;
    ASSERT_NE(world.CreateObject(PlainEntity::kId), nullptr);
    const int live = LiveEntities();
    EXPECT_EQ(world.CreateObject(kUnknown), nullptr);
    JournalEntity::RefuseNext() = true;
    EXPECT_EQ(world.CreateObject(JournalEntity::kId), nullptr);
    EXPECT_EQ(EntityJournal(), Journal{"init refused"});
    EXPECT_EQ(LiveEntities(), live); // the refused one was deleted
    EXPECT_EQ(world.Entities().size(), 1u);
    EXPECT_EQ(world.Terrain().Count(), 1);
}

TEST_F(EntityTest, DeletingAnEntityMovesTheLastIntoItsPlace) {
    CKestWorld world;
    CWorldEntity* a = world.CreateObject(JournalEntity::kId);
    CWorldEntity* b = world.CreateObject(PlainEntity::kId);
    CWorldEntity* c = world.CreateObject(JournalEntity::kId);
    TObjectList* journalList = world.GetTypeList(JournalEntity::kId);
    ASSERT_EQ(journalList->Count(), 2);

    EXPECT_TRUE(world.DeleteEntity(a));
    EXPECT_EQ(world.Entities(), (std::vector<CWorldEntity*>{c, b}));
    EXPECT_EQ(c->WorldIndex(), 0);
    EXPECT_EQ(b->WorldIndex(), 1);
    EXPECT_EQ(journalList->Count(), 1);
    EXPECT_EQ(journalList->Entity(0), c);
    EXPECT_EQ(journalList->As<JournalEntity>(0), c);
    EXPECT_EQ(world.Terrain().Count(), 2);
    EXPECT_TRUE(world.DeleteEntity(nullptr));
    EXPECT_EQ(world.Entities().size(), 2u);
}

TEST_F(EntityTest, TypeListsAreMadeOnceAndNeverForAnUnregisteredId) {
    CKestWorld world;
    TObjectList* list = world.GetTypeList(PlainEntity::kId);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->id, PlainEntity::kId);
    EXPECT_EQ(list->Count(), 0); // plain entities join no list of their own
    EXPECT_EQ(world.GetTypeList(PlainEntity::kId), list);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(world.GetTypeList(kUnknown), nullptr);
    EXPECT_EQ(world.TypeLists().size(), 1u);
    // Another world has lists of its own.
    CKestWorld other;
    EXPECT_NE(other.GetTypeList(PlainEntity::kId), list);
}

TEST_F(EntityTest, TheUpdateDeletesAnEntityThatDiesAndUpdatesTheOneMovedIntoItsPlace) {
    CKestWorld world;
    auto* dying = static_cast<JournalEntity*>(world.CreateObject(JournalEntity::kId));
    auto* middle = static_cast<JournalEntity*>(world.CreateObject(JournalEntity::kId));
    auto* last = static_cast<JournalEntity*>(world.CreateObject(JournalEntity::kId));
    dying->dieInUpdate = true;
    middle->spawnInUpdate = true;
    const int live = LiveEntities();
    world.Update(0.02f);
    // last took the dead one's slot and was updated in the same pass; the
    // entity middle made was appended and updated too.
    ASSERT_EQ(world.Entities().size(), 3u);
    EXPECT_EQ(world.Entities()[0], last);
    EXPECT_EQ(world.Entities()[1], middle);
    EXPECT_EQ(last->updates, 1);
    EXPECT_EQ(middle->updates, 1);
    EXPECT_EQ(static_cast<JournalEntity*>(world.Entities()[2])->updates, 1);
    EXPECT_EQ(LiveEntities(), live); // one gone, one made
}

TEST_F(EntityTest, TheWorldDeletesItsEntitiesWhileTheirTypeListsStillStand) {
    const int live = LiveEntities();
    TestActionWorld acting;
    {
        auto world = std::make_unique<CKestWorld>();
        for (int i = 0; i < 3; ++i) {
            auto* e = static_cast<JournalEntity*>(world->CreateObject(JournalEntity::kId));
            e->journalDeath = true;
        }
        world->CreateObject(PlainEntity::kId);
        acting.Set(world.get()); // the world clears it as it goes
        EntityJournal().clear();
    }
    EXPECT_EQ(EntityJournal(), (Journal{"dies in its list", "dies in its list", "dies in its list"}));
    EXPECT_EQ(LiveEntities(), live);
    EXPECT_EQ(g_ActionWorld, nullptr);

    // A world that is not the action world leaves it alone. The screenFX_*
    // commands act on the screen effects of their call's world, the action
    // world of the moment, none without one.
    CKestWorld kept;
    acting.Set(&kept);
    { CKestWorld other; }
    EXPECT_EQ(g_ActionWorld, &kept);
    EXPECT_EQ(WorldScreenEffects(CurrentScriptWorld()), &kept.ScreenEffects());
    acting.Set(nullptr);
    EXPECT_EQ(WorldScreenEffects(CurrentScriptWorld()), nullptr);
}

} // namespace
