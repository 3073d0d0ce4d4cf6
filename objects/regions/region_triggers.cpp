// What a region does when characters touch it: its over and pass triggers,
// running its actions, and the this_x and this_y commands of its scripts.
#include "objects/regions/region.h"

#include "characters/character.h"
#include "script/current_object.h"
#include "script/qel_command_table.h"
#include "script/script_instance.h"
#include "world/kest_world.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

// The region whose script action is running: this_x and this_y read it. Each
// run holds it with TScopedCurrentObject, so a run started from inside
// another region's gives the outer region back when it ends.
CRegion* g_currentRegion = nullptr;

int ThisCoordinate(ScriptCallContext* ctx, const char* command, bool y) {
    if (!ctx->args.empty()) {
        ReportScriptError(std::string("QEL ") + command + ": Requires Exactly 0 Args.");
        return -1;
    }
    const Vec2 centre = g_currentRegion ? g_currentRegion->GetCentroid() : Vec2{0.0f, 0.0f};
    ctx->result.SetNumber(y ? centre.y : centre.x);
    return 1;
}

int ThisX(ScriptCallContext* ctx) { return ThisCoordinate(ctx, "this_x", false); }
int ThisY(ScriptCallContext* ctx) { return ThisCoordinate(ctx, "this_y", true); }

// Whether a trigger's name takes the character: an empty name takes any.
bool NameMatches(const std::string& triggerName, const CCharacter& character) {
    return triggerName.empty() || triggerName == character.Name();
}

} // namespace

void CRegion::OnTouch(CCollisionShape* other) {
    if (Body() || !other || !(other->categoryFlags & kCategoryCharacter)) return;
    const CCharacter* character = CharacterFromWorldObject(other);
    if (!character) return;
    // Only the first over trigger of the name is looked at, fired or not.
    for (RegionOverTrigger& trigger : overTriggers) {
        if (!NameMatches(trigger.name, *character)) continue;
        if (trigger.timer <= 0.0f) {
            trigger.timer = trigger.interval;
            FireActions(trigger.actions);
        }
        break;
    }
    for (RegionPassTrigger& trigger : passTriggers) {
        if (!NameMatches(trigger.name, *character)) continue;
        trigger.current.push_back(character);
        break;
    }
}

void CRegion::UpdateTriggers(float dt) {
    for (RegionOverTrigger& trigger : overTriggers) trigger.timer -= dt;
    const std::less<const CCharacter*> before;
    // By index: an action may make the region read more triggers.
    for (std::size_t t = 0; t < passTriggers.size(); ++t) {
        std::vector<const CCharacter*> current = std::move(passTriggers[t].current);
        std::vector<const CCharacter*> previous = std::move(passTriggers[t].previous);
        passTriggers[t].current.clear();
        std::sort(current.begin(), current.end(), before);
        std::size_t j = 0, k = 0;
        while (j < previous.size() || k < current.size()) {
            if (j == previous.size()) {
                FireActions(passTriggers[t].enterActions);
                ++k;
            } else if (k == current.size() || before(previous[j], current[k])) {
                FireActions(passTriggers[t].exitActions);
                ++j;
            } else if (before(current[k], previous[j])) {
                FireActions(passTriggers[t].enterActions);
                ++k;
            } else {
                ++j;
                ++k;
            }
        }
        passTriggers[t].previous = std::move(current);
    }
}

bool CRegion::FireActions(const RegionActions& actions) {
    // A copy: an action may change the lists it came from.
    const RegionActions run = actions;
    for (const RegionAction& action : run) {
        if (action.kind == RegionAction::kScript) {
            CScriptInstance script;
            script.SetSourceName(fileName);
            static const BoundScriptCommands s_regionCommands{{ThisX, "this_x"}, {ThisY, "this_y"}};
            script.Bind(s_regionCommands);
            TScopedCurrentObject<CRegion> current(g_currentRegion, this);
            std::istringstream text(action.text);
            if (!script.Run(text) || script.LastRunFailed()) return false;
        } else if (action.kind == RegionAction::kEvent) {
            if (g_ActionWorld) g_ActionWorld->SetPendingEvent(action.text, false);
        }
    }
    return true;
}
