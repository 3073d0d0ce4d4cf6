// The sounds objects make on the ground: move and impact sounds chosen by
// the land type's sound class from an object's own lists, and the splash
// sounds every object shares when it plunges into water.
//
// A character's scripts fill its contact's lists with add_move_sounds and
// add_impact_sounds and set its `stride`: the character file adds a
// CTerrainContactBinder holding its contact to its script instance, which
// binds before every run and unbinds after it. The splash list is read once
// at start-up from the terrain sounds file.
//
// Ownership: g_SplashSounds and g_BoundContacts are program-wide; the binder and
// the stack point at contacts they do not own. Window thread only.
#pragma once

#include "core/vector.h"
#include "script/command_registry.h"
#include "terrain/terrain_contact.h"

#include <memory>
#include <string>
#include <vector>

class CLandType;

// The splash sounds, filled once at start-up (SetupSurfaceSplash).
extern std::vector<std::string> g_SplashSounds;
// The contacts whose scripts are running, innermost last; the two commands
// act on the last.
extern std::vector<CTerrainContact*> g_BoundContacts;

// Puts a contact's commands and `stride` into a script instance for a run.
class CTerrainContactBinder : public CScriptBinder {
public:
    explicit CTerrainContactBinder(CTerrainContact* contact) : m_contact(contact) {}
    // Pushes the contact onto g_BoundContacts, registers add_move_sounds and
    // add_impact_sounds and binds the float `stride` to the contact's.
    void Bind(CScriptInstance* instance) override;
    // Pops the last entry of g_BoundContacts.
    void Unbind() override;
    std::unique_ptr<CScriptBinder> Clone() const override;

    CTerrainContact* Contact() const { return m_contact; }

private:
    CTerrainContact* m_contact; // not owned
};

// add_move_sounds (class, sound, ...) and add_impact_sounds (class, sound,
// ...): the sounds replace the last bound contact's list for the class.
// 1, or -1 after a "QEL Parsing Error" box (fewer than two arguments, one
// that is not a String, or no contact bound).
int AddMoveSoundsCommand(ScriptCallContext* ctx);
int AddImpactSoundsCommand(ScriptCallContext* ctx);

// Runs the terrain sounds file at path, whose only key is `splash` (the list
// of splash sound names), into g_SplashSounds. False when the file could not
// be run (after the run's box); the list then stays as it was.
bool SetupSurfaceSplash(const std::string& path);

// Plays one sound of the land type's class from the map (or of "default"
// when the class has none) at the position, at master_volume × volume.
// Silent without a land type, for an empty class, or with no entry.
void PlaySurfaceSound(const SurfaceSoundMap& sounds, const CLandType* land, const Vec3& position,
                      float volume);
