// What the world keeps of a character (the player and every other figure in
// a level), and how it makes one without knowing the character's class.
//
// The character class lives above the world (characters/), so the world
// holds characters through this interface: its body, the parts the world
// links into its terrain, collision world, scene renderer, light sprites,
// pushable list and replication registry, its record in level files, the few values its lookups read (name, dead flag,
// creation value, active flag), what a run steering the program is told of
// it, what indicators need (the owner list their
// markers join and the health their tint reads), its brush (its fade, which
// dialogues drive, and its step, which the world frame runs) and its death
// state, which saving reads. A character is what a camera follows
// (camera/camera_controller.h): its name and body come from that base,
// which also owns the list of cameras following it and lets them go when
// the character is destroyed. characters/ installs the one
// CCharacterFactory at start-up with a static registrar; until one is
// installed the world makes no character.
//
// Ownership: the world owns the characters in its list and deletes them; a
// character leaves the world's list in its destructor (the last character
// takes its place). The factory is not owned. Window thread only.
#pragma once

#include "camera/camera_controller.h"
#include "core/handle_list.h"
#include "world/world_body.h"
#include "world/world_report.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class CKestWorld;
class CModelInstance;

class CWorldCharacter : public CCameraSubject, public CWorldBodyOwner {
public:
    CWorldCharacter() = default;
    // Leaves the world's character list.
    ~CWorldCharacter() override;
    CWorldCharacter(const CWorldCharacter&) = delete;
    CWorldCharacter& operator=(const CWorldCharacter&) = delete;

    // Its parts that join the world's parts (world/world_body.h): all but
    // none.
    virtual WorldBody BodyParts() = 0;
    // The value the world handed at creation (a joining player's id, else 0).
    virtual int CreationValue() const = 0;
    // Whether its top controller runs.
    virtual void SetActive(bool active) = 0;
    // The handles attached to the character (indicator markers); every one
    // is detached when the character goes.
    virtual THandleList<THandleListMember>& OwnerList() = 0;
    // The value of its "health" attribute (made when missing) and the
    // damage it has taken.
    virtual double HealthValue() = 0;
    virtual float HurtTotal() const = 0;
    // Restarts its paint brush's fade from where it stands, reaching target
    // after seconds of brush updates: a dialogue fades the player's brush
    // out and back in.
    virtual void FadeBrushTo(float target, float seconds) = 0;
    // One step of its paint brush in that world: the world frame steps the
    // player's brush also while a dialogue holds the world, so the fades go
    // on. The brush's model, which the stroke renderer draws the stroke
    // from (null without one).
    virtual void UpdateBrush(float dt, CKestWorld& world) = 0;
    virtual CModelInstance* BrushModel() = 0;
    // 0 while alive and in no death sequence; a saved game refuses any other.
    virtual std::int16_t DeathState() const = 0;
    // What a run steering the program is told of it (world/world_report.h):
    // its name, place, health, whether its top controller runs and which
    // that is, and the hits it took since the last report (forgotten then).
    // Reading it changes nothing else: a missing stat is not made.
    virtual void Report(CharacterReport& out) = 0;
    // The character's record in level and save files; Load reads one over
    // this character (false leaves it partly loaded).
    virtual bool Save(std::ostream& out) = 0;
    virtual bool Load(std::istream& in) = 0;

    // The world whose character list holds it and its place there.
    CKestWorld* World() const { return m_world; }
    int WorldIndex() const { return m_index; }

private:
    friend class CKestWorld;
    CKestWorld* m_world = nullptr;
    int m_index = -1;
};

// Makes characters for the world.
class CCharacterFactory {
public:
    virtual ~CCharacterFactory() = default;
    // A new character with the creation value, in no world yet.
    virtual CWorldCharacter* Make(int creationValue) = 0;
};

// The installed factory, or null.
CCharacterFactory* GetCharacterFactory();
void SetCharacterFactory(CCharacterFactory* factory);
