// The scribble, spiral and star shapes. Like the circle, line and fail
// shapes (basic_shapes.h), each class has one object, the prototype its
// factory holds (shape_registry.h); recognition copies the stroke's points
// into it before Score, which writes the measured fields that BindKeys then
// hands to the spell script. A shape only wins after a Score that wrote all
// of its fields. The grids, smoothed lists and corner runs are temporary to
// one Score.
#pragma once

#include "core/vector.h"
#include "platform/types.h"
#include "world/stroke.h"

#include <vector>

// A dense tangle filling a rough disc: its centre, its radius (twice the
// mean distance from the centre) and its density (points per unit area
// inside the radius). Scores 0.5.
class CScribbleShape : public CShape {
public:
    float Score(CKestWorld& world) override;
    void BindKeys(CScriptInstance& script) override;

    float x = 0.0f;
    float y = 0.0f;
    float rad = 0.0f;
    float density = 0.0f;
};

// A stroke winding at least about twice round one of its ends while moving
// steadily outward: its inner and outer ends, its size, its turns, whether
// it was drawn from the outside in, and its winding sense followed outward.
// Scores 2.0.
class CSpiralShape : public CShape {
public:
    float Score(CKestWorld& world) override;
    void BindKeys(CScriptInstance& script) override;

    // The ray test on points relative to the inner end (r[0] = (0, 0)): 16
    // rays from the inner end, each of whose crossings with the path must lie
    // no nearer than the one before, and on average at least 1.95 of them.
    // On success stores the ends (still relative), the size and the turns.
    bool ScanRays(const std::vector<Vec2>& r);

    float xIn = 0.0f;
    float yIn = 0.0f;
    float xOut = 0.0f;
    float yOut = 0.0f;
    float rad = 0.0f;
    float turns = 0.0f;
    kest_long inward = 0;
    kest_long leftHanded = 0;
};

// A five-pointed star drawn in one closed stroke: its centre (the mean of
// the crossings of its edges) and its five tips in stroke order as x0, y0,
// ... x4, y4. Scores 1.0; 0.0 when the corners and edges pass but the edges
// do not cross as a star's do.
class CStarShape : public CShape {
public:
    float Score(CKestWorld& world) override;
    // The corners reach the script as a list of ten numbers, for reading.
    void BindKeys(CScriptInstance& script) override;

    // Whether the edge from p along d crosses the edge from q along e within
    // both. The crossing is added to sum whenever it lies within the second
    // edge, even when it then lies outside the first.
    static bool IntersectEdges(Vec2 p, Vec2 d, Vec2 q, Vec2 e, Vec2& sum);

    float x = 0.0f;
    float y = 0.0f;
    std::vector<float> corners;
};

// The sharp corners of a closed stroke: the middles of the runs of points at
// which the direction over seven points either side turns more than the
// threshold allows (the cosine of the turn below it). False below 14 points,
// or when more than `maximum` corners are found (maximum 0: no limit). A run
// still open at the last point is dropped.
bool FindCorners(const std::vector<Vec2>& points, float threshold, int maximum, std::vector<int>& out);
