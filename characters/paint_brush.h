// The paint brush: the hand that holds a character's brush. Every character
// owns one. It keeps a stack of hand poses (the idle pose at the bottom, the
// painting pose pushed on top while the paint button is held) whose
// transition and hold animations drive the grasper model, applies queued pose
// changes one blend at a time, records the stroke the player paints on the
// ground, spends and refills the paint, leaves ink splats, a paint swirl and
// steam along the brush's path, and, when a stroke ends, hands it to the
// shape recogniser with the character's spell map. It also plays the looping
// brush sound, shaped by the grasper's speed and roll and faded around
// dialogues.
//
// Only the player's brush is updated: by the character's hand controls and
// once more by the world frame. The brush needs nothing of its character
// beyond the inputs those set each frame (target, hover settings, paint
// values, reach), so it stands on its own here for the character to embed.
//
// The shape recogniser lives in controllers/, above this folder: it plugs in
// through SetShapeRecogniser from a static registrar there.
//
// Ownership: the brush owns every pose on its stack and in its queue (a
// command owns its pose until applied or dropped), its stroke (which the
// world's stroke list only links), its grasper model and its sound voice and
// source. Splats, swirls and particles it makes belong to the terrain and the
// particle system. Window thread only.
#pragma once

#include "audio/sound_resource.h"
#include "characters/grasper_model.h"
#include "render/key_track.h"
#include "world/stroke.h"

#include <cstdint>
#include <deque>
#include <istream>
#include <map>
#include <ostream>
#include <string>

class CKestWorld;
class CPaintBrush;
class CPushable;

// Shape name → script text run when a stroke matches that shape.
using SpellMap = std::map<std::string, std::string>;

// Scores the stroke and runs the matching spell; answers the winning score,
// -1 when no spell ran or the spell failed.
using ShapeRecogniser = float (*)(CShape& stroke, CKestWorld& world, const SpellMap& spells);
// Installs the recogniser (controllers/ does, before main); null uninstalls.
// Answers the one installed before.
ShapeRecogniser SetShapeRecogniser(ShapeRecogniser recogniser);

// A hand pose: its name, the animation blended in while it becomes the pose
// shown, and the one held while it is shown.
class CHandPose {
public:
    CHandPose(const std::string& poseName, const std::string& transitionAnimation, const std::string& holdAnimation)
        : name(poseName), transition(transitionAnimation), hold(holdAnimation) {}
    virtual ~CHandPose() = default;
    CHandPose(const CHandPose&) = delete;
    CHandPose& operator=(const CHandPose&) = delete;

    // Before the pose is shown; false refuses it.
    virtual bool Begin(CKestWorld& world);
    // Before another pose replaces or covers this one; false refuses.
    virtual bool Leave(CKestWorld& world);
    // Every brush update while the pose is the one shown or blended in.
    virtual void Update(float dt, CKestWorld& world) = 0;

    std::string name;
    std::string transition;
    std::string hold;
    CPaintBrush* owner = nullptr; // set when the brush starts the pose
};

// The resting hand: hovering above the ground (or a pushable object) at the
// hover height, its idle animation posed by the reach.
class CIdlePose : public CHandPose {
public:
    CIdlePose() : CHandPose("idle", "idle", "idle") {}
    void Update(float dt, CKestWorld& world) override;
};

// The painting hand: on the ground, extending the stroke and leaving paint.
class CPaintingPose : public CHandPose {
public:
    // The most splats one update lays along its segment.
    static constexpr int kMaxSegmentSplats = 64;

    CPaintingPose() : CHandPose("painting", "make_fist", "fist") {}
    // Empties the stroke, colours it and links it into the world's strokes.
    bool Begin(CKestWorld& world) override;
    // Hands the stroke to the shape recogniser, then empties it.
    bool Leave(CKestWorld& world) override;
    void Update(float dt, CKestWorld& world) override;
};

struct HandCommand {
    enum Op : std::int32_t { Replace = 0, Push = 1, Pop = 2 };
    HandCommand(Op operation, CHandPose* newPose, float blendRate) : op(operation), pose(newPose), rate(blendRate) {}

    Op op;
    CHandPose* pose; // owned until applied or dropped; null for Pop
    float rate;      // blend progress per second
};

// What FindDownwardHit answers.
struct DownwardHit {
    float distance;
    CPushable* object; // null when nothing was hit
};

class CPaintBrush : public THandleList<THandleListMember> {
public:
    CPaintBrush();
    ~CPaintBrush() override;
    CPaintBrush(const CPaintBrush&) = delete;
    CPaintBrush& operator=(const CPaintBrush&) = delete;

    // The pose blend, the pose shown, the paint refill, the brush sound, then
    // the grasper's movement.
    void Update(float dt, CKestWorld& world);
    // Queues a pose change; the brush owns its pose from now on.
    void Queue(HandCommand::Op op, CHandPose* pose, float rate) { commands.emplace_back(op, pose, rate); }
    // Deletes every queued pose (front first), then every stacked one.
    void ClearPoses();
    // The target's x and y; the grasper moves to it at the target's height.
    void SetTarget(float x, float y);
    void SetSpellEvent(const std::string& shape, const std::string& script) { spells[shape] = script; }
    // The pose shown or being blended in.
    const std::string& CurrentPoseName() const;
    // The brush record: the paint level. False on a failed or short stream
    // (the level then unchanged).
    bool Save(std::ostream& out) const;
    bool Load(std::istream& in);

    // The height the idle hand hovers over: the ground, or a little above a
    // pushable object's top under the target.
    float HoverHeight(CKestWorld& world);
    // Moves the target's height towards height by at most step.
    void ApproachHeight(float step, float height);
    // The nearest pushable the segment from start along direction meets.
    static DownwardHit FindDownwardHit(const Vec3& start, const Vec3& direction, CKestWorld& world);
    // Fades the sound to target over seconds from where the fade stands.
    void FadeTo(float target, float seconds);

    // Hundredths of a decibel for a level 0..1: 100 × the whole decibels,
    // -10000 to 0. Hertz for the sound's rate at a roll in degrees.
    static std::int32_t BrushVolume(float level);
    static std::uint32_t BrushFrequency(std::uint32_t sampleRate, float roll);

    CHandPose* TopPose() const { return poses.back(); }
    const std::deque<CHandPose*>& Poses() const { return poses; }
    const std::deque<HandCommand>& Commands() const { return commands; }

    float heightApproachSpeed = 25.0f;
    float hoverHeight = 6.0f;
    std::string punchScript; // kept, never run
    float paintRate = 0.5f;
    float blendProgress = 0.0f; // of the front command's blend, 0 when none runs
    CShape stroke;
    SpellMap spells;
    CGrasperModel grasper;
    CSoundVoice voice;
    CSoundSource source;
    std::uint32_t sampleRate = 0;
    float smoothedSpeed = 0.0f;
    CFloatKeyCurve fade;

private:
    std::deque<CHandPose*> poses; // the last is the top
    std::deque<HandCommand> commands;

    // The pose the command shows: its own, or for a Pop the one beneath the top.
    CHandPose* IncomingPose(const HandCommand& command) const;
    void SetPoseWeights(float p, CHandPose* old, CHandPose* incoming);
    void DropFront();
    void UpdateSound(float dt, CKestWorld& world);
    void LoadSound(CKestWorld& world);
};
