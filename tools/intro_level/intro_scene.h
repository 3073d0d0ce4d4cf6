// The stand-in scene the intro showed before the front end, kept outside the
// engine for the tool that writes the intro's level: a small level in
// a world of its own, read from its level file (BuildLevel makes it for
// tools/make_levels.sh). Its player, the world's character made from the
// bundled character file "player" (the figure and grasper models, its body
// and attributes), walks where the player's keys and right clicks send it
// and turns to the pointer (the human controller its file names), and every
// five seconds stands casting for five, the scene playing it, beside the bundled crate (also an obstacle of its description in
// the level, when that is loaded) in the middle of a new level's terrain,
// painted with the first land type at the terrain detail the options ask,
// lit by one shadow-casting light and the ambient term, with the scene
// draw's shadows, outlines and highlights as the options set them. The
// ground holds the player as it holds every character. Now and then the
// player takes a blow: its brush's paint soaks it up and the damage number
// rises from it. Particles show the
// world's effects: grass dust at the walking figure's feet, wisps of light
// rising while it casts, the glint of something to pick up on the crate,
// and the sparkle of the gem beside the figure, which the player's
// interaction detector finds within its reach; while casting, the player's own light swells into a pool of light
// at its feet and a glow on the figure, and fades when it walks again. In
// front of the figure, off to its side, a lamp lights a warm pool on the
// ground: a light object the level's script makes with light_make
// (LampScript), as a level's own script would; the same way an indicator
// marks the crate (MarkScript). For its first seconds it pours water into
// the bowl the intro's land script digs beside the crate, and the water
// flows. While the figure casts, the player's paint brush (the bundled
// grasper model) paints a loop on the ground beside it, steered by a
// scripted target: ink splats, swirls and steam along the way; the stroke
// ends as the figure walks again. When the crate stands in the level as an
// obstacle, the ground holds it, and now and then it is tossed up: it falls
// back, lands hard with dust from the ground's land type and bounces once
// (the crate's model follows its obstacle).
// Once its first frames have painted the ground, a script text stamps a
// scorch mark in front of the crate, then the figure leaves a flat imprint
// of its pose in front of the crate, beside a swirl that twists the
// scorch's rim. The level's regions stand on the ground once the world is
// the action world: the player, standing in the gate at its spot, is
// greeted with sparkles and a floating welcome beside it, and the lamp's
// foot is solid and can be examined. A little later a script text requests
// the bundled event "intro": the world shows it in its dialogue window, and
// the scene stands still until the player has answered.
//
// The scene owns its session object, which owns its world (and through it
// the terrain and the player), the crate's model instance and the light;
// the model descriptions and land types stay the libraries' and the
// particles the world's. Window thread only.
#pragma once

#include "audio/sound_manager.h"
#include "characters/character.h"
#include "net/game/world_universe.h"
#include "scene/light.h"
#include "scene/placed_model.h"
#include "world/kest_world.h"

#include <string>

class CIntroScene {
public:
    // The intro's level under path_level, written by tools/make_levels.sh.
    static constexpr const char* kLevelName = "intro";

    CIntroScene() = default;
    CIntroScene(const CIntroScene&) = delete;
    CIntroScene& operator=(const CIntroScene&) = delete;

    // What the intro needs loaded before Start: the bundled obstacle
    // descriptions and land types, in a level's resource list (grass
    // loading first, as index 0).
    static ResourceList Descriptions();
    // Makes the intro's level in world from the loaded descriptions: a new
    // level "intro" of 24 × 14 cells, the crate standing turned beside the
    // figure's place, a boulder in front of the figure off to its side,
    // and the level's own ambient light (0.3, 0.3, 0.42) weighing half the
    // time of day's.
    static void BuildLevel(CKestWorld& world);
    // Reads the level "intro" (on failure, after "Failed Loading Starting
    // Level: intro", an empty new level of its size), makes its paint tiles
    // and its player (from its character file "player", which names the
    // figure and grasper models), finds the level's crate or else loads the
    // crate's model and attaches it; a model whose file fails (after its box)
    // is left out. False when neither the crate nor the figure could be
    // shown.
    bool Start();
    // Animates the player, then runs the session object's update, which
    // runs the world's whole frame.
    void Update(float dt);
    // The world's draw.
    void Draw() { m_world.Draw(); }
    // The script text that lights the scene's lamp "intro_lamp" (run once
    // the world is the action world, after Start): a warm spot light 4 above
    // the ground, its pool 3 in radius.
    std::string LampScript() const;
    // The script text that marks the crate with the indicator "intro_crate"
    // (run as LampScript is): a golden arrow bobbing over its lid with the
    // bundled mark icon above it, fading in over a second.
    std::string MarkScript();

    CKestWorld& World() { return m_world; }
    // The crate's model: its obstacle's while it stands in the level, else
    // the scene's own.
    const CModelInstance& Crate() const;
    // The world's character "player" (the world owns it), or null when the
    // world could make no character.
    CCharacter* Player() const { return m_player; }
    const CLight& Light() const { return m_light; }
    // The crate's obstacle in the level, or null without its description.
    CWorldObstacle* CrateObstacle() const { return m_crateObstacle; }

    // Seconds from the start to the crate's first toss, between tosses, and
    // its upward speed (it comes down at 6, a hard landing).
    static constexpr float kFirstToss = 3.0f;
    static constexpr float kTossEvery = 8.0f;
    static constexpr float kTossSpeed = 6.0f;
    // The strike that comes with each toss (from the figure's side).
    static constexpr float kStrike = 30.0f;
    // Seconds from the start to the first blow the player takes, between
    // blows, and the damage each deals (its paint soaks it up).
    static constexpr float kFirstHit = 1.5f;
    static constexpr float kHitEvery = 8.0f;
    static constexpr float kHitDamage = 50.0f;

private:
    // The session object holding the scene's world, built with the
    // application's audio manager (the camera moves its listener). Its
    // world is the server of no session, so its obstacles take damage.
    // Destroyed after the models: the world's members leave it as they go.
    CWorldUniverse m_universe{GetApplicationAudio()};
    CKestWorld& m_world = m_universe.GetWorld();
    CPlacedModel m_crate;
    CCharacter* m_player = nullptr; // the world's
    CLight m_light;
    Vec3 m_centre; // on the ground, between the models
    float m_brushAngle = 0.0f;
    CWorldObstacle* m_crateObstacle = nullptr; // the world's
    float m_tossDue = kFirstToss;
    float m_hitDue = kFirstHit;
    float m_clock = 0.0f;
    bool m_casting = false;
    // Seconds until the next particle of each kind.
    float m_dustDue = 0.0f;
    float m_wispDue = 0.0f;
    float m_glintDue = 0.0f;
    static constexpr float kPourSeconds = 3.0f;
    float m_pourLeft = kPourSeconds; // seconds of pouring left
    float m_age = 0.0f;              // seconds since the start
    int m_paintStep = 0;             // the ground paint made so far: 0 none, 1 the scorch, 2 all
    bool m_greeted = false;          // the greeting event has been requested
    bool m_regionsPlaced = false;    // the level's regions stand in the world

    // Reads the new player's character file and places it; true when its
    // figure shows.
    bool SetUpPlayer();
    // The figure's animation, its turn and its light.
    void AnimatePlayer(float dt);
    void MakeParticles(float dt);
    void PourWater(float dt);
    // The brush's scripted aim and pose changes (the player's update moves it).
    void MoveBrush(float dt);
    // Deals the player its blow when due.
    void HitPlayer(float dt);
    // The crate's obstacle at its place, turned as the scene's crate; none
    // without its description.
    void MakeCrate();
    // Strikes and tosses the crate's obstacle when due, and makes a fresh
    // one in place of a broken crate.
    void MoveCrate(float dt);
    void PaintGround(float dt);
    // Requests the greeting event once, when due.
    void Greet();
    // The level's regions (Data/regions/): the gate around the player's
    // spot, which greets it as it walks in, and the solid foot of the lamp,
    // which tells what it is when examined.
    void PlaceRegions();
};
