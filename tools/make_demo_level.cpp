// Writes the demo level, the level a new game starts on, into Data/levels/
// (or the folder given) as demo.lvl. The build runs it (CMakeLists.txt), so
// the file always matches the level writer and lists the resources it needs.
//
// It starts as the game does: the bundled globals file, the faction file,
// then every obstacle description and land type of the resource catalogue
// (the new level's ground is the first land type loaded, as in the game). It
// makes a new level with one spawn point, its own ambient light and its own
// script (kLevelScript, the music of play), places
// the characters of kCharacters from their character files, each facing the
// spawn point, lays the loose obstacles of kObstacles, the regions of
// kRegions and the items of kItems, and writes the level through the
// world's level writer. The road north from the village is the adventure a new game's main script
// (tools/make_scripts.sh) leads the player along, laying the road's items:
// the old gate, the sluice, the lamp walk with its dark lamp posts, the high
// pass and the shrine at the road's end. Given a second folder, it also writes
// there the saved games on the level that the tests start from
// (kSkillGames): the players' saves root never holds them. Texture and model
// files load with the hidden window the tests use, under the same display
// (the build runs it through scripts/headless.sh).
//
// Run from the repository root:
//   make_demo_level [level folder] [skill games' folder]
// Exits 1 when the level could not be written cleanly (any box shown).
#include "characters/character.h"
#include "items/item_desc.h"
#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_desc.h"
#include "objects/physical_items/physical_item.h"
#include "objects/regions/region.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "platform/window.h"
#include "scene/scene_renderer.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "script/script_instance.h"
#include "terrain/land_type.h"
#include "terrain/terrain.h"
#include "world/faction_file.h"
#include "world/class_id.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"
#include "world/world_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kLevelName = "demo";
// The level's own script, started whenever a game enters the level: the music
// of play (tools/make_scripts.sh writes it).
constexpr const char* kLevelScript = "demo";
// Wide enough for the following camera's view to stay inside the level
// around the start.
constexpr int kLevelWidth = 48;
constexpr int kLevelDepth = 48;
// Where a new game's player starts.
constexpr float kSpawnX = 24.0f;
constexpr float kSpawnY = 24.0f;

// The characters standing in the demo level: their character file under
// path_character, where they stand, the level of the light each shines on
// the ground about it (0: none; the shipped start level would light the
// level at half strength through every character), and how near the player
// must come before the character wakes (kAwake: awake from the start;
// kAsleep: asleep until the road's script wakes it). One that wakes by
// range lies in wait under the "wait for faction" controller, which pushes
// the controller its file names, with the file's own parameters, once the
// player comes within that range or it is hurt. The road's foes sleep
// ("do nothing") until their stage of the road comes (tools/make_scripts.sh
// pushes the controller their file names): none wakes before its stage,
// whoever comes near or hurts it, so the road's encounters come one after
// another in its order. Add a row to show a new character in the game.
constexpr float kAwake = 0.0f;
constexpr float kAsleep = -1.0f;
struct PlacedCharacter {
    const char* npc;
    float x, y;
    float light;
    float wake;
};
// The level's light object "sun", towards the camera from the village
// centre: x, y, height (10 over the ground, which
// stands at 20), colour, not a spot.
constexpr const char* kSunScript = "light_make(\"sun\", 25, 30, 30, 1, 0.95, 0.85, 0);";

constexpr PlacedCharacter kCharacters[] = {
    {"elder", 26.0f, 26.0f, 0.0f, kAwake},
    {"patroller", 15.0f, 28.0f, 0.0f, kAwake}, // walks 6 east and back in the village
    {"pusher", 15.0f, 19.0f, 0.0f, kAsleep},   // west of the old gate: from the elder's gift it shoves the rocks below at the player
    {"jumper", 30.0f, 13.5f, 0.0f, kAsleep},   // east of the sluice: the lamp walk's stones hop after the player
    {"roller", 31.5f, 11.0f, 0.0f, kAsleep},   // east of the lamp walk: circles the player and rolls into it
    {"skirmisher", 35.0f, 10.0f, 0.0f, kAsleep}, // east of the high pass, woken by the rockfall: keeps in sight of the player and shoots
    {"guard", 29.5f, 2.5f, 0.0f, kAwake},     // by the shrine: its file's own watch wakes it within 6
};
// The obstacles lying in the demo level: their obstacle description, where
// they lie and the name the road's script knows them by ("" for none). The
// rocks between the pusher and the road by the old gate are what it shoves
// at the player.
struct PlacedObstacle {
    const char* description;
    float x, y;
    const char* name;
};
constexpr PlacedObstacle kObstacles[] = {
    {"rock", 18.0f, 19.5f, ""},
    {"rock", 17.5f, 18.0f, ""},
    {"rock", 18.5f, 20.8f, ""},
    // The lamp walk's posts, either side of the road, their lamps out.
    {"dark_lamp_post", 21.5f, 9.0f, ""},
    {"dark_lamp_post", 26.5f, 9.0f, ""},
    // An old rockfall closes the high pass, the one way into the shrine's
    // hollow, wall to wall, until the road comes to it: the pass's rockfall
    // smashes it where its own boulders land (tools/make_scripts.sh).
    {"old_boulder", 22.7f, 5.5f, "old_rock"},
    {"old_boulder", 24.0f, 5.3f, "old_rock"},
    {"old_boulder", 25.3f, 5.6f, "old_rock"},
};

// The items lying in the demo level from the start, which the player picks
// up by walking over them: their item file under path_item and where they
// lie. The gem lies on the road between the village and the old gate.
struct PlacedItem {
    const char* file;
    float x, y;
};
constexpr PlacedItem kItems[] = {
    {"gem", 22.6f, 20.2f},
};

// The pond by the sluice, west of the road: a spring pool dug into the
// plain (which stands at 20) and filled, and a dry basin east of it, both
// bowls of dirt. The water's flow holds no water above 19.4 and draws it
// away from beside ground higher than that, so each bowl is ringed by a
// level lip of grass at 19.4 exactly, which no water crosses and none
// drains over, before the ground rises to the plain. The lip between the
// bowls, two cells wide, holds the spring back until the sluice's land
// changer (tools/make_scripts.sh) cuts a ditch through it round (12, 11),
// no higher than the lip anywhere; then the spring runs into the basin and
// fills it. Heights in world units.
struct Bowl {
    float x, y;    // centre
    float radius;  // out to the lip
    float bottom;  // height at the centre
};
constexpr Bowl kSpringPool{7.5f, 11.5f, 3.5f, 12.0f};
constexpr Bowl kPondBasin{15.5f, 11.5f, 3.0f, 15.5f};
constexpr float kPondLip = 19.4f;
constexpr float kPondLipWidth = 2.0f;
constexpr float kPondRampWidth = 1.5f;
constexpr float kSpringSurface = 19.0f;

// The ridge that closes the shrine's hollow at the road's end: crest lines
// (x0, y0)-(x1, y1) either side of the high pass, falling back from it
// towards the lamp walk, and down both sides of the hollow to the level's
// north rim, a crest of kRidgeCrest each side of its line standing
// kRidgeHeight over the plain, falling to it over kRidgeSlope. The pass
// between the two northern crests is the hollow's one way in, and their
// slant leads whoever walks north against them into it; the rockfall there
// chokes it (tools/make_scripts.sh). A solid region along each crest
// (PlaceRegions) makes it the wall it looks. The western arm turns north
// short of the pond's lips: water beside ground above the lip drains away
// (terrain/water_flow.cpp), and a ridge over the basin's rim let the
// sluice's spring run into it and vanish.
struct RidgeLine {
    float x0, y0, x1, y1;
};
constexpr RidgeLine kRidge[] = {
    {19.0f, 6.4f, 21.4f, 5.5f},
    {26.6f, 5.5f, 36.0f, 9.0f},
    {19.0f, 0.0f, 19.0f, 6.4f},
    {36.0f, 0.0f, 36.0f, 9.0f},
};
constexpr float kRidgeCrest = 0.6f;
constexpr float kRidgeSlope = 1.0f;
constexpr float kRidgeHeight = 3.0f;
// How far each side of a crest line, and past its ends, its wall reaches.
constexpr float kRidgeWall = kRidgeCrest + 0.1f;

// How far (x, y) lies from the nearest crest line.
float RidgeDistance(float x, float y) {
    float nearest = 1e9f;
    for (const RidgeLine& line : kRidge) {
        const float dx = line.x1 - line.x0, dy = line.y1 - line.y0;
        const float t = std::clamp(((x - line.x0) * dx + (y - line.y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        nearest = std::min(nearest, std::hypot(x - (line.x0 + t * dx), y - (line.y0 + t * dy)));
    }
    return nearest;
}

// Raises the ridge over the plain, its slopes of dirt.
void RaiseTheRidge(CTerrain& terrain, const CLandType& dirt) {
    for (int row = 0; row < terrain.Height(); ++row)
        for (int col = 0; col < terrain.Width(); ++col) {
            const float d = RidgeDistance(static_cast<float>(col), static_cast<float>(row));
            if (d >= kRidgeCrest + kRidgeSlope) continue;
            const float fall = std::max(d - kRidgeCrest, 0.0f) / kRidgeSlope;
            const float rise = kRidgeHeight * 0.5f * (1.0f + std::cos(kPi * fall));
            terrain.SetGround(col, row, terrain.GetGroundSample(col, row) + std::round(rise * kRawPerWorld));
            terrain.SetLandTypeAt(col, row, static_cast<std::uint16_t>(dirt.index));
        }
}

// The ground a bowl asks for at distance d from its centre: a paraboloid
// up to the lip, the lip, then a smooth rise to the plain (20).
float BowlGround(const Bowl& bowl, float d) {
    if (d < bowl.radius) return bowl.bottom + (kPondLip - bowl.bottom) * (d / bowl.radius) * (d / bowl.radius);
    const float rise = (d - bowl.radius - kPondLipWidth) / kPondRampWidth;
    if (rise <= 0.0f) return kPondLip;
    if (rise >= 1.0f) return 20.0f;
    return kPondLip + (20.0f - kPondLip) * 0.5f * (1.0f - std::cos(kPi * rise));
}

// Digs both bowls, lays dirt under them and fills the spring to its
// surface, then raises the ridge; false without the dirt land type. Heights go to the terrain in
// whole raw units, as its record keeps them, so the lip stands exactly at
// the water's ceiling.
bool DigThePond(CTerrain& terrain) {
    const CLandType* dirt = nullptr;
    for (const auto& land : g_LandTypeList)
        if (land->name == "dirt") dirt = land.get();
    if (!dirt) return false;
    const auto raw = [](float height) { return std::round(height * kRawPerWorld); };
    for (int row = 0; row < terrain.Height(); ++row)
        for (int col = 0; col < terrain.Width(); ++col) {
            float ground = terrain.GetGroundSample(col, row) / kRawPerWorld;
            bool bed = false;
            for (const Bowl& bowl : {kSpringPool, kPondBasin}) {
                const float d = std::hypot(static_cast<float>(col) - bowl.x, static_cast<float>(row) - bowl.y);
                ground = std::min(ground, BowlGround(bowl, d));
                bed = bed || d < bowl.radius;
            }
            terrain.SetGround(col, row, raw(ground));
            if (bed) terrain.SetLandTypeAt(col, row, static_cast<std::uint16_t>(dirt->index));
            const float d = std::hypot(static_cast<float>(col) - kSpringPool.x, static_cast<float>(row) - kSpringPool.y);
            if (d < kSpringPool.radius && ground < kSpringSurface)
                terrain.SetWaterDepthAt(col, row, raw(kSpringSurface) - raw(ground));
        }
    RaiseTheRidge(terrain, *dirt);
    return true;
}

// The regions of the road, each a box (x0, y0, x1, y1) with its region file
// (tools/make_regions.sh, none for a plain wall); a solid one blocks like a
// wall. The ridge's walls are solid regions too (PlaceRegions). The
// waymarks span the road; the lamps' regions stand round the dark posts,
// which examined tell what they are; the embers lie off the road south-east
// of the village. No dialogue waits on the road: its hints are the road's
// script's (tools/make_scripts.sh).
struct PlacedRegion {
    float x0, y0, x1, y1;
    const char* file;
    bool solid;
};
constexpr PlacedRegion kRegions[] = {
    {20.0f, 18.5f, 28.0f, 19.5f, "old_gate", false},
    {21.0f, 14.0f, 27.0f, 16.0f, "sluice", false},
    {20.0f, 10.5f, 28.0f, 11.5f, "lamp_walk", false},
    {21.2f, 8.7f, 21.8f, 9.3f, "lamp", true},
    {26.2f, 8.7f, 26.8f, 9.3f, "lamp", true},
    {20.0f, 7.2f, 28.0f, 8.2f, "high_pass", false},
    {21.0f, 2.0f, 27.0f, 4.0f, "shrine", false},
    {18.0f, 0.3f, 30.0f, 1.5f, "", true}, // the shrine's back wall, short of the level's rim
    {36.0f, 36.0f, 39.0f, 39.0f, "embers", false},
};

// Places one character of the table, facing the spawn point; false when
// the world could make none or its file failed (after its box).
bool Place(CKestWorld& world, const PlacedCharacter& placed) {
    CCharacter* character = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    if (!character) return false;
    if (!character->LoadNpcFile(placed.npc)) return false;
    character->SetPosition(placed.x, placed.y);
    character->SetZ(world.GroundHeight(placed.x, placed.y));
    // A character of heading 0 faces -y; its model turns by its own offset.
    const float heading = std::atan2(kSpawnX - placed.x, -(kSpawnY - placed.y));
    character->rotation = -heading - character->Profile().modelRotation * kPi / 180.0f;
    CRenderable& drawn = character->RenderPart();
    drawn.localBoundsDirty = drawn.worldMatrixDirty = drawn.inverseWorldDirty = drawn.worldBoxDirty = true;
    // A character is drawn darker the less light it carries, black with
    // none: one that shines none keeps the light its file gives it and
    // only its glow level is raised out of reach, so it is drawn in its own
    // colours and its light never switches on.
    CLightSpriteEmitter& emitter = character->Emitter();
    if (placed.light > 0.0f) emitter.SetLevel(placed.light);
    else emitter.glowLevel = emitter.maximum;
    // A sleeper waits under "wait for faction", which pushes the file's
    // controller with the file's own parameters (file 1, no name) on waking,
    // or under "do nothing" till the road's script pushes it.
    if (placed.wake != kAwake) {
        const std::deque<CControlCommand> queued = character->CommandQueue();
        character->DropControlCommands();
        for (const CControlCommand& command : queued) {
            if (command.op != CControlCommand::Push) {
                character->QueueControl(command.op, command.name, command.parameters, command.flag);
                continue;
            }
            if (placed.wake == kAsleep) {
                character->QueueControl(CControlCommand::Push, "do nothing", "", 0);
                continue;
            }
            std::ostringstream wait;
            wait << "*faction = \"player\"; *range = " << placed.wake << "; *control = \"" << command.name
                 << "\"; *file = 1;";
            character->QueueControl(CControlCommand::Push, "wait for faction", wait.str(), 0);
        }
    }
    // The controller its file names is only queued; the level stores the
    // control stack itself.
    character->ApplyControlCommands();
    return true;
}

// The saved games the tests start from, each in a folder of its name under
// the folder given: the demo level with the player at its spawn point
// carrying all three skills at once, "boom" in slot 1, "doofus" in slot 2
// and "flare" in slot 3, one game with each selected; a right click then
// uses it.
struct SkillGame {
    const char* folder;
    int selectedSlot;
};
constexpr SkillGame kSkillGames[] = {{"boom", 1}, {"doofus", 2}, {"flare", 3}};
// Their clock: 9 a.m., in minutes, where the main script starts a new game.
constexpr float kSkillGameTime = 540.0f;

bool WriteSkillGames(CKestWorld& world, const std::string& root) {
    auto* player = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    if (!player || !player->LoadNpcFile("player")) return false;
    player->SetPosition(kSpawnX, kSpawnY);
    player->SetZ(world.GroundHeight(kSpawnX, kSpawnY));
    player->ApplyControlCommands();
    if (player->Kit().SlotCount() < 4 && !player->Kit().SetSlotCount(4)) return false;
    if (!player->SetSkill(1, "boom") || !player->SetSkill(2, "doofus") || !player->SetSkill(3, "flare")) return false;
    // As a new game starts: the main script's morning, and the camera
    // following the player (a resumed game keeps the saved camera).
    world.Clock().time = kSkillGameTime;
    world.ApplyTimeOfDay(world.Clock().time);
    CCameraController& camera = world.Camera();
    camera.Reset();
    camera.positionMode = CCameraController::kPositionFollow;
    camera.lookMode = CCameraController::kLookFollow;
    camera.absoluteLook.Clear();
    camera.SetFollowName("player");
    camera.SnapToCharacter();
    world.SetPlaying(true);
    for (const SkillGame& game : kSkillGames) {
        player->Profile().cName = game.folder;
        player->Kit().SelectSkill(game.selectedSlot);
        const std::string folder = root + game.folder + "/";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        if (!world.WriteSaveGame(folder, "")) return false;
    }
    world.SetPlaying(false);
    return true;
}

// Runs a level script on the world, as the level's own scripts run; false
// when it failed (after its box).
bool RunLevelScript(CKestWorld& world, const char* text) {
    g_ActionWorld = &world;
    CScriptInstance script;
    std::istringstream in(text);
    const bool ran = script.Run(in) && !script.LastRunFailed();
    g_ActionWorld = nullptr;
    return ran;
}

bool PlaceRegions(CKestWorld& world) {
    for (const PlacedRegion& placed : kRegions) {
        auto* region = dynamic_cast<CRegion*>(world.CreateObject(kRegionClassId));
        if (!region) return false;
        region->SetVertices({{placed.x0, placed.y0}, {placed.x1, placed.y0}, {placed.x1, placed.y1}, {placed.x0, placed.y1}});
        if (placed.solid) region->ResetBody();
        if (*placed.file && !region->LoadRegionFile(placed.file)) return false;
    }
    // The ridge's walls: a solid quad round each crest line, wound as the
    // boxes above are.
    for (const RidgeLine& line : kRidge) {
        auto* region = dynamic_cast<CRegion*>(world.CreateObject(kRegionClassId));
        if (!region) return false;
        const float length = std::hypot(line.x1 - line.x0, line.y1 - line.y0);
        const Vec2 d{(line.x1 - line.x0) / length * kRidgeWall, (line.y1 - line.y0) / length * kRidgeWall};
        const Vec2 n{-d.y, d.x};
        region->SetVertices({{line.x0 - d.x - n.x, line.y0 - d.y - n.y},
                             {line.x1 + d.x - n.x, line.y1 + d.y - n.y},
                             {line.x1 + d.x + n.x, line.y1 + d.y + n.y},
                             {line.x0 - d.x + n.x, line.y0 - d.y + n.y}});
        region->ResetBody();
    }
    return true;
}

bool WriteDemoLevel(const std::string& folder, const std::string& skillGames) {
    // Random turns and placements come out the same on every build.
    KestSeedRandom(1);
    CKestWorld world;
    world.NewLevel(kLevelName, kLevelWidth, kLevelDepth);
    world.SetOnLoadScript(kLevelScript);
    if (!world.AddSpawnPoint(kSpawnX, kSpawnY)) return false;
    if (!DigThePond(world.EditTerrain())) return false;
    // The level's own daylight weighs as much as the time of day's, so the
    // village stays in sight through the night.
    world.SetAmbient(ColorRGBA(0.7f, 0.7f, 0.66f));
    world.SetTimeOfDayWeight(0.5f);
    world.Scene().lightManager.SetAmbientOn(true);
    // The sun: a warm light high over the village, made as a level script
    // makes its lights, so the level keeps it.
    if (!RunLevelScript(world, kSunScript)) return false;
    for (const PlacedCharacter& placed : kCharacters)
        if (!Place(world, placed)) return false;
    for (const PlacedObstacle& placed : kObstacles) {
        const CObstacleDesc* description = ObstacleDescRegistry::Find(placed.description);
        auto* made = description ? dynamic_cast<CObstacle*>(world.MakeObstacle(placed.x, placed.y, description->index))
                                 : nullptr;
        if (!made) return false;
        made->SetTypeName(placed.name);
    }
    if (!PlaceRegions(world)) return false;
    for (const PlacedItem& placed : kItems) {
        CItemDesc description;
        if (!description.LoadFile(placed.file) || !MakePhysicalItem(world, description, placed.x, placed.y))
            return false;
    }
    if (!world.WriteLevel(folder)) return false;
    return skillGames.empty() || WriteSkillGames(world, skillGames);
}

} // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : "";
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string skillGames = argc > 2 ? argv[2] : "";
    if (!skillGames.empty() && skillGames.back() != '/') skillGames += '/';
    CreateGlobalLock(); // as the program entry makes it, for the globals file
    GlobalVars().LoadGlobalVars("Data/global_vars/kest_globals.qel");
    if (const std::string* factions = GetGlobalVarString("path_factions")) LoadFactionFile(*factions + "default.fac");
    bool written = false;
    WindowRequest window; // as the tests open theirs
    window.title = "make_demo_level";
    window.fullScreen = false;
    if (PlatformCreateWindow(window, nullptr)) {
        LoadRequiredDescriptions(GetResourceCatalogue());
        written = WriteDemoLevel(folder, skillGames);
        FreeLevelDescriptions();
        PlatformDestroyWindow();
    }
    DeleteGlobalLock();
    if (!written || !MessageBoxJournal().empty()) {
        std::fprintf(stderr, "make_demo_level: the demo level was not written cleanly\n");
        return 1;
    }
    return 0;
}
