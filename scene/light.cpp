/*
 * Does a light's arithmetic, with no GL call: its weight for an object, its glint on a sphere map,
 * the space a spot can reach, and its stored record. UpdateVolume derives a pyramid and its box
 * from the spot fields, so it has to run again after they change. The record holds no volume,
 * which is why FromRecord, and Load through it, marks the volume for rebuilding.
 */
#include "scene/light.h"

#include "core/math_constants.h"
#include "scene/light_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {


void CopyColour(float* dst, const ColorRGBA& c) {
    dst[0] = c.r; dst[1] = c.g; dst[2] = c.b; dst[3] = c.a;
}

} // namespace

float ColourLightness(const ColorRGBA& c) {
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    return (hi + lo) * 0.5f;
}

SpecularGlint CLight::GlintFor(const Matrix4& view, const Vec3& point, float width, float height) const {
    // Eye space: the viewing direction reflected about the direction from
    // the point to the light, placed as GL's sphere map places it.
    Vec3 p, q;
    TransformPoint(p, view, point);
    TransformPoint(q, view, position);
    Vec3 u = p;
    u.Normalize();
    Vec3 n = q - p;
    n.Normalize();
    const Vec3 r = u - n * (2.0f * u.Dot(n));
    // With the light at the eye and the point straight ahead at (0, 0, -5), u is (0, 0, -1), n is
    // (0, 0, 1) and r is (0, 0, 1): m is 2, and the glint sits in the map's middle with brightness
    // 1.
    const float m = std::sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0f) * (r.z + 1.0f));
    float s = 0.5f, t = 0.5f, a = 0.0f;
    // m is 0 only for a glint on the map's rim, where it has no brightness.
    if (m > 0.0f) {
        s = r.x / (2.0f * m) + 0.5f;
        t = 1.0f - (r.y / (2.0f * m) + 0.5f);
        // Falls from 1 in the middle to 0 at a distance of 0.5; at 0.25 it is 0.75, a brightness
        // of about 0.87. Rounding may take it below 0, hence the test before the root.
        const float rim = 1.0f - 4.0f * ((s - 0.5f) * (s - 0.5f) + (t - 0.5f) * (t - 0.5f));
        a = rim > 0.0f ? std::sqrt(rim) : 0.0f;
    }
    return {s * width, t * height, a};
}

Vec3 CLight::SpotAxis() const { return aimAtTarget ? direction - position : direction; }

float CLight::Influence(const Vec3& point, float radius) const {
    const Vec3 d = position - point;
    // A difference of squares: a light 10 away from an object of radius 6 leaves 100 - 36 = 64, so
    // the linear term sees 8, not 4. A light inside the radius gives a negative value, which the
    // floor catches before the root.
    float d2 = d.Dot(d) - radius * radius;
    if (d2 < 0.01f) d2 = 0.01f;
    const float w = ColourLightness(diffuse) /
                    (constantAttenuation + linearAttenuation * std::sqrt(d2) +
                     quadraticAttenuation * d2);
    // A weight that is not a number (all three terms 0 and a black light)
    // counts as none, like any weight below 0.01.
    return w >= 0.01f ? w : 0.0f;
}

// UpdateVolume's tangent has no bound at 90 degrees. A cut-off or range that is not a number fails
// these comparisons too.
bool CLight::HasSpotVolume() const {
    return isSpot && spotCutoff > 0.0f && spotCutoff < 90.0f && range > 0.0f &&
           std::isfinite(range);
}

void CLight::UpdateVolume() {
    if (!HasSpotVolume()) {
        volume = CConvexVolume();
        volumeMin = volumeMax = position;
        return;
    }
    Vec3 d = SpotAxis();
    d.Normalize();
    Vec3 u;
    // u must be at right angles to d. Where a component of d is zero, that component's axis is;
    // otherwise (1, -x/y, 0) is, since x - (x/y) * y = 0, and y is known not to be zero by then.
    if (d.x == 0.0f) {
        u.Set(1.0f, 0.0f, 0.0f);
    } else if (d.y == 0.0f) {
        u.Set(0.0f, 1.0f, 0.0f);
    } else if (d.z == 0.0f) {
        u.Set(0.0f, 0.0f, 1.0f);
    } else {
        u.Set(1.0f, -d.x / d.y, 0.0f);
        u.Normalize();
    }
    const Vec3 v = d.Cross(u);
    const float angle = spotCutoff * kDegreesToRadiansRoughF;
    // Half the side of the square far face, which encloses the cone's circle: 45 degrees and a
    // range of 100 give about 100, a face 200 wide. The four corners below go round it in turn.
    const float h = std::tan(angle) * range;
    const Vec3 far = position + d * range;
    const Vec3 uh = u * h;
    const Vec3 vh = v * h;
    volume.SetFrustumFromApex(position, std::cos(angle) * range * 0.005f, far + uh + vh,
                              far - uh + vh, far - uh - vh, far + uh - vh);
    volume.GetBounds(volumeMin, volumeMax);
}

std::string CLight::IconLabel() const {
    // Truncation toward zero; heights beyond the int range show its limits.
    const double z = std::trunc(static_cast<double>(position.z));
    int height = 0;
    // The limits are tested as doubles because converting a value outside int's range is
    // undefined. Not a number fails all three tests and leaves 0.
    if (z >= 2147483647.0) height = 2147483647;
    else if (z <= -2147483648.0) height = -2147483647 - 1;
    else if (z == z) height = static_cast<int>(z);
    char text[16];
    std::snprintf(text, sizeof text, "%d", height);
    return text;
}

LightRecord CLight::ToRecord() const {
    LightRecord r;
    r.range = range;
    r.position[0] = position.x; r.position[1] = position.y; r.position[2] = position.z;
    r.direction[0] = direction.x; r.direction[1] = direction.y; r.direction[2] = direction.z;
    r.aimAtTarget = aimAtTarget ? 1 : 0;
    // The shadow flag is stored inverted: a point light that casts shadows has neither of these
    // bits set.
    r.flags = static_cast<std::uint8_t>((isSpot ? kLightFlagSpot : 0) |
                                        (castsShadows ? 0 : kLightFlagNoShadow));
    r.spotCutoff = spotCutoff;
    r.spotExponent = spotExponent;
    r.constantAttenuation = constantAttenuation;
    r.linearAttenuation = linearAttenuation;
    r.quadraticAttenuation = quadraticAttenuation;
    CopyColour(r.diffuse, diffuse);
    CopyColour(r.ambient, ambient);
    CopyColour(r.specular, specular);
    return r;
}

void CLight::FromRecord(const LightRecord& r) {
    range = r.range;
    position.Set(r.position[0], r.position[1], r.position[2]);
    direction.Set(r.direction[0], r.direction[1], r.direction[2]);
    aimAtTarget = r.aimAtTarget != 0;
    isSpot = (r.flags & kLightFlagSpot) != 0;
    castsShadows = (r.flags & kLightFlagNoShadow) == 0;
    spotCutoff = r.spotCutoff;
    spotExponent = r.spotExponent;
    constantAttenuation = r.constantAttenuation;
    linearAttenuation = r.linearAttenuation;
    quadraticAttenuation = r.quadraticAttenuation;
    diffuse.Set(r.diffuse[0], r.diffuse[1], r.diffuse[2], r.diffuse[3]);
    ambient.Set(r.ambient[0], r.ambient[1], r.ambient[2], r.ambient[3]);
    specular.Set(r.specular[0], r.specular[1], r.specular[2], r.specular[3]);
    volumeDirty = true;
}

bool CLight::Save(std::ostream& out) const { return WriteLightRecord(out, ToRecord()); }

bool CLight::Load(std::istream& in) {
    LightRecord r;
    if (!ReadLightRecord(in, r)) return false;
    FromRecord(r);
    return true;
}
