// A drawn stroke: the path the player's paint brush traces on the ground while
// the paint button is held, resampled into points an equal distance apart,
// with its colour and how long it has been drawn. The shape recognisers build
// on it: each recogniser (controllers/shapes/) is a CShape that scores its own
// copy of the points with Score, keeps what it measured in fields of its own
// and binds them for the spell script with BindKeys. A plain stroke scores
// -1 and binds nothing.
//
// It lives in world/ because the world keeps the strokes being painted in its
// stroke list (a member of that list through its THandleListMember base), the
// brush of a character feeds it and the recognisers above derive from it.
// The brush owns its stroke; the list only links it, and the stroke leaves
// the list in its destructor. Window thread only.
#pragma once

#include "core/color_rgba.h"
#include "core/handle_list.h"
#include "core/vector.h"
#include "scene/renderable.h"

#include <vector>

class CKestWorld;
class CScriptInstance;

class CShape : public THandleListMember {
public:
    CShape() { colour.a = 0.5f; }
    ~CShape() override = default;

    // Extends the stroke to the brush position (x, y): emits points along the
    // path every spell_add_point_dist (0.5 when that variable is missing, not
    // a number or not above 0), carrying the length left over into the next
    // call, and answers how many points it appended. The first call of a
    // stroke emits one point at once, just off (x, y), and resets the
    // duration.
    int AddPoint(float x, float y);
    // Adds dt to the duration while the stroke has points.
    void AddTime(float dt);
    // Empties the stroke: no points; the next AddPoint starts a new one.
    void ClearPoints() { points.clear(); }

    // How well the points match this shape: above 0 accepts them, the
    // highest score of all shapes wins. It may write the measured fields.
    virtual float Score(CKestWorld& world);
    // Binds the measured fields under their keys for the spell script.
    virtual void BindKeys(CScriptInstance& script);

    ColorRGBA colour{0.5f, 0.75f, 1.0f}; // alpha 0.5; nothing draws with it
    float duration = 0.0f;               // seconds
    std::vector<Vec2> points;            // in drawing order
    Vec2 lastPosition;                   // the brush position at the last AddPoint
    float carried = 0.0f;                // path length from the last point to lastPosition

private:
    // The point spacing; reports a missing variable once per program.
    static float PointSpacing();
};

// The world's list of the strokes being painted: an overlay of the world's
// scene renderer that draws nothing itself, so that the painted strokes sit
// in the overlay order. It links its strokes and owns none.
class CStrokeList : public CSceneOverlay, public THandleList<CShape> {
public:
    void Draw() override {}
};
