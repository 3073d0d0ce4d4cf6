// Doubles around the world container: entity types that journal what the
// world does to them (their ids registered for the test run only), and an
// obstacle factory with named descriptions installed in place of the game's,
// making obstacles of the world's own interface.
#pragma once

#include "effects/light_sprites.h"
#include "physics/world_object.h"
#include "scene/pushable.h"
#include "scene/renderable.h"
#include "script/global_var.h"
#include "terrain/terrain_contact.h"
#include "world/kest_world.h"
#include "world/replication/view_registry.h"
#include "world/world_entity.h"
#include "world/world_obstacle.h"

#include <gtest/gtest.h>

#include <istream>
#include <memory>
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

    // Its body: its terrain contact, its emitter and its viewable.
    WorldBody BodyParts() override {
        EntityJournal().push_back(std::string("body") + (World() ? " listed" : "") + (owner ? " on terrain" : ""));
        return {.contact = this, .emitter = &emitter, .viewable = &viewable};
    }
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
        EntityJournal().push_back(std::string("init") + (World() ? " listed" : "") +
                                  (owner ? " on terrain" : "") + (RefuseNext() ? " refused" : ""));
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
    CLightSpriteEmitter emitter;
    // Registered on the server side; it makes no view.
    class CNoView : public CViewable {
    public:
        std::unique_ptr<CViewBase> MakeView() override { return nullptr; }
    } viewable;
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

// An obstacle of the world's interface alone: a world object owning its
// shape, a terrain contact, a pushable, a renderable drawing nothing (a unit
// box at the origin), a description name and a type name.
class TestObstacle : public CViewable,
                     public CWorldObject,
                     public CTerrainContact,
                     public CPushable,
                     public CWorldObstacle {
public:
    std::unique_ptr<CViewBase> MakeView() override { return nullptr; }
    CWorldObject& WorldObject() override { return *this; }
    WorldBody BodyParts() override {
        return {.contact = this,
                .shape = shape,
                .renderable = &m_renderable,
                .emitter = Light(),
                .pushable = this,
                .viewable = this};
    }
    virtual CLightSpriteEmitter* Light() { return nullptr; }
    std::string DescName() const override { return descName; }
    const std::string& TypeName() const override { return typeName; }
    void DrawOutline() override { CWorldObject::Draw(); }
    void Push(float, float, float, float, float, float) override {}
    CModelInstance* GetModelInstance() override { return nullptr; }
    CRenderable* GetRenderable() override { return &m_renderable; }
    CDamageReceiver* GetDamageReceiver() override { return nullptr; }

    std::string descName;
    std::string typeName;

private:
    class CNoDraw : public CRenderable {
    public:
        void Draw(CRenderState*) override {}
        void DrawOutline(float, float, float) override {}
        void DrawShadowVolume(float, float, float, bool) override {}
        const float* ComputeWorldMatrix(float* scratch) override {
            for (int i = 0; i < 16; ++i) scratch[i] = i % 5 == 0 ? 1.0f : 0.0f;
            return scratch;
        }
        void ComputeLocalBounds(Vec3* min, Vec3* max) override {
            *min = {-0.5f, -0.5f, -0.5f};
            *max = {0.5f, 0.5f, 0.5f};
        }
        bool HitSegment(const Vec3*, const Vec3*) override { return false; }
    };
    CNoDraw m_renderable;
};

// An obstacle with a light of its own.
class LitObstacle : public TestObstacle {
public:
    CLightSpriteEmitter* Light() override { return &emitter; }
    CLightSpriteEmitter emitter;
};

// Descriptions by name; an index outside them makes nothing. Installed for
// the fixture's life.
class TestObstacleFactory : public CObstacleFactory {
public:
    // With a unit circle at the origin for a record to move, as a real
    // obstacle makes its shape before it reads its record.
    CWorldObstacle* MakeEmpty() override {
        auto* obstacle = new TestObstacle;
        obstacle->MakeCircle(0.0f, 0.0f, 0.5f);
        return obstacle;
    }
    CWorldObstacle* MakeFromDescription(int index, float x, float y) override {
        if (index < 0 || index >= static_cast<int>(names.size())) return nullptr;
        TestObstacle* obstacle = lit ? new LitObstacle : new TestObstacle;
        obstacle->descName = obstacle->typeName = names[static_cast<std::size_t>(index)];
        obstacle->MakeCircle(x, y, radius);
        return obstacle;
    }

    std::vector<std::string> names{"rock", "Rock", "crate"};
    float radius = 0.5f;
    bool lit = false;
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = GetObstacleFactory();
        SetObstacleFactory(&factory);
        EntityJournal().clear();
        JournalEntity::RefuseNext() = false;
        AddTimingVariables();
    }
    void TearDown() override { SetObstacleFactory(m_previous); }

public:
    // The collision world's step writes these; the program makes them at
    // start-up.
    static void AddTimingVariables() {
        for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
    }

    TestObstacleFactory factory;

private:
    CObstacleFactory* m_previous = nullptr;
};
