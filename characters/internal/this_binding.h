// What the this_* family shares inside the character unit: the binder that a
// controller leaves in a script instance (it binds the family before each run
// and gives g_ThisCharacter back after it), and the sight test behind
// this_sees_char (characters/targeting.cpp).
//
// Ownership: the instance owns its binder; a binder points at its character
// without owning it and forgets it when the character goes (Forget, from the
// character's destructor). Window thread only.
#pragma once

#include "script/command_registry.h"

#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CKestWorld;

class CThisCommandsBinder : public CScriptBinder {
public:
    explicit CThisCommandsBinder(CCharacter* character);
    ~CThisCommandsBinder() override;

    // The binding itself: character becomes g_ThisCharacter; the next run
    // gives back the g_ThisCharacter found before the first Arm since the last
    // run.
    void Arm(CCharacter* character);
    // Before a run: keeps the g_ThisCharacter to give back, makes the
    // character g_ThisCharacter and registers the family in the instance.
    void Bind(CScriptInstance* instance) override;
    // After the run: gives the kept g_ThisCharacter back.
    void Unbind() override;
    std::unique_ptr<CScriptBinder> Clone() const override;

    CCharacter* Character() const { return m_character; }

    // A character going: it is no longer g_ThisCharacter, and no binder binds
    // it or gives it back.
    static void Forget(CCharacter* gone);

private:
    CCharacter* m_character;
    bool m_armed = false;
    CCharacter* m_before = nullptr;
    std::vector<CCharacter*> m_saved; // one per run under way, innermost last
};

// this_sees_char's default bearing window, degrees.
constexpr float kSightDefaultMin = -179.95f;
constexpr float kSightDefaultMax = 179.95f;

// The distance from the viewer's eye (its centre at half its height) to the
// middle of the nearest living character of the name in world that lies
// within the bearing window (degrees, wrapped into [-180, 180) and put in
// order) and whose line from the eye is not blocked by another
// shadow-casting renderable of the viewer's scene renderer; -1 when none.
// The viewer itself is a candidate when the name is its own.
double DistanceToSeenCharacter(CCharacter& viewer, CKestWorld& world, const std::string& name, float minDegrees,
                               float maxDegrees);
