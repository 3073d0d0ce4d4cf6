#include "physics/collision_world.h"

#include "core/frame_timer.h"
#include "core/kest_assert.h"
#include "physics/collision_shape.h"
#include "physics/internal/list_links.h"
#include "physics/internal/quadtree.h"
#include "physics/internal/quadtree_filing.h"
#include "physics/rigid_body.h"
#include "script/global_var.h"

#include <algorithm>
#include <cmath>

namespace {

// Without a bound, bodies wedged against each other can keep producing
// events forever; after this many per shape the step just integrates.
constexpr int kEventsPerShape = 4;

// Whether a shape stands at a finite place: a circle's centre, a polygon's
// centre, a segment's ends. A shape of another class keeps its place to
// itself.
bool PlacedFinitely(const CCollisionShape& s) {
    using namespace quadtree_filing;
    switch (PlainKind(s)) {
    case kShapeCircle: return std::isfinite(AsCircle(s).x) && std::isfinite(AsCircle(s).y);
    case kShapePolygon: return std::isfinite(AsPolygon(s).cx) && std::isfinite(AsPolygon(s).cy);
    case kShapeSegment: {
        const ShapeBounds b = static_cast<const CCollisionSegment&>(s).Bounds();
        return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
    }
    default: return true;
    }
}

void StoreTiming(const char* name, double ms) {
    if (auto* v = static_cast<float*>(GetGlobalVar(name, GVT_FLOAT))) *v = static_cast<float>(ms);
}

} // namespace

float g_PhysicsGravity = 9.81f;
float g_OverlapPenalty = 1.0f;
float g_MaxOverlapPenalty = 800.0f;

CCollisionWorld::~CCollisionWorld() {
    RemoveAll();
    delete quadtree;
    quadtree = nullptr;
    FreeEvents(m_events);
}

void CCollisionWorld::Add(CCollisionShape* shape) {
    // A shape belongs to one world at a time: one still in another world is
    // refused, since linking it here would tangle both worlds' lists.
    if (!shape || shape->world) return;
    // Nor is one at a NaN or an infinity (a script's place can be): filed in
    // the broad phase it would pair with every shape and carry its place
    // into their impulses.
    if (!PlacedFinitely(*shape)) return;
    m_pending.push_back(shape);
    shape->world = this;
}

void CCollisionWorld::Remove(CCollisionShape* shape) {
    if (!shape || shape->world != this) return;
    auto it = std::find(m_pending.begin(), m_pending.end(), shape);
    if (it != m_pending.end()) {
        m_pending.erase(it);
        shape->world = nullptr;
        if (shape->deleteWhenRemoved) delete shape;
        return;
    }
    shape->OnRemovedFromWorld(this);
    if (IsLinkedIn(m_shapes, &shape->worldLink)) {
        UnlinkNode(m_shapes, &shape->worldLink);
        --m_shapeCount;
    }
    if (shape->body && IsLinkedIn(m_bodies, &shape->body->worldLink))
        UnlinkNode(m_bodies, &shape->body->worldLink);
    if (quadtree && shape->inQuadtree) delete quadtree->Remove(shape);
    shape->world = nullptr;
}

void CCollisionWorld::RemoveDead() {
    if (quadtree) quadtree->Update();
    // Walked on the list's own cursor: removing the shape under it moves the
    // cursor on, whoever does the removing.
    m_shapes.cursor = m_shapes.head;
    while (CursorNode<CCollisionShape>* node = m_shapes.cursor) {
        CCollisionShape* s = node->payload;
        if (s->dead) {
            Remove(s);
            if (s->deleteWhenRemoved) delete s;
        }
        if (m_shapes.cursor == node) m_shapes.Advance();
    }
}

void CCollisionWorld::RemoveAll() {
    while (CursorNode<CCollisionShape>* node = m_shapes.head) {
        CCollisionShape* s = node->payload;
        Remove(s);
        if (m_shapes.head == node) { // linked here without belonging here
            UnlinkNode(m_shapes, node);
            --m_shapeCount;
        }
        if (s->deleteWhenRemoved) delete s;
    }
    while (CursorNode<CCollisionShape>* node = m_bodies.head) UnlinkNode(m_bodies, node);
    if (quadtree) quadtree->Clear();
    while (!m_pending.empty()) {
        CCollisionShape* s = m_pending.back();
        m_pending.pop_back();
        s->world = nullptr;
        if (s->deleteWhenRemoved) delete s;
    }
}

void CCollisionWorld::SetResolutionMode(std::int32_t mode) {
    if (mode == 1 || mode == 2) m_resolutionMode = mode;
}

void CCollisionWorld::RebuildQuadtree(float x0, float y0, float x1, float y1, float minArea) {
    delete quadtree;
    quadtree = new CQuadtree;
    quadtree->Build(x0, y0, x1, y1, minArea);
    for (CursorNode<CCollisionShape>* n = m_shapes.head; n; n = n->next) quadtree->Insert(n->payload);
}

bool CCollisionWorld::IsPlaceFree(const CCollisionShape* shape,
                                  const std::vector<CCollisionShape*>& exclusions) const {
    if (!shape) return true;
    for (const CursorNode<CCollisionShape>* n = m_bodies.head; n; n = n->next) {
        if (std::find(exclusions.begin(), exclusions.end(), n->payload) != exclusions.end()) continue;
        if (n->payload->Penetration(*shape) != 0.0f) return false;
    }
    return true;
}

bool CCollisionWorld::AddBody(CCollisionShape* shape) {
    if (!shape || !shape->body) return false;
    if (!IsLinkedIn(m_bodies, &shape->body->worldLink)) LinkAtHead(m_bodies, &shape->body->worldLink);
    return true;
}

void CCollisionWorld::Flush() {
    while (!m_pending.empty()) {
        CCollisionShape* s = m_pending.back();
        m_pending.pop_back();
        s->OnAddedToWorld(this);
        if (s->world != this) continue; // left again from inside its own hook
        // Taken in at a finite place, and world objects refuse to move to
        // any other.
        KEST_ASSERT(PlacedFinitely(*s));
        LinkAtHead(m_shapes, &s->worldLink);
        ++m_shapeCount;
        if (s->body && !IsLinkedIn(m_bodies, &s->body->worldLink))
            LinkAtHead(m_bodies, &s->body->worldLink);
        if (quadtree) quadtree->Insert(s);
    }
}

void CCollisionWorld::Update(float dt) {
    double t0 = g_FrameTimer.GetMilliseconds();
    Flush();
    Resolve(dt);
    Flush();
    double now = g_FrameTimer.GetMilliseconds();
    StoreTiming("col_time", now - t0);
    t0 = now;

    m_shapes.cursor = m_shapes.head;
    while (CursorNode<CCollisionShape>* node = m_shapes.cursor) {
        CCollisionShape* s = node->payload;
        if (s->body) s->body->Integrate(dt);
        s->Update(dt);
        s->dirty = false;
        if (m_shapes.cursor == node) m_shapes.Advance();
    }

    RemoveDead();
    StoreTiming("update_time", g_FrameTimer.GetMilliseconds() - t0);
}

void CCollisionWorld::Resolve(float dt) {
    m_eventsResolved = 0;
    if (quadtree) {
        quadtree->Update();
        quadtree->OverlapPass();
    }
    for (CursorNode<CCollisionShape>* n = m_bodies.head; n; n = n->next) n->payload->Settle(dt);
    if (quadtree) quadtree->Update();

    if (m_resolutionMode == 2 && quadtree) {
        quadtree->FindImpacts(0.0f, m_events);
        const int limit = kEventsPerShape * std::max(m_shapeCount, 1);
        while (CursorNode<CCollisionEvent>* head = m_events.head) {
            if (m_eventsResolved >= limit) {
                FreeEvents(m_events);
                break;
            }
            ResolveEvent(head->payload, dt);
            ++m_eventsResolved;
        }
    }
    if (m_resolutionMode == 1 || m_resolutionMode == 2)
        for (CursorNode<CCollisionShape>* n = m_bodies.head; n; n = n->next) n->payload->Integrate(1.0f);
}

void CCollisionWorld::ResolveEvent(CCollisionEvent* e, float dt) {
    CCollisionShape* a = e->a;
    CCollisionShape* b = e->b;
    const float t = e->t;
    CursorNode<CCollisionShape>* linkA = quadtree->Remove(a);
    CursorNode<CCollisionShape>* linkB = quadtree->Remove(b);

    // Both reach the moment of impact, respond, and are moved back along
    // their new courses so that from there the whole new displacement passes
    // through the point of impact at t.
    a->Integrate(t);
    b->Integrate(t);
    a->OnCollide(b);
    b->OnCollide(a);
    // The event search reads the other shapes from its copies; a game
    // object's hook may have changed any of them.
    if (!quadtree_filing::HooksDoNothing(*a) || !quadtree_filing::HooksDoNothing(*b)) quadtree->ShapesMayHaveChanged();
    a->Respond(*b, dt);
    a->Settle(dt);
    b->Settle(dt);
    a->Integrate(-t);
    b->Integrate(-t);

    DropEventsOf(a, b, e);
    Refile(a, linkA, t);
    Refile(b, linkB, t);
    UnlinkNode(m_events, &e->link);
    delete e;
}

void CCollisionWorld::DropEventsOf(const CCollisionShape* a, const CCollisionShape* b,
                                   const CCollisionEvent* keep) {
    CursorNode<CCollisionEvent>* n = m_events.head;
    while (n) {
        CursorNode<CCollisionEvent>* next = n->next;
        CCollisionEvent* e = n->payload;
        if (e != keep && (e->a == a || e->a == b || e->b == a || e->b == b)) {
            UnlinkNode(m_events, n);
            delete e;
        }
        n = next;
    }
}

void CCollisionWorld::Refile(CCollisionShape* s, CursorNode<CCollisionShape>* link, float t) {
    if (s->dead) {
        s->inQuadtree = false;
        delete link;
        return;
    }
    // A shape the tree could not find gets a fresh link.
    if (!link) link = new CursorNode<CCollisionShape>(s);
    quadtree->ReinsertAndFindImpacts(link, s, t, m_events);
}

void CCollisionWorld::UnlinkBody(CursorNode<CCollisionShape>* link) {
    if (IsLinkedIn(m_bodies, link)) UnlinkNode(m_bodies, link);
}
