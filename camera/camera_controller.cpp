#include "camera/camera_controller.h"

#include "core/math_constants.h"
#include "physics/rigid_body.h"
#include "physics/world_object.h"
#include "platform/binstream.h"
#include "render/convex_volume.h"
#include "scene/view_volume.h"
#include "script/global_var.h"
#include "shell/camera.h"
#include "shell/screen.h"
#include "terrain/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

CameraSubjectFinder g_finder = nullptr;
CameraSource g_source = nullptr;

// The follow view's angles are held where its tangents stay finite and
// positive; the curves keep what the scripts gave.
constexpr float kMaxFollowFov = 169.0f;  // degrees, below 170
constexpr float kMinFollowFov = 1.0f;
constexpr float kMinFollowTilt = 0.01f;  // degrees above straight down
constexpr float kTiltMargin = 89.0f;     // tilt + fov / 2 stays below this
constexpr float kMaxHalfWidthAngle = 89.0f;
// Where the look point swings to a new follow target.
constexpr float kLookSwingSeconds = 1.5f;

// Clears the track and keys v at time 0.
template <typename Track, typename T>
void Restart(Track& track, const T& v) {
    track.Clear();
    track.AddKey(v, 0.0f);
}

// A track past its last key holds that key's value at time 0; a track whose
// last key is at 0 keeps its clock.
template <typename Track>
void Collapse(Track& track, float dt) {
    const float last = track.LastKeyTime();
    if (!(last > 0.0f)) return;
    track.clock += dt;
    if (track.clock > last) Restart(track, track.Evaluate());
}

template <typename Track, typename T>
void SetFirstTangent(Track& track, const T& v) {
    if (!track.tangents.empty()) track.tangents[0] = v;
}

// A curve at or below 0 restarts from the global setting when it exists,
// else from the fallback.
void Refill(CFloatKeyCurve& curve, const char* setting, float fallback) {
    if (curve.Evaluate() > 0.0f) return;
    const GlobalVarTable& table = GlobalVars();
    Restart(curve, table.GetType(setting) != 0 ? static_cast<float>(table.GetNumber(setting)) : fallback);
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float GlobalSetting(const char* name) { return static_cast<float>(GlobalVars().GetNumber(name)); }

// The field of view and the tilt the follow view works with, in radians.
void HeldAngles(const CFloatKeyCurve& fov, const CFloatKeyCurve& tilt, float& fovR, float& tiltR) {
    const float f = std::clamp(fov.Evaluate(), kMinFollowFov, kMaxFollowFov);
    const float t = std::clamp(tilt.Evaluate(), kMinFollowTilt, kTiltMargin - 0.5f * f);
    fovR = f * kDegreesToRadiansRoughF;
    tiltR = t * kDegreesToRadiansRoughF;
}

// Limits the bounds' shift (sx, sy) of a follow view so that the followed
// figure, from its feet at p to its head `tall` above them, stays in the
// middle of the window: seen from the eye (eyeY, dz above p) along the
// tilt, within kMiddleOfWindow of the half window's height from its centre,
// and as far from its centre across. A character at the level's rim is
// shown with what lies past the bounds beside it (past the level's rim,
// nothing) rather than at the window's edge.
void KeepInView(const Vec3& p, float tall, float eyeY, float dz, float tiltR, float fovR, float& sx, float& sy) {
    constexpr float k = CCameraController::kMiddleOfWindow;
    const float halfTan = std::tan(0.5f * fovR);
    // A point's angle from straight down, towards -y, lies within a of the
    // view's axis. The head counts while the eye stands well above it.
    const float a = std::atan(k * halfTan);
    const float headBelowEye = dz - (std::isfinite(tall) && tall > 0.0f ? tall : 0.0f);
    const float top = headBelowEye > 0.5f * dz ? headBelowEye : dz;
    const float low = std::tan(tiltR - a), high = std::tan(tiltR + a); // tilt + a stays below kTiltMargin
    const float syLeast = p.y + std::max(low * dz, low * top) - eyeY;
    const float syMost = p.y + std::min(high * dz, high * top) - eyeY;
    if (syLeast <= syMost) sy = std::max(syLeast, std::min(sy, syMost));
    else sy = 0.5f * (syLeast + syMost);
    // Across: the half width of the view at the depth along the view's axis
    // of the nearer of feet and head.
    const float depth = top * std::cos(tiltR) + (eyeY + sy - p.y) * std::sin(tiltR);
    const float reach = k * GetScreenAspect() * halfTan * depth;
    sx = reach > 0.0f ? std::max(-reach, std::min(sx, reach)) : 0.0f;
}

} // namespace

void SetCameraSubjectFinder(CameraSubjectFinder finder) { g_finder = finder; }
void SetCameraSource(CameraSource source) { g_source = source; }
CCameraController* WorldCamera(CScriptWorld* world) { return g_source ? g_source(world) : nullptr; }

void CCameraController::Reset() {
    Restart(tilt, GlobalSetting("cam_tilt"));
    Restart(viewHeight, GlobalSetting("cam_play_screen_height"));
    followName = "player";
    accel = GlobalSetting("cam_accel");
    drag = GlobalSetting("cam_drag");
    arrived = 0;
    Restart(relativeLook, relativeLook.Evaluate());
    Restart(absoluteLook, absoluteLook.Evaluate());
    Restart(fieldOfView, GlobalSetting("cam_fov"));
    Restart(shake, 0.0f);
    Restart(eye, eye.Evaluate());
    boundsMin = {0.0f, 0.0f};
    boundsMax = {100.0f, 100.0f};
    SetFollowedCharacter(nullptr);
}

void CCameraController::Update(float dt) {
    Collapse(tilt, dt);
    Collapse(viewHeight, dt);
    Collapse(relativeLook, dt);
    Collapse(absoluteLook, dt);
    Collapse(fieldOfView, dt);
    Collapse(shake, dt);
    Collapse(eye, dt);
    UpdatePosition(dt);
    MakeEyeFinite();
    UpdateLook();
    m_lastViewEye = ViewEye();
}

void CCameraController::MakeEyeFinite() {
    // Keys written straight into the track (the follow point, the chased
    // character's velocity) can carry what a character's body held.
    const Vec3 fallback = m_hasTarget ? m_target : m_lastViewEye;
    // A chase from a point that was no number keyed nothing: it starts again
    // from the follow point.
    if (eye.values.empty() && m_hasTarget) eye.AddKey(fallback, 0.0f);
    for (std::size_t i = 0; i < eye.values.size(); ++i) {
        if (!IsFinite(eye.values[i])) eye.values[i] = fallback;
        if (!IsFinite(eye.tangents[i])) eye.tangents[i] = Vec3();
    }
}

Vec3 CCameraController::ViewEye() const {
    const Vec3 trackEye = eye.Evaluate();
    Vec3 at = IsFinite(trackEye) ? trackEye : (m_hasTarget ? m_target : m_lastViewEye);
    if (m_hasTarget) {
        const Vec3 off = at - m_target;
        const float dist = std::sqrt(off.Dot(off));
        if (dist > kFarthestFromTarget) at = m_target + off * (kFarthestFromTarget / dist);
    }
    if (ground) {
        float floor = ground->GetHeight(at.x, at.y);
        const Vec3 look = absoluteLook.Evaluate();
        if (IsFinite(look)) floor = std::max(floor, ground->GetHeight(look.x, look.y));
        if (std::isfinite(floor)) at.z = std::max(at.z, floor + kGroundClearance);
    }
    return at;
}

void CCameraController::UpdatePosition(float dt) {
    farDistance = 10000.0f;
    m_hasTarget = false;
    if (positionMode == kPositionFree) return;
    const Vec3 target = ComputeFollowEye();
    CCameraSubject* character = FollowedCharacter();
    if (!character) return;
    m_hasTarget = IsFinite(target);
    m_target = target;

    if (arrived) {
        if (!eye.values.empty()) eye.values.back() = target;
        if (eye.values.size() == 1) eye.tangents[0] = VelocityOf(*character);
        return;
    }
    const Vec3 cur = eye.Evaluate();
    const Vec3 offset = target - cur;
    const float dist = std::sqrt(offset.Dot(offset));
    Vec3 p = eye.values.empty() ? Vec3() : eye.values[0];
    Vec3 v = eye.tangents.empty() ? Vec3() : eye.tangents[0];
    eye.Clear();
    if (dist < kArrivalDistance) {
        // The eye blends onto the point over two seconds, starting with its
        // old velocity.
        arrived = 1;
        eye.AddKey(p, 0.0f);
        eye.AddKey(target, kArrivalSeconds);
    } else {
        const Vec3 d = offset.Divided(dist);
        v += d * (dt * accel);
        v -= v * (dt * drag);
        p += v * dt;
        eye.AddKey(p, 0.0f);
    }
    SetFirstTangent(eye, v);
}

Vec3 CCameraController::FollowLook(const Vec3& eyeAt) {
    float fovR = 0.0f, tiltR = 0.0f;
    HeldAngles(fieldOfView, tilt, fovR, tiltR);
    const Vec3 look{0.0f, -std::sin(tiltR), -std::cos(tiltR)};
    if (CCameraSubject* character = FollowedCharacter())
        return look * ((eyeAt.z - character->WorldObject().GetZ()) / std::cos(tiltR));
    return look * eyeAt.z;
}

void CCameraController::UpdateLook() {
    const Vec3 eyeAt = ViewEye();
    Vec3 look = lookVector;
    switch (lookMode) {
    case kLookFollow: {
        const Vec3 follow = FollowLook(eyeAt);
        if (absoluteLook.values.empty()) {
            // The look point swings over to the new target.
            absoluteLook.AddKey(eyeAt + relativeLook.Evaluate(), 0.0f);
            absoluteLook.AddKey(eyeAt + follow, kLookSwingSeconds);
        } else {
            absoluteLook.values.back() = eyeAt + follow;
        }
        [[fallthrough]];
    }
    case kLookAbsolute:
        look = absoluteLook.Evaluate() - eyeAt;
        Restart(relativeLook, look);
        break;
    case kLookRelative:
        look = relativeLook.Evaluate();
        Restart(absoluteLook, eyeAt + look);
        break;
    default:
        break;
    }
    SetLookVector(look);
}

Vec3 CCameraController::ComputeFollowEye() {
    Refill(fieldOfView, "cam_fov", 45.0f);

    CCameraSubject* character = FollowedCharacter();
    if (!character || character->CharacterName() != followName) {
        CCameraSubject* found = g_finder ? g_finder(followName) : nullptr;
        SetFollowedCharacter(found);
        character = found;
    }
    Vec3 p = eye.Evaluate();
    if (character) {
        const CWorldObject& body = character->WorldObject();
        p = {body.GetX(), body.GetY(), body.GetZ()};
    }

    Refill(tilt, "cam_tilt", 23.0f);
    float fovR = 0.0f, tiltR = 0.0f;
    HeldAngles(fieldOfView, tilt, fovR, tiltR);
    const float h = viewHeight.Evaluate();

    Vec3 at;
    at.z = p.z + (0.5f * h) / std::tan(0.5f * fovR) + 1.0f;
    const float dz = at.z - p.z;
    const float nearD = std::tan(tiltR - 0.5f * fovR) * dz;
    const float midD = std::tan(tiltR) * dz - nearD;
    const float farD = std::tan(tiltR + 0.5f * fovR) * dz - nearD - midD;
    at.y = p.y + nearD + 0.5f * midD + 0.5f * farD;

    // The ground in view, kept inside the bounds. The ground is the one the
    // character stands on: the eye's height above it, not above 0 (a level
    // whose ground stands high would see a view too large for its bounds and
    // hold the eye at the level's middle).
    const float yLow = at.y - std::tan(tiltR + 0.5f * fovR) * dz;
    const float yHigh = at.y + std::tan(tiltR - 0.5f * fovR) * dz;
    const float halfAngle = std::min(0.5f * GetScreenAspect() * fovR, kMaxHalfWidthAngle * kDegreesToRadiansRoughF);
    const float halfWidth = std::tan(halfAngle) * dz / std::cos(tiltR + 0.5f * fovR);
    const float xLow = p.x - halfWidth;
    const float xHigh = p.x + halfWidth;
    float sx = 0.0f, sy = 0.0f;
    if (xLow < boundsMin.x) sx += boundsMin.x - xLow;
    if (yLow < boundsMin.y) sy += boundsMin.y - yLow;
    if (xHigh > boundsMax.x) sx += boundsMax.x - xHigh;
    if (yHigh > boundsMax.y) sy += boundsMax.y - yHigh;
    if (xHigh - xLow > boundsMax.x) sx = 0.5f * boundsMax.x - p.x;
    if (yHigh - yLow > boundsMax.y) sy = 0.5f * boundsMax.y - p.y;
    if (character) {
        const CCollisionShape* body = character->WorldObject().shape;
        KeepInView(p, body ? body->height : 0.0f, at.y, dz, tiltR, fovR, sx, sy);
    }
    return {p.x + sx, at.y + sy, at.z};
}

void CCameraController::SetLookVector(const Vec3& v) {
    lookDistance = std::sqrt(v.Dot(v));
    lookVector = lookDistance == 0.0f ? Vec3{1.0f, 0.0f, 0.0f} : v.Divided(lookDistance);
    const Vec3 reference = lookVector.Dot({0.0f, 0.0f, -1.0f}) > 0.9999f ? Vec3{0.0f, -1.0f, 0.0f} : Vec3{0.0f, 0.0f, 1.0f};
    upVector = lookVector.Cross(reference).Cross(lookVector);
    const float length = std::sqrt(upVector.Dot(upVector));
    upVector = length == 0.0f ? Vec3{1.0f, 0.0f, 0.0f} : upVector.Divided(length);
}

void CCameraController::SnapToCharacter() {
    if (positionMode != kPositionFollow && lookMode != kLookFollow) return;
    const Vec3 target = ComputeFollowEye();
    Restart(eye, target);
    CCameraSubject* character = FollowedCharacter();
    if (character) SetFirstTangent(eye, VelocityOf(*character));
    m_hasTarget = character && IsFinite(target);
    m_target = target;
    MakeEyeFinite();
    const Vec3 eyeAt = ViewEye();
    Restart(absoluteLook, eyeAt + FollowLook(eyeAt));
    const Vec3 look = absoluteLook.Evaluate() - eyeAt;
    Restart(relativeLook, look);
    SetLookVector(look);
    arrived = 1;
}

void CCameraController::Shake(float magnitude, float time) {
    Restart(shake, shake.Evaluate());
    const float ramp = std::min(0.1f * time, 0.1f);
    shake.AddKey(magnitude, ramp);
    shake.AddKey(magnitude, time - ramp);
    shake.AddKey(0.0f, time);
}

Vec2 CCameraController::ScreenToWorldRay(int x, int y, float height) const {
    CConvexVolume volume;
    BuildViewVolume(volume, MultiplyMatrix4(projectionMatrix, viewMatrix));
    // Corner bits: 1 top, 2 right, 4 far.
    const std::vector<Vec3>& c = volume.corners;
    const float u = static_cast<float>(x) / static_cast<float>(GetScreenWidth());
    const float v = static_cast<float>(y) / static_cast<float>(GetScreenHeight());
    const Vec3 nearAt = c[1] + (c[0] - c[1]) * v + (c[3] - c[1]) * u;
    const Vec3 farAt = c[5] + (c[4] - c[5]) * v + (c[7] - c[5]) * u;
    const Vec3 d = farAt - nearAt;
    if (d.z == 0.0f) return {nearAt.x, nearAt.y};
    const float t = (height - nearAt.z) / d.z;
    return {nearAt.x + t * d.x, nearAt.y + t * d.y};
}

bool CCameraController::WindowPoint(const Vec3& p, Vec2& at) const {
    return ProjectToWindow(viewProjectionMatrix, p, at);
}

bool CCameraController::ViewDrawn() const {
    // The row that gives w: zero through and through before any picture.
    const float* m = viewProjectionMatrix.m;
    return m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 0.0f;
}

bool CCameraController::ProjectToWindow(const Matrix4& viewProjection, const Vec3& p, Vec2& at) {
    const float* m = viewProjection.m;
    const float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (!(cw > 0.0f)) return false;
    const float w = static_cast<float>(GetScreenWidth()), h = static_cast<float>(GetScreenHeight());
    at = {(cx / cw + 1.0f) * 0.5f * w, h - (cy / cw + 1.0f) * 0.5f * h};
    return std::isfinite(at.x) && std::isfinite(at.y);
}

void CCameraController::DescribeView(CCamera3D& camera, const Vec3& at) const {
    camera.eye = at;
    camera.up = upVector;
    camera.targetAbsolute = 0;
    camera.target = lookVector;
    camera.fov = fieldOfView.Evaluate();
    camera.nearClip = 1.0;
    camera.farClip = farDistance;
}

Matrix4 CCameraController::NextViewProjection() const {
    CCamera3D camera;
    DescribeView(camera, ViewEye());
    return MultiplyMatrix4(camera.ProjectionMatrix(), camera.ViewMatrix());
}

void CCameraController::SetFollowName(const std::string& name) {
    if (name != followName) arrived = 0;
    followName = name;
}

bool CCameraController::SetFollowedCharacter(CCameraSubject* character) {
    if (character) return character->cameraFollowers.Add(this);
    return owner && owner->RemoveMember(this);
}

void CCameraController::Free() {
    positionMode = kPositionFree;
    lookMode = kLookAbsolute;
    arrived = 0;
}

void CCameraController::HoldAt(const Vec3& eyeAt, const Vec3& look) {
    absoluteLook.Clear();
    absoluteLook.AddKey(look, 0.0f);
    eye.Clear();
    eye.AddKey(eyeAt, 0.0f);
}

void CCameraController::StartOn(const std::string& name) {
    Reset();
    positionMode = kPositionFollow;
    lookMode = kLookFollow;
    absoluteLook.Clear();
    SetFollowName(name);
    SnapToCharacter();
}

void CCameraController::Follow(CCameraSubject& character, const std::string& name) {
    positionMode = kPositionFollow;
    arrived = 0;
    lookMode = kLookFollow;
    absoluteLook.Clear();
    SetFollowName(name);
    // Bound to this very character: another of the same name must not take
    // the camera.
    SetFollowedCharacter(&character);
}

void CCameraController::SetBounds(const Vec2& min, const Vec2& max) {
    boundsMin = min;
    boundsMax = max;
}

CCameraSubject* CCameraController::FollowedCharacter() const {
    const auto* list = dynamic_cast<const CCameraFollowerList*>(owner);
    return list ? &list->subject : nullptr;
}

Vec3 CCameraController::VelocityOf(CCameraSubject& character) {
    const CRigidBody* body = character.WorldObject().Body();
    return body ? Vec3{body->velocity.x, body->velocity.y, body->verticalVelocity} : Vec3();
}

namespace {

bool WriteVec3(std::ostream& out, const Vec3& v) {
    return bin::WriteF32(out, v.x) && bin::WriteF32(out, v.y) && bin::WriteF32(out, v.z);
}
bool ReadVec3(std::istream& in, Vec3& v) {
    return bin::ReadF32(in, v.x) && bin::ReadF32(in, v.y) && bin::ReadF32(in, v.z);
}
bool WriteVec2(std::ostream& out, const Vec2& v) { return bin::WriteF32(out, v.x) && bin::WriteF32(out, v.y); }
bool ReadVec2(std::istream& in, Vec2& v) { return bin::ReadF32(in, v.x) && bin::ReadF32(in, v.y); }
bool WriteMatrix(std::ostream& out, const Matrix4& m) {
    for (float f : m.m)
        if (!bin::WriteF32(out, f)) return false;
    return true;
}
bool ReadMatrix(std::istream& in, Matrix4& m) {
    for (float& f : m.m)
        if (!bin::ReadF32(in, f)) return false;
    return true;
}

} // namespace

bool CCameraController::Save(std::ostream& out) {
    bool ok = bin::WriteI32(out, positionMode) && bin::WriteI32(out, lookMode) && bin::WriteString(out, followName);
    ok = tilt.Save(out) && ok;
    ok = viewHeight.Save(out) && ok;
    ok = bin::WriteF32(out, accel) && bin::WriteF32(out, drag) && bin::WriteU8(out, arrived) && ok;
    ok = relativeLook.Save(out) && ok;
    ok = absoluteLook.Save(out) && ok;
    ok = fieldOfView.Save(out) && ok;
    ok = shake.Save(out) && ok;
    ok = bin::WriteF32(out, farDistance) && ok;
    ok = eye.Save(out) && ok;
    ok = WriteVec3(out, lookVector) && WriteVec3(out, upVector) && bin::WriteF32(out, lookDistance) && ok;
    ok = WriteVec2(out, boundsMin) && WriteVec2(out, boundsMax) && ok;
    ok = WriteMatrix(out, projectionMatrix) && WriteMatrix(out, viewMatrix) && WriteMatrix(out, viewProjectionMatrix) && ok;
    return ok && !out.fail();
}

bool CCameraController::Load(std::istream& in) {
    SetFollowedCharacter(nullptr);
    if (!bin::ReadI32(in, positionMode) || !bin::ReadI32(in, lookMode)) return false;
    followName.clear();
    if (!bin::ReadString(in, followName, kMaxFollowName)) return false;
    return tilt.Load(in) && viewHeight.Load(in) && bin::ReadF32(in, accel) && bin::ReadF32(in, drag) &&
           bin::ReadU8(in, arrived) && relativeLook.Load(in) && absoluteLook.Load(in) && fieldOfView.Load(in) &&
           shake.Load(in) && bin::ReadF32(in, farDistance) && eye.Load(in) && ReadVec3(in, lookVector) &&
           ReadVec3(in, upVector) && bin::ReadF32(in, lookDistance) && ReadVec2(in, boundsMin) &&
           ReadVec2(in, boundsMax) && ReadMatrix(in, projectionMatrix) && ReadMatrix(in, viewMatrix) &&
           ReadMatrix(in, viewProjectionMatrix);
}
