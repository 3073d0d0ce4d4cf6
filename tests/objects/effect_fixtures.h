// A world for the effect objects (explosions, vortices, push circles): a
// GL window (paint swirls capture the terrain's paint), the bundled data's
// particle and texture folders, a flat level as the action world, and
// loose test bodies that record the damage they take.
#pragma once

#include "characters/character.h"
#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/rigid_body.h"
#include "physics/world_object.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "script/global_var.h"
#include "script/script_instance.h"
#include "tests/common/action_world.h"
#include "tests/common/gl_window.h"
#include "world/faction_file.h"
#include "world/kest_world.h"
#include "world/world_entity.h"
#include "tests/common/source_dir.h"

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace effectfx {

struct Hit {
    float amount;
    DamageType kind;
};

// A loose circle body of the given radius and mass; it records every hit.
class Loose : public CWorldObject, public CDamageReceiver, public CCollisionProps {
public:
    Loose(float x, float y, float radius, float mass, bool hurtable = true) : m_hurtable(hurtable) {
        MakeCircle(x, y, radius);
        MakeRigidBody();
        SetMass(mass);
        deleteWhenRemoved = false;
        RegisterDamageCasters<Loose, &Loose::Find>();
    }
    static Loose* Find(CCollisionShape* shape) {
        auto* b = dynamic_cast<Loose*>(WorldObjectOwning(shape));
        return b && b->m_hurtable ? b : nullptr;
    }
    float TakeDamage(float amount, DamageType kind) override {
        hits.push_back({amount, kind});
        return amount;
    }
    float Heal(float) override { return 0.0f; }
    float GetHardness() const override { return 1.0f; }
    float GetDamageIgnore() const override { return 0.0f; }
    float GetDamageCap() const override { return 1000.0f; }

    Vec2 Velocity() const { return Body()->velocity; }

    std::vector<Hit> hits;

private:
    bool m_hurtable;
};

// While it lives, the world makes nothing of the type: its registration
// answers no object. The type's own registration comes back afterwards.
class RefusedType {
public:
    explicit RefusedType(const ClassId& id) : m_id(id), m_before(GetClassRegistry()[id]) {
        m_refusing = std::make_unique<Refusing>(id);
    }
    ~RefusedType() {
        m_refusing.reset();
        GetClassRegistry()[m_id] = m_before;
    }

private:
    struct Refusing : CClassRegistration {
        explicit Refusing(const ClassId& id) : CClassRegistration(id) {}
        CWorldEntity* Create() override { return nullptr; }
        TObjectList* MakeList() override { return new TObjectList(Id()); }
    };
    ClassId m_id;
    CClassRegistration* m_before;
    std::unique_ptr<Refusing> m_refusing;
};

class EffectTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ClearMessageBoxJournal();
        KestSeedRandom(11);
        const std::string data = SourcePath("Data/");
        for (const char* folder : {"texture", "particle"}) {
            const std::string name = std::string("path_") + folder;
            AddGlobalVar(name, GVT_STRING, false);
            *GetGlobalVarString(name) = data + folder + "s/";
        }
        // The collision step's timings, as the bundled globals file makes them.
        for (const char* name : {"col_time", "update_time"})
            if (GlobalVars().GetType(name) == 0) AddGlobalVar(name, GVT_FLOAT, false);
        Factions().Clear();
        Factions().Add("good", 1);
        Factions().Add("evil", 2);
        Factions().Add("both", 3);
        world.NewLevel(40, 40);
        actionWorld.Set(&world);
    }
    void TearDown() override {
        Factions().Clear();
        GlobalVars().Remove("path_texture");
        GlobalVars().Remove("path_particle");
    }

    // Runs QEL text with the registered commands; the value of *r.
    static double Run(const std::string& text) {
        CScriptInstance script;
        std::istringstream in(text);
        double result = 0.0;
        script.RunBindingValue(in, &result, "r");
        return result;
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& r : MessageBoxJournal()) texts.push_back(r.text);
        return texts;
    }
    // The command's faults, each a call and the message it must show: the
    // argument faults, a world that makes no such object, and no action
    // world (the last case); none makes an object.
    void ExpectFaults(const std::vector<std::pair<std::string, std::string>>& faults, const ClassId& id) {
        for (std::size_t i = 0; i < faults.size(); ++i) {
            const auto& [call, text] = faults[i];
            const bool refuse = i + 2 == faults.size();
            std::unique_ptr<RefusedType> refused(refuse ? new RefusedType(id) : nullptr);
            if (i + 1 == faults.size()) actionWorld.Set(nullptr);
            ClearMessageBoxJournal();
            EXPECT_EQ(Run("*r = " + call + ";"), 0.0) << call;
            ASSERT_FALSE(Boxes().empty()) << call;
            EXPECT_NE(Boxes()[0].find(text), std::string::npos) << Boxes()[0];
        }
        EXPECT_EQ(world.GetTypeList(id)->Count(), 0);
    }
    // A body of the world at (x, y), in its collision world.
    std::unique_ptr<Loose> AddBody(float x, float y, float radius, float mass, bool hurtable = true) {
        auto b = std::make_unique<Loose>(x, y, radius, mass, hurtable);
        b->SetZ(world.GroundHeight(x, y));
        world.CollisionWorld().Add(b->shape);
        return b;
    }
    // A character of the world at (x, y) with the faction bits.
    CCharacter* AddCharacter(float x, float y, std::int32_t factions) {
        auto* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
        if (!c) return nullptr;
        c->SetPosition(x, y);
        c->FactionPart().bits = factions;
        c->Attributes().Insert("health").base = 100.0;
        c->Attributes().Insert("res").base = 1.0;
        return c;
    }
    int Particles(const std::string& name) const {
        int n = 0;
        for (CParticle* p : world.ParticleSystem().Particles()) n += p->Description() && p->Description()->name == name;
        return n;
    }
    template <typename T>
    int Pending() const {
        int n = 0;
        for (const auto& item : world.Terrain().PendingPaint()) n += dynamic_cast<const T*>(item.get()) != nullptr;
        return n;
    }

    CKestWorld world;
    TestActionWorld actionWorld;
};

} // namespace effectfx
