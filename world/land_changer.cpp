// The land changer's work, its record and its registration.
//
// Each update moves every cell of the disc by the share of what is left that
// falls in this update (dt / remaining duration), so the ground reaches the
// shape when the duration runs out; an additive changer adds its target per
// second instead. Heights are world units here and raw units in the terrain
// (10000 raw = 20 world).
#include "world/land_changer.h"

#include "core/math_constants.h"
#include "platform/binstream.h"
#include "terrain/land_type.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>

namespace {

// A dt past the remaining duration becomes the duration and this much more,
// so the last update's factor is just above 1.
constexpr float kPastTheEnd = 0.00001f;

} // namespace

static const TClassRegistrar<CLandChanger> s_landChangerClass(kLandChangerClassId);

CLandChanger::CLandChanger() { classId = kLandChangerClassId; }

CClassRegistration* CLandChanger::GetClass(const ClassId* id) { return ClassRegistrationOf<CLandChanger>(id); }

bool CLandChanger::Init(CKestWorld* world) { return JoinTypeList(world); }

CTerrain* CLandChanger::Terrain() const { return dynamic_cast<CTerrain*>(owner); }

void CLandChanger::HoldRadii(const CTerrain* terrain) {
    // A negative radius reaches no cell; held at -1, the disc's loops from
    // -radius to radius stay defined.
    radius = std::max(radius, -1);
    if (!terrain) return;
    radius = std::min(radius, std::max({terrain->Width(), terrain->Height(), 0}));
    innerRadius = std::min(innerRadius, radius);
}

void CLandChanger::Update(float dt) {
    CTerrain* t = Terrain();
    if (!t || !(duration > 0.0f)) {
        dead = true;
        return;
    }
    if (dt > duration) dt = duration + kPastTheEnd;
    HoldRadii(t);
    // The terrain bounds the centre cell, so centre + offset stays defined.
    const int cx = t->ColumnOf(x);
    const int cy = t->RowOf(y);
    float target = raise ? highHeight : lowHeight;
    if (additive && !instant) target *= dt;
    const float rim = additive ? 0.0f : (raise ? lowHeight : highHeight);
    const int r = radius;
    const float rf = static_cast<float>(r);
    const float share = instant ? 1.0f : dt / duration;

    // 5. Every cell of the disc toward its height.
    for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (d > rf) continue;
            const int col = cx + dx;
            const int row = cy + dy;
            float v = target;
            // Between the radii the falloff; when they are equal the rim
            // cells get the full target.
            if (d >= static_cast<float>(innerRadius) && r != innerRadius) {
                const float f = (rf - d) / (rf - static_cast<float>(innerRadius));
                const float linear = f * target + (1.0f - f) * rim;
                const float cosine = (std::cos(kPiF * f) + 1.0f) * 0.5f * (rim - target) + target;
                v = cosine * falloffBlend + (1.0f - falloffBlend) * linear;
            }
            if (!additive) {
                const float current = t->GetGroundSample(col, row) * 20.0f / 10000.0f;
                if (raise ? v < current : v > current) continue;
                v = (v - current) * share;
            }
            // A cell without a land type (or one past the loaded list) is
            // changed without the dig factor.
            if (!ignoreDig)
                if (const CLandType* landType = LandTypeAt(t->GetLandTypeAt(col, row))) v *= landType->dig_mult;
            t->RaiseGround(col, row, v * kRawPerWorld);
        }
    }

    // 6. Smoothing in place: later cells see the ones smoothed before them.
    if (smooth > 0.0f && t->CellCount() > 1) {
        const float s = std::clamp(instant ? smooth : dt * smooth, 0.0f, 1.0f);
        const int w = t->Width();
        const int h = t->Height();
        for (int dx = -r; dx <= r; ++dx) {
            for (int dy = -r; dy <= r; ++dy) {
                if (std::sqrt(static_cast<float>(dx * dx + dy * dy)) > rf) continue;
                const int col = cx + dx;
                const int row = cy + dy;
                if (col < 0 || row < 0 || col >= w || row >= h) continue;
                float sum = 0.0f;
                int n = 0;
                const auto take = [&](bool inside, int c, int rr) {
                    if (!inside) return;
                    sum += t->GetGroundSample(c, rr);
                    ++n;
                };
                take(col > 0, col - 1, row);
                take(row > 0, col, row - 1);
                take(col < w - 1, col + 1, row);
                take(row < h - 1, col, row + 1);
                const float ground = t->GetGroundSample(col, row);
                t->SetGround(col, row, ground * (1.0f - s) + sum / static_cast<float>(n) * s);
            }
        }
    }

    if (instant) {
        duration = -1.0f;
        dead = true;
    } else {
        duration -= dt;
    }
}

bool CLandChanger::Save(std::ostream& out) const {
    return bin::WriteF32(out, x) && bin::WriteF32(out, y) && bin::WriteI32(out, innerRadius) &&
           bin::WriteI32(out, radius) && bin::WriteF32(out, lowHeight) && bin::WriteF32(out, highHeight) &&
           bin::WriteF32(out, falloffBlend) && bin::WriteBool(out, additive) && bin::WriteBool(out, raise) &&
           bin::WriteBool(out, ignoreDig) && bin::WriteF32(out, smooth) && bin::WriteBool(out, instant) &&
           bin::WriteF32(out, duration) && bin::WriteU8(out, 0);
}

bool CLandChanger::Load(std::istream& in) {
    CLandChanger r; // read aside: a bad record changes nothing
    std::uint8_t end = 1;
    if (!bin::ReadF32(in, r.x) || !bin::ReadF32(in, r.y) || !bin::ReadI32(in, r.innerRadius) ||
        !bin::ReadI32(in, r.radius) || !bin::ReadF32(in, r.lowHeight) || !bin::ReadF32(in, r.highHeight) ||
        !bin::ReadF32(in, r.falloffBlend) || !bin::ReadBool(in, r.additive) || !bin::ReadBool(in, r.raise) ||
        !bin::ReadBool(in, r.ignoreDig) || !bin::ReadF32(in, r.smooth) || !bin::ReadBool(in, r.instant) ||
        !bin::ReadF32(in, r.duration) || !bin::ReadU8(in, end) || end != 0)
        return false;
    for (const float v : {r.x, r.y, r.lowHeight, r.highHeight, r.falloffBlend, r.smooth, r.duration})
        if (!std::isfinite(v)) return false;
    x = r.x;
    y = r.y;
    innerRadius = r.innerRadius;
    radius = r.radius;
    lowHeight = r.lowHeight;
    highHeight = r.highHeight;
    falloffBlend = r.falloffBlend;
    additive = r.additive;
    raise = r.raise;
    ignoreDig = r.ignoreDig;
    smooth = r.smooth;
    instant = r.instant;
    duration = r.duration;
    HoldRadii(Terrain());
    return true;
}
