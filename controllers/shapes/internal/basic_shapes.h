// The circle, line and fail shapes, and FitLine, the straightness measure
// the line and the star share. Each shape class has one object, the
// prototype its factory holds (shape_registry.h); recognition copies the
// stroke's points into it before Score, which writes the measured fields
// that BindKeys then hands to the spell script. A field keeps its last value
// when a later Score refuses the stroke early; a shape only wins after a
// Score that wrote all of its fields.
#pragma once

#include "core/vector.h"
#include "platform/types.h"
#include "world/stroke.h"

#include <vector>

// The centre of the points (not empty), summed in double.
void MeanOf(const std::vector<Vec2>& points, double& mx, double& my);

// How straight the points lie: the larger eigenvalue of their scatter
// matrix over its trace, 1.0 for collinear points, 0.5 for points spread
// evenly in every direction, not a number when all points coincide (which
// callers take as a refusal). Needs at least two points.
float FitLine(const std::vector<Vec2>& points);

// A round stroke: its centre, its radius (the root of the mean squared
// distance from the centre) and its roundness 0..1. Scores up to 4.0.
class CCircleShape : public CShape {
public:
    float Score(CKestWorld& world) override;
    void BindKeys(CScriptInstance& script) override;

    float x = 0.0f;
    float y = 0.0f;
    float rad = 0.0f;
    float quality = 0.0f;
};

// Any stroke at all, with the token score 0.01: a stroke no other shape
// takes still casts "fail". Measures the stroke's ends and its point count;
// a stroke without points gives both ends at (0, 0).
class CFailShape : public CShape {
public:
    float Score(CKestWorld& world) override;
    void BindKeys(CScriptInstance& script) override;

    float xStart = 0.0f;
    float yStart = 0.0f;
    float xEnd = 0.0f;
    float yEnd = 0.0f;
    kest_long size = 0;
};

// A straight stroke of at least ten points: its ends and its straightness
// (FitLine, 0.96 to 1 when accepted). Scores 1.5 × straightness⁴.
class CLineShape : public CShape {
public:
    float Score(CKestWorld& world) override;
    void BindKeys(CScriptInstance& script) override;

    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    float quality = 0.0f;
};
