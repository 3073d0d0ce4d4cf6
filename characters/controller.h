// The behaviours on a character's control stack: the controller base, the
// registry of controller kinds by name, the control command that names a
// controller to push (and its place in the character record), and the
// steering record the controllers share with their character.
//
// Characters create controllers, so the registry lives here; controllers/
// (and the characters' own "do nothing" kind) register their kinds with a
// static registrar:
//
//   static const TControllerRegistrar<CJumper> s_jumper("jumper");
//
// Scripts that run for one character (a controller's parameter text, an
// action script, the character's damage, interaction and death scripts) reach
// it through the this_* commands, which are not in the program-wide registry:
// RegisterThisCommands binds them into the running script's instance and
// makes the controller's owner ThisCharacter (characters/this_commands.cpp).
// The binding stays with the instance and holds ThisCharacter for the length
// of each of its runs, giving the previous character back when the run ends,
// so a script started from inside another character's run leaves the outer
// run acting on its own character.
//
// The targeting helpers of the behaviour controllers (the nearest living
// member of a faction, the point where a moving character can be met) live
// with the base (characters/targeting.cpp).
//
// Ownership: a character owns the controllers on its stack; the registry
// owns its factories, made before the program entry and never destroyed.
// Window thread only.
#pragma once

#include "core/vector.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

class CCharacter;
class CScriptInstance;

class CController {
public:
    explicit CController(CCharacter* ownerCharacter) : owner(ownerCharacter) {}
    virtual ~CController() = default;
    CController(const CController&) = delete;
    CController& operator=(const CController&) = delete;

    virtual void Update(float dt);
    // Reads the parameter text; source names it in error boxes ("inline",
    // "local" or the script file's name). The base accepts anything.
    virtual bool ParseParameters(const std::string& text, const std::string& source);
    // The controller's own record inside the character record; the base
    // writes and reads nothing.
    virtual bool Save(std::ostream& out) const;
    virtual bool Load(std::istream& in);
    // Makes the owner ThisCharacter and binds the fourteen this_* commands
    // into the instance (this_x, this_y, this_z, this_c_name,
    // this_get_attribute, this_set_attribute, this_control_jump,
    // this_control_push, this_control_pop, this_override_color,
    // this_item_make, this_sees_char, this_damage, this_kill); each later run
    // of the instance binds them again and gives the previous ThisCharacter
    // back when it ends.
    virtual void RegisterThisCommands(CScriptInstance& instance);

    // The nearest character of the owner's world whose factions include
    // every bit of mask, other than excluded, whose health minus hurt total
    // is above 0; the later of equally near ones. Null for a mask of 0 or
    // an owner in no world.
    CCharacter* FindNearestFactionTarget(std::uint32_t mask, const CCharacter* excluded) const;
    // Where a shot leaving from at the speed meets the target if it keeps its
    // velocity; the shot is taken to be at least 0.1 faster than the target.
    static Vec2 PredictIntercept(const CCharacter& target, const Vec2& from, float speed);

    CCharacter* const owner;
    std::string name;
    std::string parameters;
    std::uint8_t flag = 0; // 1: the parameters name a script file ("" the local control text)
};

// The character the this_* commands act on, or null: set by every binding
// and every run of a bound instance, given back when the run ends, and
// cleared when the character it points at is destroyed.
extern CCharacter* ThisCharacter;

class CControllerFactory {
public:
    virtual ~CControllerFactory() = default;
    // A new controller owned by owner, or null.
    virtual CController* Create(CCharacter* owner) = 0;
};

// Controller name (case matters) → its kind's factory.
using ControllerRegistry = std::map<std::string, std::unique_ptr<CControllerFactory>>;
// Made empty on first use.
ControllerRegistry& GetControllerRegistry();

template <typename T>
class TControllerFactory : public CControllerFactory {
public:
    CController* Create(CCharacter* owner) override { return new T(owner); }
};

template <typename T>
struct TControllerRegistrar {
    explicit TControllerRegistrar(const char* name) {
        GetControllerRegistry()[name] = std::make_unique<TControllerFactory<T>>();
    }
};

// A queued change of the control stack.
class CControlCommand {
public:
    enum Op : std::int32_t { Jump = 0, Push = 1, Pop = 2 };

    CControlCommand() = default;
    CControlCommand(std::int32_t operation, const std::string& controller, const std::string& text,
                    std::uint8_t fromFile)
        : op(operation), name(controller), parameters(text), flag(fromFile) {}

    // Flag 0: a zero byte, then the name and the parameter text, each
    // NUL-terminated; flag 1 leaves out the zero byte. Always true.
    bool Save(std::ostream& out) const;
    // The first byte tells the flag (0: flag 0; else it starts the name).
    // False on a short record.
    bool Load(std::istream& in);

    std::int32_t op = Push;
    std::string name;
    std::string parameters;
    std::uint8_t flag = 0;
};

// The steering record of a character, written and read by its controllers.
struct SteeringState {
    std::int32_t mode = 0;
    std::int32_t enabled = 1;
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float scales[2] = {1.0f, 1.0f};
};
