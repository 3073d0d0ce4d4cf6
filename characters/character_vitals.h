// A character's damage and death: what it has suffered, how it bleeds, how
// hard it is in a collision, the scripts its hurt and its death run, and how
// far its death sequence has come. The character file fills the settings
// (its general entry binds them), the damage code (character_damage.cpp),
// the update's bleeding and the death sequence (character_death.cpp) change
// the state, the character record saves hurtTotal, squashFade and
// deathState. A plain part of CCharacter: it owns nothing beyond its strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CCharacterVitals {
    float hurtTotal = 0.0f;                   // damage not yet healed; health left = "health" − this
    float bleedTimer = 0.0f;                  // seconds to the next drop while badly hurt
    float bleedRate = 5.0f;                   // drops per second at the worst
    std::vector<std::string> damageParticles; // particle names spilled by hits, bleeding and bursts
    std::vector<std::string> leakDecals;      // ground decals left by bleeding
    float squashFade = 0.0f;                  // 1 whole, down to the imprint while squashing
    std::int16_t deathState = 0;              // 0 alive, 1 squashing, 2 imprinted, 3 bursting
    std::int16_t deathMode = 3;               // 1 squash, 3 burst
    std::string onDamageScript;
    std::string onDeathScript;
    float hardnessValue = 3.5f;               // the collision properties
    float damageIgnore = 15.0f;
    float damageCap = 500.0f;
};
