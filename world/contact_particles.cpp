// Hands the terrain contact the action world's particles, for the splashes
// and landing dust of objects touching the ground.
#include "effects/particle_system.h"
#include "terrain/terrain_contact.h"
#include "world/kest_world.h"

namespace {

class CActionWorldParticles : public CContactParticles {
public:
    // The values callback runs only once a particle has been made, so without a world or a
    // particle its work is skipped.
    bool Make(const std::string& name, const std::function<ContactParticle()>& values) override {
        if (!g_ActionWorld) return false;
        CParticleHandle handle = g_ActionWorld->MakeParticle(name);
        CParticle* particle = handle.Particle();
        if (!particle) return false;
        const ContactParticle v = values();
        particle->SetPosition(v.position);
        particle->velocity = v.velocity;
        // Without the flag the particle keeps the acceleration it already had from MakeParticle.
        if (v.setAcceleration) particle->acceleration = v.acceleration;
        particle->spin = v.spin;
        return true;
    }
};

// Tests g_ActionWorld on every call, so null means no world right now; the shared object holds no
// state of its own.
CContactParticles* ActionWorldParticles() {
    static CActionWorldParticles s_particles;
    return g_ActionWorld ? &s_particles : nullptr;
}

const struct ContactParticleSourceRegistrar {
    ContactParticleSourceRegistrar() { SetContactParticleSource(ActionWorldParticles); }
} s_contactParticleSource;

} // namespace
