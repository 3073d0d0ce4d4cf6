#include "objects/effects/push_circle.h"

namespace {

const TClassRegistrar<CPushCircle> s_pushCircleClass(kPushCircleClassId);

} // namespace

CPushCircle::CPushCircle() { classId = GetClass(&kPushCircleClassId)->Id(); }

CClassRegistration* CPushCircle::GetClass(const ClassId* id) { return ClassRegistrationOf<CPushCircle>(id); }

void CPushCircle::SetUpStrike(const Vec3& at, float size, const Vec3& pushVector, CCollisionShape* shape, bool on) {
    position = at;
    diameter = size;
    push = pushVector;
    ignored = shape;
    flag = on;
}

void CPushCircle::Update(float) { dead = true; }
