// The behaviours on a character's control stack: the controller base, the
// registry of controller kinds by name, the control command that names a
// controller to push (and its place in the character record), and the
// steering record the controllers share with their character.
//
// Characters create controllers, so the base, the registry and the command
// live here, below the kinds; controllers/ (and the characters' own "do
// nothing" kind) register their kinds with a static registrar, which enters
// one static factory of the kind under its name:
//
//   static const TControllerRegistrar<CJumper> s_jumper("jumper");
//
// Nothing changes a control stack directly: whoever wants a change queues a
// CControlCommand on the character, which applies its queue at the start of
// its next update (characters/character_update.cpp) and runs only the top
// controller. A controller ends itself with CCharacter::QueuePopControl, so
// the Update that queued the pop finishes normally.
//
// A controller's parameters come as a short QEL text of statements
// "*key = value;". A kind binds its keys to its fields in a script instance,
// registers the this_* commands into it and runs the text with
// RunParameterText. A failing statement is reported by the script engine and
// ends the run, which still counts as a success: the fields set before it
// keep their values, the rest their defaults.
//
// Scripts that run for one character (a controller's parameter text, an
// action script, the character's damage, interaction and death scripts) reach
// it through the this_* commands, which are not in the program-wide registry:
// RegisterThisCommands binds them into the running script's instance and
// makes the controller's owner g_ThisCharacter (characters/this_commands.cpp).
// The binding stays with the instance and holds g_ThisCharacter for the length
// of each of its runs, giving the previous character back when the run ends,
// so a script started from inside another character's run leaves the outer
// run acting on its own character.
//
// The targeting helpers of the behaviour controllers (the nearest living
// member of a faction, the point where a moving character can be met) live
// with the base (characters/targeting.cpp); the steering operations with the
// steering record (characters/steering.cpp).
//
// Ownership: a character owns the controllers on its stack and its queued
// commands (values); the registry points at the kinds' static factories,
// made before the program entry and never destroyed. Window thread only.
#pragma once

#include "core/vector.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

class CCharacter;
class CScriptInstance;
class KeyboardState;
struct MouseState;

class CController {
public:
    explicit CController(CCharacter* ownerCharacter) : owner(ownerCharacter) {}
    virtual ~CController() = default;
    CController(const CController&) = delete;
    CController& operator=(const CController&) = delete;

    // One frame of behaviour while the controller is the top of its owner's
    // stack and the owner is active. The base does nothing.
    virtual void Update(float dt);
    // Applies the parameter text; source names where it came from ("inline",
    // "local" or the script file's name). The base accepts anything. Its
    // result is not checked: a controller whose text failed still runs.
    virtual bool ParseParameters(const std::string& text, const std::string& source);
    // The controller's running state inside the character record, after its
    // control command; the base writes and reads nothing. LoadState runs
    // once the controller has been made and parsed again.
    virtual bool SaveState(std::ostream& out) const;
    virtual bool LoadState(std::istream& in);
    // Makes the owner g_ThisCharacter and binds the fourteen this_* commands
    // into the instance (this_x, this_y, this_z, this_c_name,
    // this_get_attribute, this_set_attribute, this_control_jump,
    // this_control_push, this_control_pop, this_override_color,
    // this_item_make, this_sees_char, this_damage, this_kill); each later run
    // of the instance binds them again and gives the previous g_ThisCharacter
    // back when it ends. A kind adding commands of its own calls this first.
    virtual void RegisterThisCommands(CScriptInstance& instance);

    // Runs the parameter text through the instance, with the keys and
    // commands bound into it; answers the run's result (true even when a
    // statement failed and was reported).
    static bool RunParameterText(CScriptInstance& instance, const std::string& text);

    // The nearest character of the owner's world whose factions include
    // every bit of mask, other than excluded, whose health minus hurt total
    // is above 0; the later of equally near ones. Null for a mask of 0 or
    // an owner in no world.
    CCharacter* FindNearestFactionTarget(std::uint32_t mask, const CCharacter* excluded) const;
    // Where a shot leaving from at the speed meets the target if it keeps its
    // velocity; the shot is taken to be at least 0.1 faster than the target.
    static Vec2 PredictIntercept(const CCharacter& target, const Vec2& from, float speed);

    CCharacter* const owner;
    std::string name;       // the registry name it was made under
    std::string parameters; // the parameter text (the script file's name when flag is set)
    std::uint8_t flag = 0;  // 1: the parameters name a script file ("" the local control text)
};

// Whether the character holds its ranged attacks: a figure other than the
// player whose middle the player does not see (CKestWorld::OutOfView, a
// margin inside the window's edge) fires nothing, so no shot comes from
// beyond the window. In a world that has drawn no frame nobody holds.
bool HoldsFire(const CCharacter& character);

// The character the this_* commands act on, or null: set by every binding
// and every run of a bound instance, given back when the run ends, and
// cleared when the character it points at is destroyed.
extern CCharacter* g_ThisCharacter;

// Makes the controllers of one kind; each kind has one, a static object.
class CControllerFactory {
public:
    constexpr CControllerFactory() = default;
    virtual ~CControllerFactory() = default;
    // A new controller driving owner, or null.
    virtual CController* Create(CCharacter* owner) const = 0;
};

// Controller name (compared byte by byte, case sensitive) → its kind's
// factory. The map is made on first use, so registrars may run in any
// order before the program entry.
class ControllerRegistry {
public:
    using Map = std::map<std::string, const CControllerFactory*>;
    // A name entered twice keeps the later factory.
    static void Register(const std::string& name, const CControllerFactory* factory);
    // The factory of the name, or null.
    static const CControllerFactory* Find(const std::string& name);
    static const Map& Entries() { return Get(); }

private:
    static Map& Get();
};

template <typename T>
class TControllerFactory : public CControllerFactory {
public:
    constexpr TControllerFactory() = default;
    CController* Create(CCharacter* owner) const override { return new T(owner); }
};

// Enters T's factory under the name; constructed as a static object.
template <typename T>
struct TControllerRegistrar {
    explicit TControllerRegistrar(const char* name) { ControllerRegistry::Register(name, &factory); }
    static constinit inline const TControllerFactory<T> factory{};
};

// A queued change of the control stack. Commands are values: the queue owns
// its copies.
class CControlCommand {
public:
    enum Op : std::int32_t { Jump = 0, Push = 1, Pop = 2 };

    CControlCommand() = default;
    CControlCommand(std::int32_t operation, const std::string& controller, const std::string& text,
                    std::uint8_t fromFile)
        : op(operation), name(controller), parameters(text), flag(fromFile) {}

    // The saved form inside character records and clones: with the flag
    // clear one zero byte, then the name and the parameter text, each
    // NUL-terminated; the op is not written. False when the stream fails.
    bool Write(std::ostream& out) const;
    // The first byte tells the flag: 0 means clear, anything else is the
    // first character of the name of a set flag. The strings are read
    // within what the stream holds and kLongestText; a short or failed
    // record answers false and leaves the command as it was.
    bool Read(std::istream& in);

    static constexpr std::size_t kLongestText = 65535;

    std::int32_t op = Push;
    std::string name;
    std::string parameters;
    std::uint8_t flag = 0;
};

// The steering record of a character: what the player's input or a
// controller wants, turned into motion by Drive. It keeps its values between
// frames and between controllers.
struct SteeringState {
    enum Mode : std::int32_t { kMoveDirection = 0, kWalkToPoint = 1 };
    enum LookMode : std::int32_t { kLookAtPoint = 0, kNoTurn = 1 };

    // Fills the record from the player's keys and pointer, and writes the
    // character's pointer point (its aim point): WASD or the arrows move on
    // the ground plane, a right click walks to the ground point under the
    // pointer, and the character looks at that point. While the character is
    // held the keys are ignored.
    void ReadPlayerInput(CCharacter& character, const KeyboardState& keyboard, const MouseState& mouse);
    // Pushes the character along the wanted move (through ScaleMoveBySpeed)
    // and turns it towards the look point with its "rot_speed" stat.
    void Drive(CCharacter& character);

    std::int32_t mode = kMoveDirection;
    std::int32_t lookMode = kNoTurn;
    Vec2 move;      // mode 0: the direction; mode 1: the target point
    Vec2 lookPoint; // a world point
    float speedFactor = 1.0f;
    float turnFactor = 1.0f;
};

// Steering's geometry, shared by the controllers (headings are
// Vec2::Heading, unit vectors NormalizedOrUp): a heading difference wrapped
// into −kPiRoughF … kPiRoughF by steps of kTwoPiRoughF, and whether both
// components lie strictly inside ±0.00001.
float WrapTurn(float delta);
bool NearZero(const Vec2& v);
