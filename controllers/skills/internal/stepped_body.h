// The world object half of a skill's thrown object (the boom skill's bomb,
// the flare, the flare demon): the entity's update and the shape's share the
// name Update; these objects work in the shape's (inside the collision
// step) through StepBody, while the entity's stays the base's, which does
// nothing. The derived object owns whatever StepBody touches.
#pragma once

#include "physics/world_object.h"

class CSteppedBody : public CWorldObject {
public:
    void Update(float dt) final { StepBody(dt); }

protected:
    virtual void StepBody(float dt) = 0;
};
