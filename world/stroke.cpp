/*
 * Turns brush positions into points spaced along the brush's path. The spacing is looked up afresh
 * on each AddPoint call, so a changed variable takes effect in mid-stroke. What passes between
 * calls is carried and lastPosition, and an empty point list alone marks a new stroke.
 */
#include "world/stroke.h"

#include "script/global_var.h"

#include <cmath>

namespace {

const char kSpacingVar[] = "spell_add_point_dist";
constexpr float kDefaultSpacing = 0.5f;

} // namespace

float CShape::PointSpacing() {
    GlobalVarTable& vars = GlobalVars();
    if (vars.GetType(kSpacingVar) == GVT_NONE) {
        // The table's own box names the variable, once a run: a painting
        // frame asks every frame.
        static bool reported = false;
        if (!reported) vars.GetGlobalVar(kSpacingVar, GVT_FLOAT);
        reported = true;
        return kDefaultSpacing;
    }
    const float d = static_cast<float>(vars.GetNumber(kSpacingVar));
    // A spacing of 0 would leave carried undiminished, and the loop in AddPoint would not end.
    return std::isfinite(d) && d > 0.0f ? d : kDefaultSpacing;
}

int CShape::AddPoint(float x, float y) {
    const float d = PointSpacing();
    if (points.empty()) {
        carried = 1.0001f * d;
        lastPosition = {x, y};
        duration = 0.0f;
    }
    Vec2 delta{x - lastPosition.x, y - lastPosition.y};
    float prev = carried;
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    carried += length;
    const Vec2 u = length > 0.0f ? Vec2{delta.x / length, delta.y / length} : Vec2{0.0f, 1.0f};
    int count = 0;
    // With d 0.5, carried 0.3 and a move of 1, points fall 0.2 and 0.7 along the move, and 0.3 is
    // carried on.
    while (carried > d) {
        const Vec2 p{lastPosition.x + u.x * (d - prev), lastPosition.y + u.y * (d - prev)};
        points.push_back(p);
        lastPosition = p;
        carried -= d;
        prev = 0.0f;
        ++count;
    }
    lastPosition = {x, y};
    return count;
}

void CShape::AddTime(float dt) {
    if (!points.empty()) duration += dt;
}

float CShape::Score(CKestWorld&) { return -1.0f; }

void CShape::BindKeys(CScriptInstance&) {}
