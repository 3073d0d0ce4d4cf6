// Terrain contact tests: a small grid built without a window (ground and
// water written through CTerrainTestAccess), one land type, a world object
// with a circle shape and a body standing in the terrain's member list, and
// recorders in place of the damage receiver, the world's particles and the
// audio. The random source is seeded and gravity set by each test.
#pragma once

#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/rigid_body.h"
#include "physics/world_object.h"
#include "script/global_var.h"
#include "script/script_audio.h"
#include "script/script_runtime.h"
#include "terrain/surface_sounds.h"
#include "tests/terrain/terrain_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace contacttest {

// Sounds as the audio sees them: the file, where and how loud (hundredths
// of a decibel, whole decibels).
class SoundRecorder : public ScriptAudio {
public:
    struct Sound {
        std::string file; // without the folder
        Vec3 position;
        std::int32_t volume = 1;
    };
    std::vector<Sound> sounds;

    bool LoadSound(CSoundSource&, const std::string& path, std::int32_t, bool) override {
        sounds.push_back({path.substr(path.find_last_of('/') + 1), {}, 1});
        return true;
    }
    bool AttachVoice(CSoundSource&, CSoundVoice&) override { return true; }
    bool SetVoicePosition(CSoundVoice&, const Vec3& p) override {
        sounds.back().position = p;
        return true;
    }
    bool SetVoiceMinDistance(CSoundVoice&, float) override { return true; }
    bool SetVoiceMaxDistance(CSoundVoice&, float) override { return true; }
    bool SetVoiceVolume(CSoundVoice&, std::int32_t v) override {
        sounds.back().volume = v;
        return true;
    }
    bool PlayVoice(CSoundVoice&, bool) override { return true; }
    bool StopVoice(CSoundVoice&) override { return true; }
    bool IsVoicePlaying(const CSoundVoice&) override { return false; }
    std::int16_t LoadMusic(const std::string&, bool) override { return -1; }
    bool UnloadMusic(std::int16_t) override { return false; }
    void PlayMusic(std::int16_t, std::int16_t, bool, float) override {}
    void StopMusic(std::int16_t, float) override {}
    bool IsMusicPlaying(std::int16_t) override { return false; }

    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const Sound& s : sounds) files.push_back(s.file);
        return files;
    }
};

class ParticleRecorder : public CContactParticles {
public:
    struct Made {
        std::string name;
        ContactParticle values;
    };
    std::vector<Made> made;
    bool loads = true; // false: every description fails to load

    bool Make(const std::string& name, const std::function<ContactParticle()>& values) override {
        if (!loads) return false;
        made.push_back({name, values()});
        return true;
    }
};

class DamageRecorder : public CDamageReceiver {
public:
    struct Hit {
        float amount;
        DamageType kind;
    };
    std::vector<Hit> hits;
    float TakeDamage(float amount, DamageType kind) override {
        hits.push_back({amount, kind});
        return amount;
    }
    float Heal(float) override { return 0.0f; }
};

class FixedProps : public CCollisionProps {
public:
    FixedProps(float ignore, float cap) : m_ignore(ignore), m_cap(cap) {}
    float GetHardness() const override { return 1.0f; }
    float GetDamageIgnore() const override { return m_ignore; }
    float GetDamageCap() const override { return m_cap; }

private:
    float m_ignore, m_cap;
};

// The world's particles while a test wants them; null is "no world".
inline ParticleRecorder* g_particles = nullptr;
inline CContactParticles* RecordedParticles() { return g_particles; }

class ContactTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLandTypes();
        ClearMessageBoxJournal();
        KestSeedRandom(1);
        m_oldGravity = g_PhysicsGravity;
        g_PhysicsGravity = -9.81f;
        AddGlobalVar("path_sound", GVT_STRING, false);
        *GetGlobalVarString("path_sound") = "sounds/";
        SetScriptAudio(&audio);
        g_particles = &particles;
        SetContactParticleSource(RecordedParticles);

        auto lt = std::make_unique<CLandType>();
        lt->index = 0;
        lt->sound_class = "grass";
        lt->master_volume = 0.5f;
        lt->hardness = 4.0f;
        lt->particles = {"dust_a", "dust_b"};
        land = lt.get();
        g_LandTypeList.push_back(std::move(lt));

        terrain.Resize(8, 8, 1.0f, 1.0f); // every cell land type 0, ground 0, dry
        object.MakeCircle(4.0f, 4.0f, 0.5f);
        object.MakeRigidBody();
        object.SetMass(10.0f);
        object.shape->height = 1.0f;
        terrain.Add(&contact);
    }
    void TearDown() override {
        ResetScriptRuntime(); // the sounds go before the recorder
        SetScriptAudio(nullptr);
        SetContactParticleSource(nullptr);
        g_particles = nullptr;
        g_SplashSounds.clear();
        g_PhysicsGravity = m_oldGravity;
        GlobalVars().Remove("path_sound");
        ClearLandTypes();
    }

    CRigidBody& Body() { return *object.Body(); }
    float Z() const { return object.shape->z; }
    // Places the object and sets its velocity and whether it flies.
    void Put(float z, Vec3 v, bool airborne) {
        object.shape->z = z;
        Body().velocity = {v.x, v.y};
        Body().verticalVelocity = v.z;
        Body().airborne = airborne;
    }
    // Every cell's ground (world units).
    void Ground(float world) {
        for (int r = 0; r < terrain.Height(); ++r)
            for (int c = 0; c < terrain.Width(); ++c)
                CTerrainTestAccess::SetGround(terrain, c, r, world * kRawPerWorld);
    }
    void Water(int col, int row, float world) {
        CTerrainTestAccess::SetWater(terrain, col, row, world * kRawPerWorld);
    }
    void Contact(float dt = 0.05f) { contact.HandleContact(dt, &object, &receiver, &props); }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const MessageBoxRecord& r : MessageBoxJournal()) boxes.push_back(r.caption + "|" + r.text);
        return boxes;
    }

    SoundRecorder audio;
    ParticleRecorder particles;
    DamageRecorder receiver;
    FixedProps props{10.0f, 20.0f};
    CLandType* land = nullptr;
    CTerrain terrain;           // declared before its member, which leaves it first
    CTerrainContact contact;
    CWorldObject object;

private:
    float m_oldGravity = 9.81f;
};

} // namespace contacttest
