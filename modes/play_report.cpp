/*
 * Looks up the current playing mode afresh on each call, then copies state from its HUD, player
 * and world, or has the world project a point.
 */
#include "modes/play_report.h"

#include "characters/character.h"
#include "characters/skill.h"
#include "controllers/skills/skill_report.h"
#include "modes/playing_game_mode.h"
#include "world/kest_world.h"

namespace {

// Null also when the current playing mode is of another class, so callers test just once.
CPlayingGameMode* CurrentGame() { return dynamic_cast<CPlayingGameMode*>(CurrentPlayingMode()); }

} // namespace

bool ReportPlay(PlayReport& report) {
    CPlayingGameMode* game = CurrentGame();
    if (!game) return false;
    // Clears what a reused report held, since the hero, skill and world parts below may be
    // skipped.
    report = PlayReport();
    report.game = game->GameName();
    const CHudStats& hud = game->Hud();
    report.hudShown = hud.visible;
    report.health = hud.healthFraction;
    report.paint = hud.paintFraction;
    report.money = hud.money;
    if (const CCharacter* hero = game->Player()) {
        report.hero = true;
        const CSkill* skill = hero->Kit().SkillAt(hero->Kit().SelectedSkill());
        if (skill && skill->Desc()) report.skill = skill->Desc()->name;
    }
    if (CKestWorld* world = game->GameWorld()) {
        world->Report(report.world);
        ReportSkillThings(*world, report.things);
    }
    return true;
}

bool PlayWindowPoint(float x, float y, const float* z, Vec2& at) {
    CPlayingGameMode* game = CurrentGame();
    const CKestWorld* world = game ? game->GameWorld() : nullptr;
    if (!world) return false;
    // A z pointing at 0 means height 0; only a null z takes the ground's height.
    return world->WindowPoint({x, y, z ? *z : world->GroundHeight(x, y)}, at);
}
