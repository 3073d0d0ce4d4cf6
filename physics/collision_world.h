// All collision shapes of one level, stepped once per frame. A step gives
// every moving shape its displacement for the frame, pushes overlapping
// bodies apart and tells them about the touch, finds the time-of-impact
// events of the step and resolves them in time order with impulses, then
// lets every body travel the rest of its (possibly changed) displacement.
// Shapes flagged dead leave at the end of the step. The process-wide physics
// settings (gravity, the overlap push) are declared at the end.
//
// Ownership: the world owns its quadtree and its event records. It deletes a
// shape only when it removes it and only when the shape's deleteWhenRemoved
// is set. Hooks run in the middle of walks over the lists below: they may
// Add shapes (they wait in pending) and flag shapes dead, never Remove or
// delete one.
#pragma once

#include "core/cursor_list.h"
#include "physics/collision_event.h"

#include <cstdint>
#include <vector>

class CCollisionShape;
class CQuadtree;

class CCollisionWorld {
public:
    CCollisionWorld() = default;
    virtual ~CCollisionWorld();
    CCollisionWorld(const CCollisionWorld&) = delete;
    CCollisionWorld& operator=(const CCollisionWorld&) = delete;

    // The shape joins at the next flush (the start of the next step, or right
    // after the current step's resolution when a hook adds it). Nothing
    // happens for a shape that is in this or another world already, or for
    // one whose place (a circle's or a polygon's centre, a segment's ends)
    // is not finite.
    void Add(CCollisionShape* shape);
    // Unlinks the shape and clears its world; deletes only a shape that was
    // still waiting to be linked in (when it asks to be deleted).
    void Remove(CCollisionShape* shape);
    void RemoveDead();
    void RemoveAll();
    // 1: overlap pushes only; 2: overlap pushes and time-ordered impacts.
    // Other values are refused.
    void SetResolutionMode(std::int32_t mode);
    void RebuildQuadtree(float x0, float y0, float x1, float y1, float minArea);
    // False when a body of the world, other than the exclusions, reaches into shape.
    bool IsPlaceFree(const CCollisionShape* shape,
                     const std::vector<CCollisionShape*>& exclusions) const;
    // Links the body of a shape already in the world (one that got or
    // re-seated its body); false without a shape or body.
    bool AddBody(CCollisionShape* shape);
    void Update(float dt);

    // Shapes linked in (for the bound on the events of one step).
    int ShapeCount() const { return m_shapeCount; }
    // Events resolved in the last step.
    int EventsResolved() const { return m_eventsResolved; }

    // What the world holds, read-only, for tests and tools.
    std::int32_t ResolutionMode() const { return m_resolutionMode; }
    const std::vector<CCollisionShape*>& Pending() const { return m_pending; }
    const CEventList& Events() const { return m_events; }
    const CursorList<CCollisionShape>& Shapes() const { return m_shapes; }
    const CursorList<CCollisionShape>& Bodies() const { return m_bodies; }
    // Unlinks a body's world link (a body leaving with its shape still in).
    void UnlinkBody(CursorNode<CCollisionShape>* link);

    // The broad phase; its pair counters are read by the benchmarks.
    CQuadtree* quadtree = nullptr;

private:
    void Flush();
    void Resolve(float dt);
    void ResolveEvent(CCollisionEvent* event, float dt);
    void DropEventsOf(const CCollisionShape* a, const CCollisionShape* b, const CCollisionEvent* keep);
    void Refile(CCollisionShape* shape, CursorNode<CCollisionShape>* link, float t);

    CEventList m_events;
    std::int32_t m_resolutionMode = 2;
    std::vector<CCollisionShape*> m_pending;
    CursorList<CCollisionShape> m_shapes;
    CursorList<CCollisionShape> m_bodies; // the bodies' world links; payloads are their shapes
    int m_shapeCount = 0;
    int m_eventsResolved = 0;
};

// The process-wide physics settings. The start-up hook sets the two overlap
// values once from the globals file (0 when a variable is missing) and the
// frame hook copies the gravity variable in every frame; until then they keep
// the values below.
//
// The vertical acceleration read by the code that applies gravity (terrain
// contact and fall damage), up positive: a negative value pulls objects
// down (the shipped env_gravity is -9.81). 9.81 until the first frame copies
// env_gravity.
extern float g_PhysicsGravity;

// Strength of the push that separates overlapping bodies (1.0 until start-up)
// and the largest push one overlapping pair may get in one step (800.0).
extern float g_OverlapPenalty;
extern float g_MaxOverlapPenalty;
