// The game camera of a world: frame by frame it decides where the eye is and
// where it looks, and at draw time it loads the projection and view, keeps
// copies of the three matrices (for picking with ScreenToWorldRay and for the
// world's culling) and puts the sound listener at the eye.
//
// Nearly every quantity is a timed key track (render/key_track.h): tilt, view
// height, field of view and shake are float curves; the eye, the relative
// look vector and the absolute look point are Vec3 tracks. Scripts put keys
// on them (the camera_* commands, camera/camera_commands.cpp); a track that
// has run past its last key collapses to that key and holds it. The position
// mode (follow or free) and the look mode (follow, relative or absolute)
// decide which tracks drive the view. World x and y span the ground, z is up;
// track angles are degrees.
//
// Following: a camera follows a character by name ("player" after Reset).
// The characters live above this folder, so what a camera follows is a
// CCameraSubject, which the world's characters are; each subject owns the
// list of the cameras following it and releases them when it goes. The
// world installs the lookup of a name in the action world
// (SetCameraSubjectFinder) and the camera of the world a command's call acts
// on (SetCameraSource); without them a camera follows nobody and the
// commands find no action world.
//
// The view is held in the world: it is drawn from the eye track's point
// (ViewEye), but while following someone never farther than
// kFarthestFromTarget from the follow point, and, on a camera given its
// world's ground, never less than kGroundClearance above the ground under
// it and under the point it looks at (a character in a pit, or a scripted
// key under a hill, never puts the view under the ground, where nothing
// shows). The track itself keeps what the chase and the scripts gave it,
// but every update makes its keys finite.
//
// Ownership: the world embeds its camera and gives it its terrain (not
// owned); the audio manager is the application's. A camera is in at most one follower list. Window thread
// only; ApplyView needs the GL context current.
#pragma once

#include "core/handle_list.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "render/key_track.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

class CCamera3D;
class CCameraController;
class CCameraSubject;
class CScriptWorld;
class CTerrain;
class CWorldObject;
class DirectSoundManager;

// The cameras following one subject; it knows its subject so that a camera
// reaches what it follows through the list holding it.
class CCameraFollowerList : public THandleList<CCameraController> {
public:
    explicit CCameraFollowerList(CCameraSubject& owner) : subject(owner) {}
    CCameraSubject& subject;
};

// What a camera can follow: a named figure with a physical body. Its
// follower list lets go of every camera when the subject is destroyed.
class CCameraSubject {
public:
    CCameraSubject() : cameraFollowers(*this) {}
    virtual ~CCameraSubject() = default;
    CCameraSubject(const CCameraSubject&) = delete;
    CCameraSubject& operator=(const CCameraSubject&) = delete;

    virtual const std::string& CharacterName() const = 0;
    // The body whose shape gives the followed point (its centre and base
    // height) and whose rigid body gives the velocity.
    virtual CWorldObject& WorldObject() = 0;

    CCameraFollowerList cameraFollowers;
};

class CCameraController : public THandleListMember {
public:
    static constexpr std::int32_t kPositionFollow = 0;
    static constexpr std::int32_t kPositionFree = 1;
    static constexpr std::int32_t kLookFollow = 1;
    static constexpr std::int32_t kLookRelative = 2;
    static constexpr std::int32_t kLookAbsolute = 3;
    // The follow eye counts as arrived within this distance of its point,
    // and then blends onto it over kArrivalSeconds.
    static constexpr float kArrivalDistance = 10.0f;
    static constexpr float kArrivalSeconds = 2.0f;
    // The longest followed name a record may hold.
    static constexpr std::size_t kMaxFollowName = 255;
    // The eye's least height above the ground (the near plane lies 1 ahead
    // of it), and its greatest distance from the follow point.
    static constexpr float kGroundClearance = 2.0f;
    static constexpr float kFarthestFromTarget = 40.0f;
    // How far from the window's centre the bounds may put a followed
    // character, as a share of the half window (its height and its width):
    // the character stays inside the middle three fifths of the window.
    static constexpr float kMiddleOfWindow = 0.55f;

    CCameraController() = default;
    // A world's camera: the listener it moves and the ground its view stays
    // above (neither owned).
    CCameraController(DirectSoundManager* listener, const CTerrain* groundBelow)
        : audioManager(listener), ground(groundBelow) {}
    // Leaves the follower list it is in (the base does).
    ~CCameraController() override = default;
    CCameraController(const CCameraController&) = delete;
    CCameraController& operator=(const CCameraController&) = delete;

    // Back to the global settings cam_tilt, cam_play_screen_height,
    // cam_accel, cam_drag and cam_fov (a missing one reads 0): every track
    // holds one key at time 0 (the look tracks and the eye their present
    // values, shake 0), the followed name is "player", the bounds are (0, 0)
    // to (100, 100), and the camera follows nobody until its next follow
    // computation. The modes stay.
    void Reset();
    // Collapses the tracks that ran past their last key (a track whose last
    // key is at time 0 does not advance), then moves the eye (follow mode:
    // the chase with accel and drag, then the arrival) and the look.
    void Update(float dt);
    // Loads the projection and view for drawing through a CCamera3D (the x
    // axis mirrored), with the eye shaken, stores the three matrices and
    // sets the listener. Without a window only the listener is set.
    void ApplyView();
    // The eye and look at once at their follow values; only in follow
    // position or follow look mode. Sets arrived.
    void SnapToCharacter();
    // Keys on the shake curve: its present value now, magnitude after a
    // tenth of time (at most 0.1 s), magnitude again that long before time,
    // and 0 at time seconds. The curve's cubic blend between the two
    // magnitude keys swings above magnitude rather than holding flat.
    void Shake(float magnitude, float time);
    // Where the ray through the window pixel (x, y) (top left (0, 0)) meets
    // the ground plane z = height (0 unless given: the player's steering
    // gives the ground's height under the player), by the matrices of the
    // last ApplyView. A ray parallel to the ground answers the pixel's point
    // on the near plane.
    Vec2 ScreenToWorldRay(int x, int y, float height = 0.0f) const;
    // The other way: the window pixel where the world point shows, from the
    // top left, by the matrices of the last ApplyView (the picture last
    // drawn). False when the point lies behind the eye or in its plane. A
    // point that shows may still lie outside the window.
    bool WindowPoint(const Vec3& point, Vec2& at) const;
    // Whether the matrices hold a picture: one ApplyView drew through a
    // window (or a save brought its matrices back). Until then the
    // view-projection is all zero and WindowPoint shows nothing.
    bool ViewDrawn() const;
    // The projection × view the next frame is drawn with, the camera as it
    // stands now (ApplyView's, without the shake), worked out without GL.
    // Between an update and the next draw the last view is a step behind:
    // what a report between frames tells, and where a click fed then lands,
    // go by this one.
    Matrix4 NextViewProjection() const;
    // Where the world point shows in the window by a projection × view,
    // from the top left; false behind the eye or in its plane.
    static bool ProjectToWindow(const Matrix4& viewProjection, const Vec3& point, Vec2& at);
    // A different name clears arrived; the character is looked up at the
    // next follow computation.
    void SetFollowName(const std::string& name);
    // Stops following anyone and looks where it is held (HoldAt), starting
    // its move afresh: the level editor's view.
    void Free();
    // The free camera stands at eyeAt and looks at look from now on.
    void HoldAt(const Vec3& eyeAt, const Vec3& look);
    // Starts afresh (Reset), follows (place and look) the character of that
    // name and stands at it at once (SnapToCharacter).
    void StartOn(const std::string& name);
    // Follows (place and look) this very character, under its name, and
    // moves there.
    void Follow(CCameraSubject& character, const std::string& name);
    // The rectangle the follow view keeps its character inside.
    void SetBounds(const Vec2& min, const Vec2& max);
    // Joins the character's follower list (leaving any other), false when
    // already in it; null leaves the list, false when following nobody.
    bool SetFollowedCharacter(CCameraSubject* character);
    // The subject whose follower list holds this camera, or null.
    CCameraSubject* FollowedCharacter() const;
    // The follow point of the eye: above the followed character (found by
    // name in the action world when needed), on its +y side, with the
    // visible ground kept inside the bounds as far as the character stays
    // in the middle of the window (kMiddleOfWindow). Tilt or field of view at or
    // below 0 are replaced by cam_tilt / cam_fov (else 23 and 45 degrees).
    Vec3 ComputeFollowEye();
    // Where the view is drawn from: the eye track's point held in the
    // world (see the top of this file). The look starts there, the listener
    // stands there.
    Vec3 ViewEye() const;
    // Stores |v| as the look distance, the unit direction as the look
    // vector ((1, 0, 0) for a zero v) and an up vector square to it.
    void SetLookVector(const Vec3& v);

    // The camera record of the saved game. Load refuses (false) a name
    // longer than kMaxFollowName or cut short, and a track record its
    // reader refuses; fields read before stay changed. After Load the camera
    // follows nobody until the name finds the character again.
    bool Save(std::ostream& out);
    bool Load(std::istream& in);

    std::int32_t positionMode = kPositionFree;
    std::int32_t lookMode = kLookFollow;
    std::string followName;
    CFloatKeyCurve tilt;       // degrees from straight down towards -y
    CFloatKeyCurve viewHeight; // the height of the ground band kept in view
    float accel = 200.0f;      // of the follow chase, units a second squared
    float drag = 6.0f;         // velocity damping a second
    std::uint8_t arrived = 0;
    CVec3Track relativeLook; // a vector from the eye
    CVec3Track absoluteLook; // a point in the world
    CFloatKeyCurve fieldOfView; // vertical, degrees
    CFloatKeyCurve shake;       // amplitude in world units
    float farDistance = 10000.0f;
    CVec3Track eye;      // in follow mode its first tangent is the velocity
    Vec3 lookVector;     // unit, as SetLookVector left it
    Vec3 upVector;       // unit, square to the look vector
    float lookDistance = 20.0f;
    Vec2 boundsMin;
    Vec2 boundsMax;
    Matrix4 projectionMatrix;
    Matrix4 viewMatrix;
    Matrix4 viewProjectionMatrix; // projection × view
    DirectSoundManager* audioManager = nullptr; // not owned
    const CTerrain* ground = nullptr;           // not owned: the world's terrain

private:
    // The view as ApplyView loads it, from the eye given.
    void DescribeView(CCamera3D& camera, const Vec3& at) const;
    void UpdatePosition(float dt);
    // Keys of the eye track that are not finite become the follow point (or
    // the last view eye), tangents 0.
    void MakeEyeFinite();
    void UpdateLook();
    // The character's rigid-body velocity (ground and vertical), 0 without
    // a shape or body.
    static Vec3 VelocityOf(CCameraSubject& character);
    // The look vector of follow look mode: along the tilt, ending on the
    // followed character's ground level (or scaled by the eye's height).
    Vec3 FollowLook(const Vec3& eyeAt);

    // The follow point of the last UpdatePosition, while following someone.
    bool m_hasTarget = false;
    Vec3 m_target;
    // The view eye of the last update.
    Vec3 m_lastViewEye;
};

// The lookup the follow computation uses: the first living character of the
// name in the action world, or null. Null uninstalls.
using CameraSubjectFinder = CCameraSubject* (*)(const std::string& name);
void SetCameraSubjectFinder(CameraSubjectFinder finder);

// Where the camera_* commands find their camera: the world installs a source
// answering the camera of the world a call acts on (ScriptCallContext::world),
// or null without a world.
using CameraSource = CCameraController* (*)(CScriptWorld* world);
void SetCameraSource(CameraSource source);
// That world's camera; null without a source or a world.
CCameraController* WorldCamera(CScriptWorld* world);
