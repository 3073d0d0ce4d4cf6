// Paint queued on a terrain: anything that leaves a mark on the ground (a
// decal, a paint swirl, a model's imprint) is a CPaintItem appended to the
// terrain's pending paint with CTerrain::QueuePaint. From then on the terrain
// owns it: at its next paint flush it draws the item into every paint tile
// the item's bounds overlap, then deletes it.
#pragma once

#include "core/vector.h"

class CPaintItem {
public:
    CPaintItem() = default;
    virtual ~CPaintItem() = default;
    CPaintItem(const CPaintItem&) = delete;
    CPaintItem& operator=(const CPaintItem&) = delete;

    // The item's rectangle on the ground, world x and y.
    virtual void GetBounds(Vec2* min, Vec2* max) = 0;
    // Draws the item in world x/y units (z ignored) into the paint tile that
    // is open, with the blend state that is current.
    virtual void Draw() = 0;
    // Whether Draw marks no texel outside the rectangle GetBounds gives: a
    // paint flush then redraws only that part of a tile, not all of it.
    virtual bool DrawsWithinBounds() const { return false; }
};
