// The sink for debug outlines. Logic code (collision shapes today, terrain
// queries and world objects later) never calls GL: it hands the lines it
// wants seen to the one sink the drawing side installed, the way a physics
// library hands its debug geometry to the application that draws it. The
// drawing side owns the sink and installs it with a static registrar before
// the program entry runs; while none is installed, outlines are dropped.
#pragma once

#include "core/color_rgba.h"
#include "core/vector.h"

class CDebugDraw {
public:
    virtual ~CDebugDraw() = default;
    // Separate segments: points 0 to 1, 2 to 3, and so on; count is the
    // number of points.
    virtual void DrawLines(const Vec3* points, int count, const ColorRGBA& colour) = 0;
    // One open line through every point in order.
    virtual void DrawLineStrip(const Vec3* points, int count, const ColorRGBA& colour) = 0;
};

// The installed sink, or null. The sink is not owned: it must outlive its
// installation.
CDebugDraw* GetDebugDraw();
void SetDebugDraw(CDebugDraw* sink);
