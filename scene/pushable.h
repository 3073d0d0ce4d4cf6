// CPushable: the part of physical items, characters and obstacles that
// pushing effects move and that a dragging object can pull at. Besides the
// push response each owner implements, it tests rays against the owner's
// model and deforms the model's instance once a frame: a squash (the model
// flattens and bulges towards a sphere, as a dying character does), a pull
// (vertices near the point a puller holds are drawn towards it) and a
// release (after the puller lets go the model eases back to its own shape).
//
// The owner calls PrepareDeform before its model instance's animation
// update and Deform after it, every frame; an idle pushable costs nothing
// and its model is never touched. The interface lives beside the model
// instance it deforms, below every owner, so that characters, objects and
// the world's pushable list all reach it; the damage receiver it hands out
// (physics/damage_receiver.h) is only named here.
//
// A thing's body (a character, an obstacle, an item) holds its pushable as
// a member, CBodyPushable, which shows the thing's model and renderable and
// hands out its damage part, and asks the thing how it answers a push
// through the body owner interface (core/body_owner.h).
//
// Ownership: a pushable is a member of the world's pushable list (its own
// handle-list membership) and, while dragged, of its puller's list (the
// link); it leaves both when destroyed. The puller owns nothing of the
// pushables it holds. The stored vertex list is the pushable's own. A body's
// pushable is its owner's member and refers to the owner's model,
// renderable and damage part, which live as long as it does.
#pragma once

#include "core/body_owner.h"
#include "core/handle_list.h"
#include "core/vector.h"
#include "scene/vertex_list.h"

#include <cstdint>

class CDamageReceiver;
class CModelInstance;
class CPushable;
class CRenderable;

// A pushable's membership in its puller's list.
class CPushLink : public THandleListMember {
public:
    explicit CPushLink(CPushable& pushable) : m_pushable(pushable) {}
    CPushable& Pushable() const { return m_pushable; }

private:
    CPushable& m_pushable;
};

// Whatever drags pushables: the list of the ones it holds, its released flag
// and the point it pulls them to, and the point of each held model it
// follows, written back by the model's deformation.
class CPuller : public THandleList<CPushLink> {
public:
    bool released = false;
    Vec3 pullPoint;    // world space
    Vec3 trackedPoint; // world space, the pulled model's tracked vertex
};

class CPushable : public THandleListMember {
public:
    CPushable() : link(*this) {}
    ~CPushable() override = default;
    CPushable(const CPushable&) = delete;
    CPushable& operator=(const CPushable&) = delete;

    // The push response: a push from (fromX, fromY) towards (toX, toY) on
    // the ground with that force over dt seconds.
    virtual void Push(float fromX, float fromY, float toX, float toY, float force, float dt) = 0;
    virtual CModelInstance* GetModelInstance() = 0;
    virtual CRenderable* GetRenderable() = 0;
    // The owner's damage receiver, or null.
    virtual CDamageReceiver* GetDamageReceiver() = 0;

    // Where the ray from start along direction meets the model, in units of
    // direction (t = 1 at start + direction), or -1 when it misses: the
    // renderable's world box limits the ray to 10000 directions, and the
    // model's triangles whose back faces start are tested in the model's
    // frame.
    float SegmentHitModel(const Vec3& start, const Vec3& direction);
    // Before the instance's animation update: while a deformation runs, the
    // instance gets its undeformed vertices back and the stored list keeps
    // the ones shown.
    void PrepareDeform(float dt);
    // After the animation update: squash, pull and release this frame's
    // vertices into the ones shown.
    void Deform(float dt);

    // The object dragging this one, or null.
    CPuller* Puller() const;

    CPushLink link;
    float pushFactor = 1.0f; // how far pushes move the owner (an obstacle's stretchiness)
    float radius = 1.0f; // the pull reaches 2 × radius beyond the nearest vertex
    CVertexList storedVertices;
    std::int32_t trackedVertex = 0;
    float pullAmount = 0.0f;
    float squashAmount = 0.0f; // 0 to 1

private:
    bool Pulling() const;
};

// The pushable part of a thing's body: a push goes to its owner.
class CBodyPushable final : public CPushable {
public:
    CBodyPushable(CBodyOwner& owner, CModelInstance& model, CRenderable& renderable, CDamageReceiver* receiver)
        : m_owner(owner), m_model(model), m_renderable(renderable), m_receiver(receiver) {}

    void Push(float fromX, float fromY, float toX, float toY, float force, float dt) override {
        m_owner.Push(fromX, fromY, toX, toY, force, dt);
    }
    CModelInstance* GetModelInstance() override { return &m_model; }
    CRenderable* GetRenderable() override { return &m_renderable; }
    CDamageReceiver* GetDamageReceiver() override { return m_receiver; }

private:
    CBodyOwner& m_owner;
    CModelInstance& m_model;
    CRenderable& m_renderable;
    CDamageReceiver* m_receiver;
};
