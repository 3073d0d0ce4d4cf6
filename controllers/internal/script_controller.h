// The "script" controller: a character's behaviour written as sequences of
// operations (walk here, turn there, play an animation, wait, jump to another
// sequence) that run one after the other, each holding the sequence until its
// motion is done. The controller is a sequence runner at once: its parameter
// text is the sequence description, its update steps the sequences and then
// walks, turns and counts down the animations the operations asked for.
//
// The motion lives in ScriptMotionState, the runner's wait record, so it is
// reset before every operation (the target back at the character, facing its
// walking direction) and saved with the runner's state. The five motion
// commands (move, move_to, rotate, rotate_to, animate) are bound into every
// operation's table and act on the current script controller: the one whose
// commands were bound last, held with TScopedCurrentObject around each of its
// own runs so that a nested run gives the outer controller back.
//
// Ownership: the character owns the controller; the controller owns its
// motion state. The motion state points at the owner. Animations a pending
// timer started stay on the model when the controller goes. Window thread
// only.
#pragma once

#include "characters/controller.h"
#include "core/vector.h"
#include "script/sequence.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CScriptController;

struct ScriptMotionState : CSequenceWaitState {
    enum TurnMode : std::int32_t { kTurnToHeading = 0, kTurnBy = 1, kFaceWalk = 2 };
    struct AnimationTimer {
        std::int32_t index;
        float timeLeft; // seconds
        bool operator==(const AnimationTimer&) const = default;
    };
    // The most timers a saved state may carry.
    static constexpr std::uint32_t kMostTimers = 1024;

    explicit ScriptMotionState(CCharacter* character) : owner(character) {}

    // After the wait: target x, y, speed, turn value, last heading, turn
    // speed (floats), turn mode, timer count (32-bit) and each timer's index
    // and time left, little-endian.
    bool Save(std::ostream& out) const override;
    // Reads what Save wrote; a short record, a count beyond kMostTimers or
    // the bytes left, a turn mode the game never writes or a value that is
    // not a number fails and leaves the state as it was.
    bool Load(std::istream& in) override;
    // Before every operation: no wait, the target at the owner, speeds 1,
    // facing the walking direction, no timers; the turn value and the last
    // heading stay.
    void Reset() override;

    Vec2 target;
    float speed = 1.0f;
    float turnValue = 0.0f;   // radians: the goal (mode 0) or what is left to turn (mode 1)
    float lastHeading = 0.0f; // the owner's rotation in the previous frame (mode 1)
    float turnSpeed = 1.0f;
    std::int32_t turnMode = kFaceWalk;
    std::vector<AnimationTimer> timers;
    CCharacter* owner;
};

class CScriptController : public CController, public CSequenceRunner {
public:
    explicit CScriptController(CCharacter* owner);
    ~CScriptController() override;

    // Steps the sequences, then walks towards the target (full speed farther
    // than 3.0, slowing to nothing at it), turns by the turn mode and counts
    // the animation timers down, taking run-out animations off the model.
    void Update(float dt) override;
    // Loads the sequences of the text (the motion state reset first); the
    // source names the text in error boxes.
    bool ParseParameters(const std::string& text, const std::string& source) override;
    // The runner's record (stack, motion state, lvars), for both bases.
    bool SaveState(std::ostream& out) const override;
    bool LoadState(std::istream& in) override;
    // The this_* commands, the sequence commands and the five motion
    // commands, with this controller current.
    void RegisterThisCommands(CScriptInstance& instance) override;
    void BindCommands(CommandTable& table) override;
    // The runner's own answer unless it is 0; then -1 while walking (farther
    // than 0.15 squared from the target), turning or animating, else 1.
    int CanStep() const override;

    ScriptMotionState& Motion() { return m_motion; }
    const ScriptMotionState& Motion() const { return m_motion; }

private:
    void Walk(Vec2& offset);
    void Turn(const Vec2& offset);
    void CountAnimations(float dt);

    ScriptMotionState m_motion;
};

// The controller the motion commands act on, or null.
CScriptController*& CurrentScriptController();
// Registers move, move_to, rotate, rotate_to and animate in the table
// (controllers/script_motion_commands.cpp).
void RegisterMotionCommands(CommandTable& table);
