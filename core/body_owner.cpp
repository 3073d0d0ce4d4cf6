/*
 * Supplies the neutral answers that an owner gets for whatever it does not override.
 */
#include "core/body_owner.h"

#include <limits>

// Goes through the virtual TakeDamage, so an owner that overrides only that one still receives
// directed hits.
float CBodyOwner::Damage(float amount, std::uint32_t kind, const Vec3&) { return TakeDamage(amount, kind); }

float CBodyOwner::TakeDamage(float, std::uint32_t) { return 0.0f; }

float CBodyOwner::Heal(float) { return 0.0f; }

float CBodyOwner::GetHardness() const { return 0.0f; }

float CBodyOwner::GetDamageIgnore() const { return 0.0f; }

float CBodyOwner::GetDamageCap() const { return 0.0f; }

// Infinity fails every "nearer than" test against a finite reach.
float CBodyOwner::DistanceTo(float, float, float) { return std::numeric_limits<float>::infinity(); }

void CBodyOwner::Highlight(float) {}

bool CBodyOwner::Interact() { return false; }

Vec3 CBodyOwner::GetPosition() const { return {}; }
void CBodyOwner::Push(float, float, float, float, float, float) {}
