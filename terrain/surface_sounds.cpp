/*
 * Lets scripts fill the sound lists of the terrain contact they run for, and plays one random
 * sound from such a list to suit a land type. Binding a contact pushes it onto g_BoundContacts,
 * the script commands write to the contact on top, and unbinding pops whatever is on top, so binds
 * and unbinds must nest. The splash list is separate: running a script file fills the shared
 * g_SplashSounds.
 */
#include "terrain/surface_sounds.h"

#include "platform/random.h"
#include "script/property_binder.h"
#include "script/qel_command_table.h"
#include "script/script_audio.h"
#include "script/script_instance.h"
#include "terrain/land_type.h"

std::vector<std::string> g_SplashSounds;
std::vector<CTerrainContact*> g_BoundContacts;

namespace {

int AddSounds(ScriptCallContext* ctx, const std::string& name) {
    const std::string prefix = "QEL " + name + ": ";
    if (ctx->args.size() < 2) {
        ReportScriptError(prefix + "Requires 2 Or More Args.");
        return -1;
    }
    // The whole call is checked before a list is touched, so a bad argument leaves the contact's
    // sounds as they were.
    for (const ScriptValue& arg : ctx->args) {
        if (!arg.Is(SK_STRING)) {
            ReportScriptError(prefix + "All Args Must Be Strings.");
            return -1;
        }
    }
    // The commands are only registered while a contact is bound, but a table
    // can outlive its binders' run.
    if (g_BoundContacts.empty()) {
        ReportScriptError(prefix + "No Terrain Contact Bound.");
        return -1;
    }
    std::vector<std::string> sounds;
    for (std::size_t i = 1; i < ctx->args.size(); ++i) sounds.push_back(ctx->args[i].AsString());
    CTerrainContact* contact = g_BoundContacts.back();
    // Any name but add_move_sounds selects the impact lists, so this literal must match the one
    // AddMoveSoundsCommand passes.
    SurfaceSoundMap& map = name == "add_move_sounds" ? contact->moveSounds : contact->impactSounds;
    map[ctx->args[0].AsString()] = std::move(sounds);
    return 1;
}

} // namespace

int AddMoveSoundsCommand(ScriptCallContext* ctx) { return AddSounds(ctx, "add_move_sounds"); }
int AddImpactSoundsCommand(ScriptCallContext* ctx) { return AddSounds(ctx, "add_impact_sounds"); }

void CTerrainContactBinder::Bind(CScriptInstance* instance) {
    g_BoundContacts.push_back(m_contact);
    // Built once and shared by every binder, which works because the commands look up the contact
    // on the stack and hold none themselves.
    static const BoundScriptCommands s_soundCommands{
        {AddMoveSoundsCommand, "add_move_sounds"},
        {AddImpactSoundsCommand, "add_impact_sounds"},
    };
    instance->Bind(s_soundCommands);
    instance->BindFloatProperty(&m_contact->stride, "stride");
}

void CTerrainContactBinder::Unbind() {
    if (!g_BoundContacts.empty()) g_BoundContacts.pop_back();
}

std::unique_ptr<CScriptBinder> CTerrainContactBinder::Clone() const {
    return std::make_unique<CTerrainContactBinder>(m_contact);
}

bool SetupSurfaceSplash(const std::string& path) {
    CommandTable table;
    PropertyBinder binder;
    binder.BindStringList("splash", &g_SplashSounds);
    return table.RunScriptFile(path, binder);
}

void PlaySurfaceSound(const SurfaceSoundMap& sounds, const CLandType* land, const Vec3& position,
                      float volume) {
    if (!land || land->sound_class.empty()) return;
    auto entry = sounds.find(land->sound_class);
    // A class with an entry of its own does not fall back to default, even if its list is empty.
    if (entry == sounds.end()) entry = sounds.find("default");
    if (entry == sounds.end() || entry->second.empty()) return;
    const std::size_t i = static_cast<std::size_t>(KestRand()) % entry->second.size();
    PlayScriptSound(entry->second[i], position, false, land->master_volume * volume);
}
