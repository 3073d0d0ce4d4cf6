// "pusher": a character that fights by shoving loose bodies (obstacles,
// items, other characters) into the nearest living member of its "faction".
//
// Every 0.2 to 0.4 s (random phase) it finds that target, heads for the
// midpoint of where the target stands and where it can be met, and, while
// the target is within "max_dist", launches a push field: a sensor circle of
// that radius around the pusher that lives for one collision step and
// scores every movable round body it touches that is nearer than the
// target, at least "min_weight" heavy and answered for by a
// collision-property caster, by its gap (nearer is better), the root of its
// hardness and its weight against "push" / 20 (heavier is worse, at that
// weight or above it is refused). The best body whose far side (as seen
// from the target) is free gives the pusher a plan: walk to that spot, then
// play the "push" stroke (0.8 s held at the spot) and, halfway through it,
// drop a push circle of size 1 on the body, pushing it toward the target
// with "push" and a tenth of that upwards, never moving the pusher itself.
// An idle pusher nearer than "flee_dist" to its approach point walks away.
//
// The pusher only finds bodies in a collision world whose broad phase is the
// quadtree: without it no place counts as free.
//
// Keys: faction, push, max_dist, min_weight, flee_dist. The controller
// writes nothing to level or save files.
//
// Ownership: the character owns its controllers. The collision world owns a
// push field's circle, and removing the circle at the end of its one step
// deletes the field; a field leaves its controller's list in its
// destructor. A controller that goes takes its fields out of its list
// (fields already in their step die at its end, reporting nothing) and
// frees those still waiting for their step. Window thread only.
#pragma once

#include "characters/controller.h"
#include "core/handle_list.h"
#include "core/vector.h"
#include "physics/world_object.h"

#include <cstdint>
#include <string>

class CPusherController;

class CPushField : public CWorldObject, public THandleListMember {
public:
    // No shape yet; ignores the sensing shapes (the interact probe).
    CPushField();
    // Leaves its controller's list (the last member takes its place).
    ~CPushField() override;

    // Scores a touched body for its controller and, when the body is the
    // best so far with a free spot behind it, makes it the plan.
    void OnTouch(CCollisionShape* other) override;
    // Marks the field and its circle dead: it lives for one step.
    void Update(float dt) override;

    // The controller whose list holds the field, or null.
    CPusherController* Controller() const;

    float bestScore = 0.0f;
};

class CPusherController : public CController, public THandleList<CPushField> {
public:
    using CController::CController;
    ~CPusherController() override;

    // Binds the keys and runs the text; then the faction's bits (0 for an
    // undeclared or missing one). False, with the mask unchanged, when the
    // run fails.
    bool ParseParameters(const std::string& text, const std::string& source) override;
    // The search, then walking (or fleeing) and turning, then the stroke
    // while the pusher stands at its approach point with a live plan.
    void Update(float dt) override;
    // The timed target search, which launches a push field when the target
    // is within reach.
    void Retarget(float dt);

    float searchTimer = 0.0f;
    float pushTimer = 0.0f;
    std::uint32_t factionMask = 0;
    float pushStrength = 1000.0f;
    float reach = 30.0f;
    float minWeight = 3.0f;
    float fleeDistance = -1.0f; // -1: never flees
    Vec2 pushPoint;
    Vec2 approachPoint;
    Vec2 targetPoint;
    std::int32_t planCounter = -1;
    std::uint8_t pushed = 0;

private:
    friend class CPushField;

    void LaunchField();
    void StrokeStep(float dt);
    void Push();
};
