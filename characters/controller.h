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
// Ownership: a character owns the controllers on its stack; the registry
// owns its factories, made before the program entry and never destroyed.
// Window thread only.
#pragma once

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
    // Binds the this_* commands of the controller's character in the
    // instance; nothing is bound yet.
    virtual void RegisterThisCommands(CScriptInstance& instance);

    CCharacter* const owner;
    std::string name;
    std::string parameters;
    std::uint8_t flag = 0; // 1: the parameters name a script file ("" the local control text)
};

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
