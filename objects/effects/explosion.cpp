#include "objects/effects/explosion.h"

namespace {

const TClassRegistrar<CExplosion> s_explosionClass(kExplosionClassId);

} // namespace

CExplosion::CExplosion() { classId = GetClass(&kExplosionClassId)->Id(); }

CClassRegistration* CExplosion::GetClass(const ClassId* id) { return ClassRegistrationOf<CExplosion>(id); }

void CExplosion::SetUpStrike(const Vec3& at, float a, float b, float amount, bool on, std::int32_t spared) {
    position = at;
    timeA = a;
    timeB = b;
    damage = amount;
    flag = on;
    sparedFactions = spared;
}

void CExplosion::Update(float) { dead = true; }
