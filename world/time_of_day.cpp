// The world's ambient light from its clock's time of day.
#include "world/kest_world.h"

void CKestWorld::ApplyTimeOfDay(float time) {
    sceneRenderer.lightManager.SetAmbient(TimeOfDayAmbient(ambient, timeOfDayWeight, time), 0.0f);
}
