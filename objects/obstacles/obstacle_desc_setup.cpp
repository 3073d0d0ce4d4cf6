// What a description gives an obstacle's parts, and the resources a level
// using it must carry.
#include "objects/obstacles/obstacle_desc.h"

#include "effects/light_sprites.h"
#include "physics/collision_shape.h"
#include "physics/world_object.h"
#include "platform/random.h"
#include "render/resource_list.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "shell/file_handler.h"

// A shape kind that is neither circle nor polygon creates no shape, which is why the shape is
// tested for null further down. When isPhysical is 0 the mass, friction and other physics values
// are not handed over at all.
void CObstacleDesc::SetUpBody(CWorldObject& body, float x, float y) const {
    if (shapeKind == kObstacleShapeCircle) {
        body.MakeCircle(x, y, rad);
    } else if (shapeKind == kObstacleShapePolygon) {
        // The vertices are offsets from the placing point.
        body.MakePolygon({0.0f, 0.0f}, vertices);
        // The position is added to, not replaced, so any offset the finished polygon has from the
        // placing point survives. A polygon whose position reads (1, 0.5) after it is made and is
        // placed at (10, 20) ends at (11, 20.5).
        body.SetPosition(body.GetX() + x, body.GetY() + y);
    }
    if (isPhysical) {
        body.MakeRigidBody();
        body.SetMass(mass);
        body.SetElasticity(elasticity);
        body.hardness = hardness;
        body.drag = drag;
        body.staticFriction = sFric;
        body.kineticFriction = kFric;
    }
    const bool movable = isMobile != 0;
    // The object and its shape each have their own world and their own flag, so each is tested
    // separately.
    if (!body.world) body.movable = movable;
    if (body.shape && !body.shape->world) body.shape->movable = movable;
}

CLightSpriteEmitter* CObstacleDesc::MakeLightEmitter() const {
    if (!isLightHoarder) return nullptr;
    auto* emitter = new CLightSpriteEmitter;
    const float light = startLight < 0.0f ? 0.0f : startLight;
    // The total moves by the change in level, so this must run before level is overwritten. Going
    // from level 10 to 30 adds 20 to the total. A negative start light counts as 0.
    emitter->total += light - emitter->level;
    emitter->level = light;
    if (maxLight > 0.0001f) emitter->maximum = maxLight;
    emitter->glowLevel = minGlowLight;
    emitter->range = lightRange;
    emitter->attract = lightAttract;
    emitter->spare = emissionRate;
    emitter->offset = gfxLightOffset;
    emitter->light.spotExponent = lightSoftness;
    emitter->colour.Set(1.0f, 1.0f, 1.0f, 1.0f);
    return emitter;
}

void CObstacleDesc::Rescale(CModelInstance& instance) const {
    instance.SetScale(modelScale);
}

void CObstacleDesc::SetUpModel(CModelInstance& instance) const {
    Rescale(instance);
    instance.outlineWeight = modelOutlines ? 1.0f : -1.0f;
    instance.sphereMap = modelSphereMap != 0;
    if (model) model->Attach(&instance);
}

void CObstacleDesc::StartIdleAnimation(CModelInstance& instance) const {
    if (!(animMode & kObstacleAnimIdle)) return;
    const std::int32_t idle = instance.FindAnimation("idle");
    instance.SetAnimationWeight(idle, 100.0f, 0.0f);
    // k runs from 0 to 1000 and each step adds 0.0002, so 0 gives 0.9, 500 gives 1.0 and 1000
    // gives 1.1.
    const int k = KestRand() % 1001;
    instance.SetAnimationSpeed(idle, 0.9f + static_cast<float>(k) * 0.2f * 0.001f);
}

void CObstacleDesc::AddRequiredResources(ResourceList& list) const {
    if (model)
        list.Add("model", StripDirectory(model->name));
    else
        ShowObstacleDescError(Prefix() + "\nVis Rep type model, but no model could be found.");
    // Both lengths bound the loop because a load that failed before CheckDebris filled the kinds
    // can leave names without them. Items, particles and unrecognised entries add nothing.
    for (std::size_t i = 0; i < debKinds.size() && i < debNames.size(); ++i)
        if (debKinds[i] == kDebrisObstacle) list.Add("obstacle", debNames[i]);
}
