// The world's ambient light from its clock's time of day.
#include "world/kest_world.h"
#include "world/internal/world_parts.h"

void CKestWorld::ApplyTimeOfDay(float time) {
    m_sceneRenderer->lightManager.SetAmbient(TimeOfDayAmbient(m_ambient, m_timeOfDayWeight, time), 0.0f);
}
