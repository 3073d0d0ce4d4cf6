// Anything drawn in order: widgets, the draw queue's items, collision
// outlines, ground splats. Items with a smaller depth are drawn first when a
// queue sorts them.
#pragma once

class CDrawable {
public:
    CDrawable() = default;
    virtual ~CDrawable() = default;
    virtual void Draw() = 0;
    virtual float GetDepth() const = 0;
};
