// The level editor's selection rectangle on the ground, in world units: the
// obstacle tool and the region tool start it at a press, stretch it while
// the button is held, and whoever applies it ends it (clears active). A
// plain value held by its tool; window thread only.
#pragma once

struct RubberBand {
    // Only when inactive: starts at p as a small square, p to p + 0.05.
    void Begin(float px, float py) {
        if (active) return;
        active = true;
        anchorX = minX = px;
        anchorY = minY = py;
        maxX = px + kStartSize;
        maxY = py + kStartSize;
    }
    // Only when active: the rectangle between the anchor and p.
    void Extend(float px, float py) {
        if (!active) return;
        minX = anchorX < px ? anchorX : px;
        maxX = anchorX < px ? px : anchorX;
        minY = anchorY < py ? anchorY : py;
        maxY = anchorY < py ? py : anchorY;
    }

    static constexpr float kStartSize = 0.05f;

    bool active = false;
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
};
