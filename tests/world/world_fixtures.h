// Doubles around the world container: entity types that journal what the
// world does to them (their ids registered for the test run only).
#pragma once

#include "script/global_var.h"
#include "world/kest_world.h"
#include "world/world_entity.h"

#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// What the test entities saw, in order.
inline std::vector<std::string>& EntityJournal() {
    static std::vector<std::string> journal;
    return journal;
}

// Live test entities, for leak and deletion checks.
inline int& LiveEntities() {
    static int live = 0;
    return live;
}

// An entity type whose Init succeeds unless refuse is set on the next one,
// and which journals its Init and attach calls with what it saw then.
class JournalEntity : public CWorldEntity {
public:
    static constexpr ClassId kId{0x10000001, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};
    static CClassRegistration* GetClass(const ClassId* id = nullptr) { return ClassRegistrationOf<JournalEntity>(id); }

    JournalEntity() {
        classId = GetClass()->Id();
        ++LiveEntities();
    }
    ~JournalEntity() override {
        --LiveEntities();
        // Whether its type list was still there when the world deleted it.
        if (journalDeath) EntityJournal().push_back(typeLink.owner ? "dies in its list" : "dies listless");
    }

    void AttachToCollisionWorld(CCollisionWorld* w) override { Note("collision", w); }
    void AttachToRenderer(SceneRenderer* r) override { Note("renderer", r); }
    void AttachToLightSprites(CLightSpriteManager* l) override { Note("lights", l); }
    void AttachToPushables(THandleList<CPushable>* p) override { Note("pushables", p); }
    void AttachToViewRegistry(CViewRegistry* r) override { Note("registry", r); }
    bool Save(std::ostream&) const override { return true; }
    bool Load(std::istream&) override { return true; }
    void Update(float) override {
        ++updates;
        if (dieInUpdate) dead = true;
        if (spawnInUpdate && World()) {
            spawnInUpdate = false;
            World()->CreateObject(kId);
        }
    }
    bool Init(CKestWorld* world) override {
        EntityJournal().push_back(std::string("init") + (World() ? " listed" : "") + (RefuseNext() ? " refused" : ""));
        if (RefuseNext()) {
            RefuseNext() = false;
            return false;
        }
        return JoinTypeList(world);
    }

    static bool& RefuseNext() {
        static bool refuse = false;
        return refuse;
    }

    int updates = 0;
    bool dieInUpdate = false;
    bool spawnInUpdate = false;
    bool journalDeath = false;

private:
    // Each attach call with whether the entity is listed.
    void Note(const char* what, const void* part) {
        EntityJournal().push_back(std::string(what) + (part ? "" : " none") + (World() ? " listed" : ""));
    }
};

// A type that Init never refuses and that joins no type list.
class PlainEntity : public CWorldEntity {
public:
    static constexpr ClassId kId{0x10000002, 0, 0, {}};
    static CClassRegistration* GetClass(const ClassId* id = nullptr) { return ClassRegistrationOf<PlainEntity>(id); }
    PlainEntity() { classId = GetClass()->Id(); }
    bool Save(std::ostream&) const override { return true; }
    bool Load(std::istream&) override { return true; }
    bool Init(CKestWorld*) override { return true; }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        EntityJournal().clear();
        JournalEntity::RefuseNext() = false;
        AddTimingVariables();
    }
public:
    // The collision world's step writes these; the program makes them at
    // start-up.
    static void AddTimingVariables() {
        for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
    }
};
