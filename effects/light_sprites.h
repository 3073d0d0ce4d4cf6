// The light of game objects. A character, item, explosion, obstacle, light
// object or flare embeds a CLightSpriteEmitter: the owner's light level
// between a glow level and a maximum, turned every frame into a spot light
// shining straight down on the owner from offset above it, brighter the
// fuller the level. Each world embeds one CLightSpriteManager; owners add
// their emitters to it when they join the world (THandleList::Add) and the
// world's update calls CLightSpriteManager::Update once a frame, which reads
// the ls_* settings and updates every emitter's light. An emitter in no
// manager's list is never updated, so its light is never switched on.
//
// Light sprites (CLightSprite) are motes of light heading for an emitter or
// orbiting it; the manager owns them and draws their trails in an overlay
// after the scene. Nothing in the game makes sprites yet, so the sprite list
// stays empty and the overlay changes only GL blend, texture and line-width
// state.
//
// Ownership: owners own their emitters (an emitter leaves the manager's list
// and its light leaves the renderer's light manager in its destructor); the
// manager owns its sprites and its overlay, not the emitters nor the scene
// renderer it is given. Window thread only.
#pragma once

#include "core/color_rgba.h"
#include "core/handle_list.h"
#include "core/vector.h"
#include "scene/light.h"
#include "scene/renderable.h"

#include <istream>
#include <list>
#include <ostream>

class CLightSprite;
class CLightSpriteEmitter;
class CLightSpriteManager;
class SceneRenderer;

// The program-wide light-sprite settings, read from the ls_* global
// variables at the start of every CLightSpriteManager::Update of any world
// (a missing variable reads as 0). Only the orbit values are used so far.
struct LightSpriteSettings {
    float updatePeriod = 0.033f;     // 1 / ls_update_rate
    float startSpeed = 20.0f;        // ls_start_speed
    float acceleration = 50.0f;      // ls_acceleration
    float drag = 2.0f;               // ls_drag
    float pointsPerLight = 60.0f;    // ls_point/light
    float hitDistance = 0.25f;       // ls_hit_dist
    float orbitalPerLight = 0.15f;   // 1 / ls_light/orbital
    float minOrbitSpeed = 3.0f;      // ls_min_orbit_speed
    float orbitSpeedRange = 3.0f;    // ls_max_orbit_speed - ls_min_orbit_speed
    float orbitDistanceRange = 0.2f; // ls_orbit_dist_range
    float minOrbitTime = 5.0f;       // ls_min_orbit_time
    float orbitTimeRange = 5.0f;     // ls_orbit_time_range
};
LightSpriteSettings& LightSpriteSettingsNow();
void ReadLightSpriteSettings();

// A sprite's place in one of an emitter's sprite lists.
class CLightSpriteLink : public THandleListMember {
public:
    explicit CLightSpriteLink(CLightSprite* owningSprite) : sprite(owningSprite) {}
    CLightSprite* const sprite;
};

// One of an emitter's sprite lists; it knows its emitter.
class CLightSpriteList : public THandleList<CLightSpriteLink> {
public:
    explicit CLightSpriteList(CLightSpriteEmitter* owningEmitter) : emitter(owningEmitter) {}
    CLightSpriteEmitter* const emitter;
};

class CLightSprite {
public:
    CLightSprite() = default;
    ~CLightSprite() = default; // leaves both lists it is in; frees its trail
    CLightSprite(const CLightSprite&) = delete;
    CLightSprite& operator=(const CLightSprite&) = delete;

    // Moves the sprite's light from its emitter (if any) to emitter (none
    // when null), into its orbiting list when orbit, else its incoming list.
    void SetTarget(CLightSpriteEmitter* emitter, bool orbit);
    // The emitter whose incoming or orbiting list holds the sprite, or null.
    CLightSpriteEmitter* Emitter() const;

    ColorRGBA colour{1.0f, 1.0f, 1.0f}; // alpha is overwritten while the trail is drawn
    std::list<Vec3> trail;              // the points, in drawing order
    float light = 0.0f;
    CLightSpriteLink firstLink{this};   // in an emitter's first list
    CLightSpriteLink targetLink{this};  // in an emitter's incoming or orbiting list
    float hiddenTime = 0.0f;            // not drawn while above 0
    bool orbiting = false;
    float orbitRing = 0.0f;
    float orbitDistanceFactor = 0.0f;
    float orbitTime = 0.0f;
    bool uncounted = false;             // clear: the light counts in the emitter's total
};

class CLightSpriteEmitter : public THandleListMember {
public:
    CLightSpriteEmitter(); // a spot light pointing straight down
    ~CLightSpriteEmitter() override; // releases its sprites; the light and the emitter leave their lists

    // Advances the timer and, while in a manager's list, places the light
    // above the owner and switches it on or off by the fill ratio.
    void Update(float dt);
    // The emitter record followed by the light record (effects/light_emitter_record.h).
    bool Save(std::ostream& out) const;
    // Reads both records; level = total, pending and orbiting 0, every
    // sprite released. False on a short record, which changes nothing.
    bool Load(std::istream& in);
    // The manager whose list holds the emitter, or null.
    CLightSpriteManager* Manager() const;
    // The light setter: level becomes newLevel (a negative value counts as
    // 0) and total moves by the same change.
    void SetLevel(float newLevel);

    float level = 0.0f;    // the owner's light level
    float pending = 0.0f;  // light counted into the brightness besides the level
    float total = 0.0f;    // level plus the light of the sprites counted here
    float orbiting = 0.0f; // light of the orbiting sprites
    float maximum = 100.0f; // the level at full brightness
    float range = 25.0f;   // radius of the lit spot on the ground
    float attract = 1.0f;
    float spare = 10.0f;   // saved and loaded, read by nothing here
    float timer = 0.0f;    // seconds, grows at every update
    Vec3 position;         // where the owner is; the owner keeps it current
    void* ownerObject = nullptr; // the owning object; not saved
    float glowLevel = 0.0f; // the level at which the light starts to glow
    float offset = 0.0f;   // height of the light above the position
    CLight light;
    CLightSpriteList firstSprites{this};
    CLightSpriteList incomingSprites{this};
    CLightSpriteList orbitingSprites{this};
    ColorRGBA colour{1.0f, 1.0f, 1.0f};

private:
    void ReleaseSprites();
};

class CLightSpriteManager : public THandleList<CLightSpriteEmitter> {
public:
    // Registers the trail overlay in the renderer's overlay list.
    explicit CLightSpriteManager(SceneRenderer* renderer);
    ~CLightSpriteManager() override; // Clear; the overlay and the emitters leave
    CLightSpriteManager(const CLightSpriteManager&) = delete;
    CLightSpriteManager& operator=(const CLightSpriteManager&) = delete;

    // Reads the settings, then updates every emitter in list order.
    void Update(float dt);
    // Takes every sprite off its emitter and deletes it, the last first.
    void Clear();
    // The manager owns the sprite from now on.
    void AddSprite(CLightSprite* sprite) { m_sprites.push_back(sprite); }
    const std::list<CLightSprite*>& Sprites() const { return m_sprites; }
    SceneRenderer* Renderer() const { return m_renderer; }
    const CSceneOverlay& Overlay() const { return m_overlay; }

    // The trails' width in pixels; each pass draws them at half and at
    // full width.
    static constexpr float kTrailLineWidth = 3.0f;

private:
    // Draws the sprites' trails after the scene.
    class TrailOverlay : public CSceneOverlay {
    public:
        explicit TrailOverlay(CLightSpriteManager* owningManager) : manager(owningManager) {}
        void Draw() override;
        void TrailPass(float strength) const;

        float strengths[2] = {0.025f, 0.01f};
        float lineWidth = kTrailLineWidth;
        CLightSpriteManager* const manager;
    };

    TrailOverlay m_overlay{this};
    std::list<CLightSprite*> m_sprites;
    SceneRenderer* m_renderer;
};
