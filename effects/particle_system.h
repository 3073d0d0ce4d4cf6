// The particles of one world: each a camera-facing textured sprite with a
// life, a fade-in and a fade-out, a velocity, an acceleration and a spin,
// made one at a time by description name. There are no emitters: code that
// wants a burst or a trail asks for particles one by one and places each
// through the handle it gets back.
//
// CParticleSystem owns its particles and its descriptions. A description is
// read from path_particle + name + ".qel" at the first request for the name
// and kept for the system's life (never reloaded; a description that fails
// to load is not kept, so the next request reads the file again and reports
// again). Particles are CBlendedRenderables: the world registers each new
// particle in its scene renderer's blended list, and a particle leaves that
// list, the system's list and its description's list in its destructor and
// empties every handle still pointing at it. Particles are never saved.
// The texture belongs to the texture library. Window thread only.
#pragma once

#include "core/color_rgba.h"
#include "core/handle_list.h"
#include "core/vector.h"
#include "platform/types.h"
#include "scene/renderable.h"

#include <string>

class CParticle;
class CParticleDesc;
class CTexture;

// A holder's link to one particle. Empty (unlinked) by default and once the
// particle has died; a copy joins the same particle (a copy of an empty
// handle is empty). Test it before reaching the particle.
class CParticleHandle : public THandleListMember {
public:
    CParticleHandle() = default;
    CParticleHandle(const CParticleHandle& other) : THandleListMember() { Assign(other); }
    CParticleHandle& operator=(const CParticleHandle& other) {
        if (other.owner) Assign(other);
        else Release();
        return *this;
    }
    ~CParticleHandle() override = default;

    bool Linked() const { return owner != nullptr; }
    explicit operator bool() const { return Linked(); }
    // The particle, or null when the handle is empty.
    CParticle* Particle() const;
    CParticle* operator->() const { return Particle(); }
    // Leaves the particle; the handle is empty afterwards.
    void Release() {
        if (owner) owner->RemoveMember(this);
    }

private:
    friend class CParticleSystem;
    void Link(CParticle* particle);
};

// A particle's membership in the list of its description.
class CParticleDescLink : public THandleListMember {};

// One sprite. The system's particle list holds it through its
// THandleListMember base; its description's list through descLink; its
// handles are members of its own handle list.
class CParticle : public CBlendedRenderable,
                  public THandleListMember,
                  private THandleList<CParticleHandle> {
public:
    CParticle() = default;
    ~CParticle() override;

    // Ages the particle by dt seconds, fades it in and out while its
    // description lives, and moves and turns it (the acceleration first
    // changes the velocity). A particle whose life is already 0 or less is
    // finished (and fully faded) at once.
    void Update(float dt);
    // Moves the particle and marks its box dirty.
    void SetPosition(const Vec3& p) {
        position = p;
        boxDirty = true;
    }
    // The description it was made from, or null once that has gone.
    CParticleDesc* Description() const;
    // An angle wrapped into [0, 2π), with 2π as kTwoPiF.
    static float WrapAngle(float radians);
    int HandleCount() const { return Count(); }

    // The particle's own state; the quad the scene draws (position, angle,
    // half sizes, texture and rectangle, bulge, lit, additive, colours, the
    // box-dirty flag) is the blended drawable's.
    float life = 0.0f;        // seconds left
    float fade_in_left = 0.0f;
    Vec3 velocity;            // world units per second
    Vec3 acceleration;        // world units per second squared
    float spin = 0.0f;        // radians per second
    bool finished = false;    // the life ran out; the system deletes it

    CParticleDescLink descLink;

private:
    friend class CParticleHandle;
};

// One description file, read once and shared by the particles made from it
// (its list holds their descLink members).
class CParticleDesc : public THandleList<CParticleDescLink>, public THandleListMember {
public:
    CParticleDesc() = default;
    ~CParticleDesc() override = default; // unlinks its particles, leaves the system's list

    // Stores the name and reads path_particle + name + ".qel" through a
    // fresh command table holding only colorRGB, then loads the texture
    // under path_texture. False when the name is refused, the file cannot
    // be opened or its run stops at a statement it cannot read; a texture
    // that does not load is reported and leaves the description untextured.
    bool Load(const std::string& descName);
    // A new particle with the description's values and the random draws
    // (rotation when asked, size, life), linked into this description's list
    // and updated once by 0.001 s. The caller owns it.
    CParticle* CreateParticle();

    std::string name;
    kest_long random_rotation = 0;
    float width = 0.0f;  // half-extents
    float height = 0.0f;
    float random_scale_factor = 0.0f;
    float min_life = 0.0f;
    float max_life = 0.0f;
    float fade_in_time = 0.0f;
    float fade_out_time = 0.0f;
    CTexture* texture = nullptr;
    std::string textureName; // under path_texture, as the file gave it
    float tex_left = 0.0f;
    float tex_top = 0.0f;
    float tex_right = 0.0f;
    float tex_bottom = 0.0f;
    float curvature = 0.0f;  // kept as read; particles get it held to 0..1
    kest_long lit = 0;
    kest_long additive = 0;
    ColorRGBA ambient{0.0f, 0.0f, 0.0f};
    ColorRGBA emission{0.0f, 0.0f, 0.0f};
    ColorRGBA diffuse{0.0f, 0.0f, 0.0f};
};

class CParticleSystem {
public:
    CParticleSystem() = default;
    virtual ~CParticleSystem(); // every particle, then every description
    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

    // A handle to a new particle of the named description (found by exact
    // name, or loaded and kept); an empty handle when it cannot be loaded.
    CParticleHandle MakeParticle(const std::string& name);
    // Updates every particle once, deleting the finished ones in the same
    // pass.
    void Update(float dt);
    void DeleteAllParticles();
    void DeleteAllDescriptions();

    const THandleList<CParticle>& Particles() const { return m_particles; }
    const THandleList<CParticleDesc>& Descriptions() const { return m_descriptions; }

private:
    THandleList<CParticle> m_particles;
    THandleList<CParticleDesc> m_descriptions; // in the order first loaded
};
