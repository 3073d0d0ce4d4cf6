// Builders and checks shared by the collision tests.
#pragma once

#include "physics/collision_circle.h"
#include "physics/collision_polygon.h"
#include "physics/collision_segment.h"
#include "physics/internal/quadtree.h"
#include "physics/rigid_body.h"
#include "script/global_var.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace phys {

inline std::unique_ptr<CCollisionSegment> Segment(float xa, float ya, float xb, float yb) {
    auto s = std::make_unique<CCollisionSegment>();
    s->SetEnds(xa, ya, xb, yb);
    return s;
}

inline std::unique_ptr<CCollisionCircle> Circle(float x, float y, float r, float dx = 0.0f,
                                                float dy = 0.0f) {
    auto c = std::make_unique<CCollisionCircle>();
    c->x = x;
    c->y = y;
    c->radius = r;
    c->dx = dx;
    c->dy = dy;
    return c;
}

inline std::vector<Vec2> BoxPoints(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline std::unique_ptr<CCollisionPolygon> Box(float x0, float y0, float x1, float y1) {
    auto p = std::make_unique<CCollisionPolygon>();
    p->SetPoints({(x0 + x1) / 2, (y0 + y1) / 2}, BoxPoints(x0, y0, x1, y1));
    return p;
}

inline CRigidBody* GiveBody(CCollisionShape& s, float mass = 1.0f, float restitution = 0.0f) {
    s.body = new CRigidBody(mass, restitution, &s);
    return s.body;
}

// The collision step writes its timings into these.
inline void MakeTimingVariables() {
    AddGlobalVar("col_time", GVT_FLOAT, false);
    AddGlobalVar("update_time", GVT_FLOAT, false);
}

// Walks the tree: how many links each shape has, and whether every node's
// count equals the number of shapes filed below it.
struct TreeCensus {
    std::map<const CCollisionShape*, int> links;
    bool countsAgree = true;
    int misfiled = 0; // links in the list that does not match the shape's movable flag

    int Walk(const CQuadtreeNode* n) {
        int here = 0;
        for (auto* l = n->movingShapes.head; l; l = l->next, ++here) {
            ++links[l->payload];
            if (!l->payload->movable) ++misfiled;
        }
        for (auto* l = n->fixedShapes.head; l; l = l->next, ++here) {
            ++links[l->payload];
            if (l->payload->movable) ++misfiled;
        }
        if (n->IsLeaf()) return here;
        int below = 0;
        for (const CQuadtreeNode* c : n->children) below += Walk(c);
        if (below != n->count) countsAgree = false;
        return here + below;
    }
};

inline TreeCensus Census(const CQuadtree& tree) {
    TreeCensus c;
    if (tree.root) c.Walk(tree.root);
    return c;
}

// The node holding a link to shape, or null.
inline const CQuadtreeNode* NodeOf(const CQuadtreeNode* n, const CCollisionShape* s) {
    for (auto* l = n->movingShapes.head; l; l = l->next)
        if (l->payload == s) return n;
    for (auto* l = n->fixedShapes.head; l; l = l->next)
        if (l->payload == s) return n;
    if (n->IsLeaf()) return nullptr;
    for (const CQuadtreeNode* c : n->children)
        if (const CQuadtreeNode* found = NodeOf(c, s)) return found;
    return nullptr;
}

} // namespace phys
