#include "characters/sensors.h"

#include "script/global_var.h"

namespace {

void MakeSensorCircle(CWorldObject& sensor, float radius) {
    sensor.deleteWhenRemoved = false;
    sensor.MakeCircle(0.0f, 0.0f, radius);
    sensor.SetCategoryFlags(kSensorCategory);
}

} // namespace

CCombatSensor::CCombatSensor(CCharacter* ownerCharacter) : owner(ownerCharacter) { MakeSensorCircle(*this, 1.0f); }

CItemPullSensor::CItemPullSensor() { MakeSensorCircle(*this, 1.0f); }

CInteractionDetector::CInteractionDetector() {
    const auto* range = static_cast<const float*>(GetGlobalVar("ch_int_detect_range", GVT_FLOAT));
    MakeSensorCircle(*this, range ? *range : 0.0f);
}
