/*
 * Creates particles by description name, ages and moves them, and deletes those that finish.
 * MakeParticle finds or loads a description, has it build the particle, puts that in the system's
 * list and returns only a link to it. Deleting a particle is what takes it out of the list, so the
 * loops here depend on the destructor's unlinking.
 */
#include "effects/particle_system.h"

#include "core/math_constants.h"

#include <cmath>

// Floor, unlike truncation, also brings negative angles into range: -1 gives floor(-0.16) = -1, so
// the result is -1 + 2π, about 5.28.
float CParticle::WrapAngle(float angle) { return angle - std::floor(angle / kTwoPiF) * kTwoPiF; }

// ------------------------------------------------------------- handles

CParticle* CParticleHandle::Particle() const {
    if (!owner) return nullptr;
    // Handles only ever join a particle's own handle list.
    return static_cast<CParticle*>(static_cast<THandleList<CParticleHandle>*>(owner));
}

void CParticleHandle::Link(CParticle* particle) {
    static_cast<THandleList<CParticleHandle>*>(particle)->Add(this);
}

// ------------------------------------------------------------- particles

CParticle::~CParticle() {
    // Every handle empties before the particle leaves its lists.
    DetachAll();
}

CParticleDesc* CParticle::Description() const {
    if (!descLink.owner) return nullptr;
    return static_cast<CParticleDesc*>(static_cast<THandleList<CParticleDescLink>*>(descLink.owner));
}

void CParticle::Update(float dt) {
    if (life > 0.0f) {
        life -= dt;
        if (const CParticleDesc* desc = Description()) {
            float f = 1.0f;
            if (fade_in_left > 0.0f) {
                // Uses the time left before this step is taken off: with fade_in_time 2 and 1.5
                // left, f is 0.25.
                f = 1.0f - fade_in_left / desc->fade_in_time;
                fade_in_left -= dt;
            }
            // Multiplies into the fade-in, so the two may overlap: f 0.25 with half the fade-out
            // time left gives 0.125.
            if (life < desc->fade_out_time) f = f * life / desc->fade_out_time;
            diffuse.Set(desc->diffuse.r, desc->diffuse.g, desc->diffuse.b, f);
        }
        if (life <= 0.0f) finished = true;
    } else {
        // Made with no life at all: gone at once instead of living forever.
        finished = true;
        diffuse.a = 0.0f;
    }
    velocity += acceleration * dt;
    position += velocity * dt;
    boxDirty = true;
    angle = WrapAngle(angle + spin * dt);
}

// ------------------------------------------------------------- the system

CParticleSystem::~CParticleSystem() {
    DeleteAllParticles();
    DeleteAllDescriptions();
}

CParticleHandle CParticleSystem::MakeParticle(const std::string& name) {
    CParticleDesc* desc = nullptr;
    for (CParticleDesc* d : m_descriptions) {
        if (d->name == name) {
            desc = d;
            break;
        }
    }
    if (!desc) {
        desc = new CParticleDesc;
        if (!desc->Load(name)) {
            delete desc;
            return CParticleHandle();
        }
        m_descriptions.Add(desc);
    }
    CParticleHandle handle;
    CParticle* particle = desc->CreateParticle();
    if (!particle) return handle;
    m_particles.Add(particle);
    handle.Link(particle);
    return handle;
}

void CParticleSystem::Update(float dt) {
    for (int i = 0; i < m_particles.Count(); ++i) {
        CParticle* particle = m_particles[i];
        particle->Update(dt);
        if (particle->finished) {
            // The last particle moves into slot i and is updated in its turn.
            delete particle;
            // Cancels the loop's ++i; a deletion at slot 0 makes i -1, then 0 again.
            --i;
        }
    }
}

void CParticleSystem::DeleteAllParticles() {
    while (!m_particles.Empty()) delete m_particles[0];
}

// Particles still alive lose their description here; Update then moves and ages them but leaves
// their diffuse colour alone.
void CParticleSystem::DeleteAllDescriptions() {
    while (!m_descriptions.Empty()) delete m_descriptions[0];
}
