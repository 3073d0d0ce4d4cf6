// Writes the fuzz targets' seeds: small valid inputs made with the builders
// the tests make their fixture files with (TGA, bitmaps, waves, Ogg, MIDI),
// the game's own writers (every saved-game record), the bundled data files
// and short texts of each kind. Run as `fuzz_make_seeds <repository>`; it
// writes <repository>/fuzz/seeds/<target>/ and is deterministic, so seeds
// change only when what makes them does.
#include "fuzz/support/fuzz_support.h"

#include "camera/camera_controller.h"
#include "characters/character.h"
#include "controllers/internal/script_controller.h"
#include "effects/screen_fx_manager.h"
#include "fuzz/support/obstacle_descriptions.h"
#include "net/game/world_universe.h"
#include "net/session_packets.h"
#include "objects/effects/explosion.h"
#include "objects/effects/projectile.h"
#include "objects/effects/push_circle.h"
#include "objects/effects/vortex.h"
#include "objects/lights/light_object.h"
#include "objects/obstacles/obstacle.h"
#include "objects/physical_items/physical_item.h"
#include "objects/regions/region.h"
#include "physics/object_ref.h"
#include "physics/world_object.h"
#include "platform/file_set.h"
#include "platform/read_file.h"
#include "render/key_track.h"
#include "render/resource_list.h"
#include "scene/scene_renderer.h"
#include "script/global_var.h"
#include "script/runtime_state.h"
#include "script/script_instance.h"
#include "script/script_runtime.h"
#include "terrain/terrain_record.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/render/image_fixtures.h"
#include "tests/scene/model_fixtures.h"
#include "world/indicators.h"
#include "world/kest_world.h"
#include "world/land_changer.h"
#include "world/level_descriptions.h"
#include "world/level_file.h"
#include "world/replication/view_message.h"
#include "world/save_game_file.h"
#include "world/world_clock.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::filesystem::path g_seeds;

void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::filesystem::path folder = g_seeds / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SeedFile(const std::string& target, const std::string& name, const std::filesystem::path& path) {
    std::string bytes;
    if (!PlatformReadFile(path.string(), bytes)) {
        std::fprintf(stderr, "make_seeds: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    Seed(target, name, bytes);
}

template <typename Writer>
std::string Written(Writer&& write) {
    std::ostringstream out;
    write(out);
    return out.str();
}

void RunQel(const std::string& text) {
    CScriptInstance instance;
    std::istringstream in(text);
    instance.Run(in);
}

void Images() {
    using namespace fixture;
    Seed("tga", "rgb_4x4.tga", Tga(4, 4, 24, Pattern));
    Seed("tga", "rgba_3x2.tga", Tga(3, 2, 32, Pattern));
    // Run-length: a run of 3, a raw packet of 2, a run of 1.
    std::string rle = TgaHeader(10, 3, 2, 32);
    rle += '\x82' + TgaPixel(Pattern(0, 0), 32);
    rle += '\x01' + TgaPixel(Pattern(1, 0), 32) + TgaPixel(Pattern(2, 0), 32);
    rle += '\x80' + TgaPixel(Pattern(0, 1), 32);
    Seed("tga", "rle_3x2.tga", rle);
    Seed("bmp", "rgb_5x3.bmp", Bmp24(5, 3, Pattern));
    Seed("bmp", "rgb_1x1.bmp", Bmp24(1, 1, Pattern));
}

void Sounds() {
    using namespace audiotest;
    Seed("wave", "mono16.wav", ToneWave(440, 0.01));
    Seed("wave", "stereo8.wav", ToneWave(440, 0.01, 8, 2, 11025));
    Fmt f;
    Seed("wave", "extra_chunk.wav", Riff("WAVE", Chunk("fmt ", FmtPayload(f)) + Chunk("LIST", "info") +
                                                     Chunk("data", Tone(220, 0.005))));
    Seed("ogg", "tone.ogg", VorbisTone(440, 0.05));
    Seed("midi", "note.mid", MidiNote(60, 0.5));
    Seed("midi", "program.mid", MidiNote(72, 0.25, 40));
}

void Texts(const std::filesystem::path& repo) {
    Seed("qel", "values.qel",
         "var n = 1.5; var s = \"a\\\"b\"; var l = {1, \"x\", {}}; var p = &l[1]; var c = cont();\n"
         "n = add(n, 2, mult(3, 4)); s = add(s, \"c\"); push_back(&l, n);\n");
    Seed("qel", "runtime.qel",
         "avar(\"gold\", 5); timer_make(\"t\", 0.5, \"avar(\\\"gold\\\", add(avar(\\\"gold\\\"), 1));\");\n"
         "timer_make(\"p\", 1, \"nop();\"); timer_stop(\"p\"); var x = if(less(1, 2), \"yes\", \"no\");\n");
    Seed("qel", "errors.qel", "var a = 1; a = \"b\"; sqrt(-1); div(1, 0); var = 3;\n");
    // Lists nested in lists, a list pushed onto itself until it is refused,
    // and a script queued to load twice: the counting of sizes and loads.
    Seed("qel", "growing.qel",
         "var l = {1, {2, {3, {4, {}}}}}; push_back(&l, l); push_back(&l, l); push_back(&l, 1);\n"
         "script_load(\"s\"); script_load(\"s\"); var d = add(1, add(1, add(1, 1)));\n");
    SeedFile("globals_file", "kest_globals.qel", repo / "Data/global_vars/kest_globals.qel");
    Seed("globals_file", "every_type.qel",
         "add_var( \"b\", \"bool\", 1 );\nadd_var( \"c\", \"char\", -3 );\nadd_var( \"f\", \"float\", 1e39 );\n"
         "add_var( \"d\", 0.333333 );\nadd_var( \"s\", \"string\", \"a\\\"b\\\\c\" );\nadd_var( \"u\", \"unsigned int\", -1 );\n");
    Seed("sequences", "patrol.gus", kFuzzPatrolGus);
    Seed("sequences", "loops.gus", "#sequence \"a\";\n# seq_jump(\"b\");\n#sequence \"b\";\n# seq_jump(\"a\", 0);\n");
    // An operation nested past the limit, one long one, headers of any case.
    std::string deep = "1";
    for (int i = 0; i < 300; ++i) deep = "add(1, " + deep + ")";
    Seed("sequences", "deep.gus",
         "#SEQUENCE \"a\";\n# avar(\"n\", " + deep + ");\n# // " + std::string(2000, 'x') +
             "\n nop(); wait(0.1);\n#Sequence \"b\";\n# seq_jump(\"a\", 1);\n");
    Seed("events", "talk.ded",
         "#prompt \"start\";\n#text \"Hello.\";\n#action avar(\"met\", 1);\n#response \"more\";\n#text \"More?\";\n"
         "#response\n#text \"Hidden.\";\n#guard 0;\n#prompt \"more\";\n#text \"There is more.\";\n#response\n#text \"Bye.\";\n");
    Seed("input_script", "menu_game.txt",
         "# skip the intro and the splash\n1 keydown Space\n3 keyup Space\n5 keydown Space\n7 keyup Space\n"
         "8 move 60 265\n8 buttondown left\n9 buttonup left\n20 keydown 0x7b\n21 keyup w\n");
    Seed("input_script", "bad_lines.txt", "x keydown A\n3 move 10\n3 buttondown thumb\r\n-1 keyup 256\n\n2 jump");
    SeedFile("factions", "default.fac", repo / "Data/factions/default.fac");
    SeedFile("npc_file", "player.npc", repo / "Data/characters/player.npc");
    Seed("npc_file", "blocks.npc",
         "#general *name = \"miller\"; *rad = 0.4; *dam_part_vec = {\"blood\"};\n"
         "#attribute \"health\";\n#help \"Harm.\";\n#base 20;\n#step 5;\n"
         "#interaction\n#action run();\n#event\n##begin\n#prompt \"start\";\n#text \"Hi.\";\n##end\n"
         "#on_spell_circle heal();\n#control \"do nothing\";\n##begin\n#sequence \"s\";\n##end\n");
    SeedFile("land_type", "grass.qel", repo / "Data/land_types/grass.qel");
    SeedFile("land_type", "dirt.qel", repo / "Data/land_types/dirt.qel");
    SeedFile("particles", "bomb_01.qel", repo / "Data/particles/bomb_01.qel");
    SeedFile("skill_desc", "interact.qel", repo / "Data/skills/interact.qel");
    Seed("skill_desc", "modifiers.qel",
         "*activation_scheme = \"Timed\"; *active_time = 0.5; *min_light_bracket = 1; *max_light_bracket = 5;\n"
         "*continuous_health_leak = 0.5; *health_activation_cost = 1; *animations = {\"cast\"};\n"
         "add_active_att_modifier(\"speed\", 2, 1);\nadd_continuous_att_modifier(\"res\", 0.5, 0);\n");
    // The obstacle target's folder holds the model "m".
    Seed("obstacle_desc", "rock.qel",
         "*shape = \"circle\"; *rad = 0.5; *vis_res_model = \"m\"; *mass = 40;\n"
         "*deb_types = {\"item\", \"Particle\"}; *deb_names = {\"pebble\", \"dust_01\"};\n"
         "*deb_die_nums = {2, 4}; *deb_time_ls = {0, 0}; *deb_time_hs = {0, 0}; *deb_life_ls = {15, 5};\n"
         "*deb_life_hs = {25, 10}; *deb_speed_ls = {2, 1}; *deb_speed_hs = {4, 3};\n");
    Seed("obstacle_desc", "lamp.qel",
         "*shape = \"Polygon\"; *vert_x = {-1, 1, 0}; *vert_y = {0, 0, 2}; *vis_res_model = \"m\";\n"
         "*anim_type = \"idle\"; *hide_life = 40; *is_light_hoarder = 1; *start_light = 60; *max_light = 100;\n"
         "*deb_types = {\"obstacle\"}; *deb_names = {\"fuzz\"}; *deb_die_nums = {1}; *deb_time_ls = {1};\n"
         "*deb_time_hs = {2}; *deb_life_ls = {1}; *deb_life_hs = {2}; *deb_speed_ls = {1}; *deb_speed_hs = {2};\n");
    SeedFile("obstacle_desc", "crate.qel", repo / "Data/obstacles/crate.qel");
    // The first byte sets the width.
    Seed("markup", "styles.txt",
         std::string("\x10") + "Hello <color=red>world</color>! <size=2>big</size> <b>bold</b><s>shade</s><br>next");
    Seed("markup", "escapes.txt", std::string("\x04") + "a\\<b> \\n line\nfeed <x=1> <> <color=ff8000>");
    // The first byte is the base folder's length.
    Seed("paths", "plain.bin", std::string("\x09") + "Data/tex/" + "sub/a.tga");
    Seed("paths", "windows.bin", std::string("\x05") + "base\\" + "..\\x\\.\\y");
}

// Character records: a fresh one, and one with a .npc name, attributes,
// controllers from both sources, values, an item, a reference and a colour
// (the fuzz target's folders hold folk.npc, gem.itm and patrol.gus).
void Characters() {
    if (GlobalVars().GetType("ch_int_detect_range") == 0) AddGlobalVar("ch_int_detect_range", GVT_FLOAT, false);
    CCharacter fresh;
    Seed("record_character", "fresh.bin", Written([&](std::ostream& out) { fresh.Save(out); }));
    CCharacter folk;
    folk.SetName("miller");
    folk.Profile().npcName = "folk";
    folk.Attributes().Insert("health").base = 30.0;
    folk.Values().Insert("met") = 2.0;
    for (const char* parameters : {"", "patrol"}) {
        auto* controller = new CController(&folk);
        controller->name = "do nothing";
        controller->parameters = parameters;
        controller->flag = 1;
        folk.PushController(controller);
    }
    CItemDesc gem;
    gem.fileName = "gem";
    folk.Kit().AddItem(gem);
    folk.Kit().SelectItem(0);
    folk.Links().entries.push_back(new CObjectRef(&folk.Links()));
    folk.SetOverrideColour(ColorRGBA().Set(0.5f, 0.25f, 1.0f, 0.75f));
    Seed("record_character", "folk.bin", Written([&](std::ostream& out) { folk.Save(out); }));
    // A script controller half way through its patrol: a pushed sequence, a
    // walk, a turn and an animation timer in its motion state.
    CCharacter walker;
    walker.SetName("walker");
    CControlCommand script(CControlCommand::Push, "script", kFuzzPatrolGus, 0);
    if (walker.PushControlFromCommand(script)) {
        auto* running = static_cast<CScriptController*>(walker.Controllers().back());
        running->ExecuteOperation("seq_push(\"idle\");");
        ScriptMotionState& motion = running->Motion();
        motion.target = {4.0f, 2.5f};
        motion.turnMode = ScriptMotionState::kTurnBy;
        motion.turnValue = 1.5f;
        motion.timers = {{0, 2.0f}, {3, 0.5f}};
        Seed("record_character", "scripted.bin", Written([&](std::ostream& out) { walker.Save(out); }));
    }
}

// Level bodies against the target's descriptions: a small level with a
// rock, a character, a light object and two spawn points under its own
// ambient light, and a bare one with the ambient term off.
void LevelBodies() {
    FuzzObstacleDescriptions();
    FuzzCharacterTunables();
    CKestWorld world;
    world.NewLevel("meadow", 3, 2);
    world.SetOnLoadScript("patrol");
    world.MakeObstacle(1.5f, 0.5f, ObstacleDescRegistry::Find("rock")->index);
    if (auto* folk = dynamic_cast<CCharacter*>(world.MakeCharacter(0))) folk->SetName("miller");
    if (auto* lamp = dynamic_cast<CLightObject*>(world.CreateObject(kLightObjectClassId))) lamp->name = "lamp";
    world.AddSpawnPoint(0.5f, 0.5f);
    world.AddSpawnPoint(2.5f, 1.5f);
    world.SetAmbient(ColorRGBA(0.3f, 0.3f, 0.4f));
    world.SetTimeOfDayWeight(0.5f);
    Seed("level_body", "meadow.bin", Written([&](std::ostream& out) { world.WriteLevelBody(out); }));
    CKestWorld bare;
    bare.NewLevel("bare", 1, 1);
    bare.Scene().lightManager.SetAmbientOn(false);
    Seed("level_body", "bare.bin", Written([&](std::ostream& out) { bare.WriteLevelBody(out); }));
}

// Saved games: a player in a small level "meadow" (the name the target's
// own level file has), saved by the game's writer in the same level and at
// a level change, with a running global script; and one as an earlier
// version saved it, without the record of its level.
void SavedGames() {
    FuzzCharacterTunables();
    FuzzScriptFolder();
    const std::string folder = FuzzFreshFolder("saved");
    CKestWorld world;
    world.NewLevel("meadow", 2, 2);
    world.SetPlaying(true);
    world.Clock().time = 615.0f;
    if (auto* player = dynamic_cast<CCharacter*>(world.MakeCharacter(0))) player->SetName("player");
    QueueGlobalScriptLoad("patrol");
    UpdateScriptRuntime(0.5f);
    // The record of the level saved with it names the target's own meadow;
    // a save of an earlier version has none.
    const std::string meadow = FuzzMeadowLevelFile();
    for (const char* next : {"", "meadow"}) {
        std::string lump;
        SaveGamePair pair;
        if (!world.WriteSaveGame(folder, next) || !PlatformReadFile(folder + kSaveGameFileName, lump) ||
            !FindSaveGamePair(lump, pair))
            std::exit(1);
        const std::string records = lump.substr(0, pair.recordsEnd);
        Seed("save_game", *next ? "level_change.sav" : "same_level.sav",
             records + SaveGamePairRecord("meadow", meadow));
        if (!*next) Seed("save_game", "earlier.sav", records);
    }
    ResetScriptRuntime();
}

// Lists of files saved as one: a whole set, one of a single file, and one
// naming a file with no part waiting.
void SaveSets() {
    const std::string header = std::string(kFileSetHeader) + "\n";
    Seed("file_set", "pair.swap", header + "a.lvl\nlump.sav\n");
    Seed("file_set", "one.swap", header + "lump.sav\n");
    Seed("file_set", "gone.swap", header + "b.lvl\nlump.sav\n");
    Seed("file_set", "replace.swap", header + "a.lvl\nlump.sav\n\nb.lvl\n");
}

// Item records: a gem set up from its file, aged and lit, and a pebble with
// a reference (the fuzz target's item folder holds both files).
void Items() {
    FuzzFolderVars({"path_item"});
    FuzzWriteFile("gem.itm", "#general\n*name = \"Gem\"; *rad = 0.2; *lifetime = 30;\n#on_creation\nwait(1);\n");
    FuzzWriteFile("pebble.itm", "#general\n*name = \"Pebble\"; *rad = 0.15; *player_only = 1; *attracted = 1;\n");
    CItemDesc gem;
    if (!gem.LoadFile("gem")) std::exit(1);
    CPhysicalItem item;
    item.ApplyDesc(gem);
    item.SetPosition(4.0f, 5.0f);
    item.age = 12.5f;
    item.emitter.SetLevel(20.0f);
    Seed("record_physical_item", "gem.bin", Written([&](std::ostream& out) { item.Save(out); }));
    CItemDesc pebble;
    if (!pebble.LoadFile("pebble")) std::exit(1);
    CPhysicalItem stone;
    stone.ApplyDesc(pebble);
    stone.Links().entries.push_back(new CObjectRef(&stone.Links()));
    Seed("record_physical_item", "pebble.bin", Written([&](std::ostream& out) { stone.Save(out); }));
}

// Effect records: a fresh explosion and one half grown, loud, with its
// own particles and a spared faction; a fresh vortex and one pulsing with
// no visuals; a push circle.
void Effects() {
    CExplosion fresh;
    Seed("record_explosion", "fresh.bin", Written([&](std::ostream& out) { fresh.Save(out); }));
    CExplosion blast;
    blast.SetPosition(6.0f, 7.0f);
    blast.maxRadius = 4.0f;
    blast.duration = 0.8f;
    blast.elapsed = 0.4f;
    blast.firstParticle = "spark";
    blast.quiet = true;
    blast.emitter.SetLevel(50.0f);
    Seed("record_explosion", "half_grown.bin", Written([&](std::ostream& out) { blast.Save(out); }));

    CVortex calm;
    Seed("record_vortex", "fresh.bin", Written([&](std::ostream& out) { calm.Save(out); }));
    CVortex whirl;
    whirl.SetPosition(3.0f, 4.0f);
    whirl.SetRadius(2.5f);
    whirl.radialStrength = -1.0f;
    whirl.swirlStrength = 2.0f;
    whirl.lift = 5.0f;
    whirl.balance = 0.5f;
    whirl.pulseTimer = 0.3f;
    whirl.life = 6.0f;
    whirl.fadeTime = 4.8f;
    whirl.noVisuals = true;
    Seed("record_vortex", "pulsing.bin", Written([&](std::ostream& out) { whirl.Save(out); }));

    CPushCircle shove;
    shove.SetUpStrike({2.0f, 3.0f, 0.0f}, 4.0f, {100.0f, 0.0f, 10.0f}, nullptr, false);
    Seed("record_push_circle", "shove.bin", Written([&](std::ostream& out) { shove.Save(out); }));
}

void Records() {
    GlobalVarTable vars;
    vars.AddGlobalVar("gold", GVT_DOUBLE, true);
    *static_cast<double*>(vars.GetGlobalVar("gold", GVT_DOUBLE)) = 5.0;
    vars.AddGlobalVar("name", GVT_STRING, true);
    *vars.GetGlobalVarString("name") = "hero";
    vars.AddGlobalVar("small", GVT_CHAR, true);
    Seed("record_global_vars", "three.bin", Written([&](std::ostream& out) { vars.Write(out); }));

    FuzzScriptFolder();
    RunQel("avar(\"gold\", 5); timer_make(\"t\", 2.5, \"avar(\\\"gold\\\", 6);\"); timer_make(\"p\", 1, \"nop();\");"
           "timer_stop(\"p\");");
    QueueGlobalScriptLoad("patrol");
    UpdateScriptRuntime(0.5f);
    Seed("record_runtime_state", "patrol.bin", Written([](std::ostream& out) { WriteScriptRuntimeState(out); }));
    ResetScriptRuntime();

    CGlobalScript script;
    script.LoadSequences(kFuzzPatrolGus, "patrol");
    script.Run(0.5f);
    Seed("record_sequence_runner", "walking.bin", Written([&](std::ostream& out) { script.SaveState(out); }));

    CVec3Track track;
    track.AddKey({0, 0, 0}, 0.0f);
    track.AddKey({1, 2, 3}, 0.5f);
    track.AddKey({4, 2, 0}, 2.0f);
    track.clock = 0.75f;
    Seed("record_key_track", "vec3.bin", "\x01" + Written([&](std::ostream& out) { track.Save(out); }));
    CFloatKeyCurve curve;
    curve.AddKey(1.0f, 0.0f);
    curve.AddKey(3.0f, 1.0f);
    curve.clock = 0.5f;
    Seed("record_key_track", "float.bin", std::string(1, '\0') + Written([&](std::ostream& out) { curve.Save(out); }));

    {
        // A position indicator fading in and a character indicator with a
        // health tint; then an icon from outside path_texture, dropped on load.
        CIndicatorList indicators;
        indicators.MakePositionIndicator("spot", 2.0f, 4.0f, {1, 2, 3}, ColorRGBA().Set(1, 0.5f, 0, 0.8f), true,
                                         30.0f, nullptr);
        indicators.MakeCharacterIndicator("who", 0.5f, 0.0f, "player", true, ColorRGBA(0, 1, 0), false, 24.0f,
                                          nullptr);
        indicators.Update(0.25f);
        Seed("record_indicators", "two.bin", Written([&](std::ostream& out) { indicators.Save(out); }));
        std::string iconed = Written([&](std::ostream& out) { indicators.Save(out); });
        iconed.pop_back();
        Seed("record_indicators", "foreign_icon.bin", iconed + "elsewhere/icon.tga" + '\0');
    }

    {
        CCameraController fresh;
        Seed("record_camera", "fresh.bin", Written([&](std::ostream& out) { fresh.Save(out); }));
        CCameraController moving;
        moving.Reset();
        moving.positionMode = CCameraController::kPositionFollow;
        moving.eye.AddKey({3, 4, 5}, 1.0f);
        moving.Shake(0.5f, 1.0f);
        moving.Update(0.25f);
        Seed("record_camera", "moving.bin", Written([&](std::ostream& out) { moving.Save(out); }));
    }

    {
        CObjectRefList a, b;
        a.entries.push_back(new CObjectRef(&a));
        b.entries.push_back(new CObjectRef(&b));
        a.entries.push_back(new CObjectRef(&a));
        CObjectRef::Link(a.entries[0], b.entries[0]);
        Seed("record_object_refs", "linked.bin", Written([&](std::ostream& out) { a.Save(out); }));
    }

    CWorldObject circle;
    circle.MakeCircle(1.0f, 2.0f, 0.5f);
    circle.MakeRigidBody();
    Seed("record_world_object", "circle_with_body.bin", Written([&](std::ostream& out) { circle.Save(out); }));
    CWorldObject still;
    still.MakeCircle(-3.0f, 4.0f, 2.0f);
    Seed("record_world_object", "circle.bin", Written([&](std::ostream& out) { still.Save(out); }));

    Seed("dam", "tetra.dam", modelfx::Bytes(modelfx::Tetra()));

    // A Create naming the start level, then an Update naming another, as the
    // world view's MakeCreate and MakeUpdate write them: each with the clock
    // (9:10 a.m. at 60 game minutes a minute, then 9:11 paused).
    Seed("world_view", "two_levels.bin",
         std::string("start\0\0\x80\x09\x44\0\0\x70\x42", 14) + std::string("caves\0\0\xc0\x09\x44\0\0\0\0", 14));
    Seed("world_view", "no_nul.bin", "startcaves");

    // A character's Create (owner 1, place (3.5, 4.25), light 63), then a
    // move with velocity and a light change, as the character view writes them.
    Seed("character_view", "create_move_light.bin",
         std::string("\x0e\x01\x00\x00\x00\x05\x5e\x01\xa9\x01\x00\x00\x00\x00\x3f", 15) +
             std::string("\x09\x01\x64\x00\xc8\x00\xfa\x00\xff\xff", 10) + std::string("\x02\x04\xff", 3));
    Seed("character_view", "owner_only.bin", std::string("\x04\x05\x00\x00\x00\x09\x00\x00\x00\x00\x00\x00\x00\x00\x00", 15));
    // A Create naming its look (the player's file) with the whole state, as
    // the character view now writes them, then a whole-state update.
    Seed("character_view", "create_look.bin",
         std::string("\x15\x01\x00\x00\x00\x06player\x05\x5e\x01\xa9\x01\x00\x00\x00\x00\x3f", 22) +
             std::string("\x0a\x05\x64\x00\xc8\x00\xfa\x00\xff\xff\x40", 11));

    // The Create's length, the Create (x, y, description), then the Update (x, y, vx, vy).
    auto words = [](std::initializer_list<int> values) {
        std::string out;
        for (int v : values) out += {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
        return out;
    };
    Seed("obstacle_view", "create_move.bin", "\x06" + words({150, -200, 0}) + words({-3000, 32767, 10, -10}));
    Seed("obstacle_view", "lamp_short_update.bin", "\x06" + words({0, 0, 1}) + words({5, 5, 5}));
    Seed("obstacle_view", "unknown_description.bin", "\x06" + words({0, 0, -1}) + words({1, 1, 1, 1}));

    // The first byte picks the reader: connect, welcome, query, answer.
    auto packet = [](char kind, const std::vector<std::uint8_t>& bytes) {
        return std::string(1, kind) + std::string(bytes.begin(), bytes.end());
    };
    NetGuid application{};
    for (std::size_t i = 0; i < application.size(); ++i) application[i] = static_cast<std::uint8_t>(i * 17);
    Seed("session_packets", "connect.bin", packet(0, SessionPacket::BuildConnect(application, {1, 2, 3})));
    Seed("session_packets", "welcome.bin", packet(1, SessionPacket::BuildWelcome(7)));
    SessionPacket::EnumQuery query;
    query.application = application;
    query.echo = 1234;
    Seed("session_packets", "query.bin", packet(2, SessionPacket::BuildEnumQuery(query)));
    SessionPacket::EnumAnswer answer;
    answer.application = application;
    answer.echo = 1234;
    answer.maxPlayers = 4;
    answer.currentPlayers = 1;
    answer.name = "Tarrowmere";
    answer.reply = {9, 8, 7};
    Seed("session_packets", "answer.bin", packet(3, SessionPacket::BuildEnumAnswer(answer)));
    SeedFile("dam", "crate.dam", g_seeds.parent_path().parent_path() / "Data/models/crate.dam");

    CLightObject lamp;
    CProjectile projectile;
    Seed("record_projectile", "end.bin", Written([&](std::ostream& out) { projectile.Save(out); }));
    Seed("record_light_object", "unnamed.bin", Written([&](std::ostream& out) { lamp.Save(out); }));
    lamp.name = "lamp";
    lamp.emitter.position.Set(3.0f, 4.0f, 4.0f);
    lamp.emitter.SetLevel(100.0f);
    lamp.emitter.offset = 2.5f;
    lamp.emitter.light.isSpot = false;
    Seed("record_light_object", "lamp.bin", Written([&](std::ostream& out) { lamp.Save(out); }));

    CRegion gate;
    gate.SetVertices({{6.0f, 6.0f}, {10.0f, 6.0f}, {10.0f, 9.0f}, {6.0f, 9.0f}});
    gate.selected[1] = 1;
    gate.selectedCount = 1;
    Seed("record_region", "square.bin", Written([&](std::ostream& out) { gate.Save(out); }));
    CRegion wall;
    wall.SetVertices({{0.0f, 0.0f}, {1.0f, 0.0f}});
    wall.ResetBody();
    Seed("record_region", "solid_open.bin", Written([&](std::ostream& out) { wall.Save(out); }));
    Seed("region_file", "greeting.drd",
         "The gate's greeting.\n#char_enter\n\"player\";\n#action\navar(\"greeted\", add(avar(\"greeted\"), 1));\n"
         "#event\n##begin\n#prompt\n*str = \"start\";\n#text\n*str = \"Welcome.\";\n##end\n"
         "#char_exit\n\"\";\n#action\nnop();\n");
    Seed("region_file", "examine.drd",
         "#CHAR_OVER \"player\";\n#Action avar(\"x\", this_x());\n#char_examine\n#action\nnop();\n"
         "#continuous\n#action\nnop();\n#bogus\n");

    // Against the target's own descriptions: a plain rock, a named and timed
    // rock, a lamp post with its light, and one saved while hiding.
    FuzzObstacleDescriptions();
    {
        CObstacle rock, lamp;
        rock.SetUp(*ObstacleDescRegistry::Find("rock"), 3.0f, 4.0f);
        Seed("record_obstacle", "rock.bin", Written([&](std::ostream& out) { rock.Save(out); }));
        rock.SetTypeName("gate");
        rock.lifetimeActive = true;
        rock.lifetimeLeft = 5.0f;
        rock.life = 20.0f;
        Seed("record_obstacle", "timed.bin", Written([&](std::ostream& out) { rock.Save(out); }));
        lamp.SetUp(*ObstacleDescRegistry::Find("lamp"), 6.0f, 6.0f);
        Seed("record_obstacle", "lamp.bin", Written([&](std::ostream& out) { lamp.Save(out); }));
        lamp.hideLife = 0.0f;
        for (int i = 0; i < 4; ++i) lamp.UpdateHiding(0.02f);
        Seed("record_obstacle", "hidden.bin", Written([&](std::ostream& out) { lamp.Save(out); }));
    }

    ResourceList list;
    ResetResourceList(list);
    list.Add("texture", "splat_round.tga");
    list.Add("landtype", "grass");
    Seed("record_resource_list", "level.bin", Written([&](std::ostream& out) { list.Save(out); }));

    TerrainRecord terrain;
    terrain.textureNames[0] = "sky_01.tga";
    terrain.textureNames[1] = "water_ripple.tga";
    terrain.textureNames[2] = "water_sparkle.tga";
    terrain.landTypes = {{0, "grass"}, {3, "dirt"}};
    terrain.width = 3;
    terrain.height = 2;
    terrain.cells = {{0, 9000, 0}, {3, 8000, 400}, {0, 7000, 900}, {3, 9000, 0}, {0, 9999, 5}, {-1, 100, 0}};
    Seed("terrain_record", "two_land_types.bin", Written([&](std::ostream& out) { WriteTerrainRecord(out, terrain); }));
    terrain.landTypes.clear();
    terrain.width = terrain.height = 1;
    terrain.cellSizeX = 2.5f;
    terrain.cells = {{-1, 9800, 200}};
    Seed("terrain_record", "one_cell.bin", Written([&](std::ostream& out) { WriteTerrainRecord(out, terrain); }));

    CLandChanger hill;
    hill.x = hill.y = 6.0f;
    hill.innerRadius = 1;
    hill.radius = 4;
    hill.raise = true;
    hill.lowHeight = 16.0f;
    hill.highHeight = 19.5f;
    hill.smooth = 0.5f;
    hill.duration = 4.0f;
    Seed("land_changer_record", "timed_hill.bin", Written([&](std::ostream& out) { hill.Save(out); }));
    CLandChanger dig;
    dig.additive = dig.instant = true;
    dig.lowHeight = -2.0f;
    dig.radius = 3;
    Seed("land_changer_record", "instant_dig.bin", Written([&](std::ostream& out) { dig.Save(out); }));

    Effects();
    Characters();
    Items();
    LevelBodies();
    SavedGames();
}

// Whole level files as the game writes them, against the target's own
// descriptions: a small level with a rock, a character, a light and spawn
// points, and a bare one; and the bundled levels.
void LevelFiles(const std::filesystem::path& repo) {
    FuzzObstacleDescriptions();
    FuzzCharacterTunables();
    const std::string folder = FuzzFreshFolder("levels");
    CKestWorld world;
    world.NewLevel("meadow", 3, 2);
    world.SetOnLoadScript("patrol");
    world.MakeObstacle(1.5f, 0.5f, ObstacleDescRegistry::Find("rock")->index);
    if (auto* folk = dynamic_cast<CCharacter*>(world.MakeCharacter(0))) folk->SetName("miller");
    world.CreateObject(kLightObjectClassId);
    world.AddSpawnPoint(0.5f, 0.5f);
    if (!world.WriteLevel(folder)) std::exit(1);
    SeedFile("level_file", "meadow.lvl", folder + "meadow" + kLevelFileExtension);
    world.NewLevel("bare", 1, 1);
    if (!world.WriteLevel(folder)) std::exit(1);
    SeedFile("level_file", "bare.lvl", folder + "bare" + kLevelFileExtension);
    SeedFile("level_file", "intro.lvl", repo / "Data/levels/intro.lvl");
}

// The readers nothing fuzzed before: item files, the sound tables, the
// skills' world objects, the screen effects' section, the automation
// lists, model animation and the session's handlers.
void Untried(const std::filesystem::path& repo) {
    for (const char* item : {"gem", "pebble", "tonic"})
        SeedFile("item_file", std::string(item) + ".itm", repo / "Data/items" / (std::string(item) + ".itm"));

    std::string table;
    if (!PlatformReadFile((repo / "Data/var/brush_sounds.qel").string(), table)) std::exit(1);
    Seed("sound_tables", "brush_sounds.bin", std::string(1, '\0') + table);
    if (!PlatformReadFile((repo / "Data/var/terrain_sounds.qel").string(), table)) std::exit(1);
    Seed("sound_tables", "terrain_sounds.bin", "\x01" + table);

    // One of each: bomb, blast, shot, flare, flare demon.
    Seed("record_skill_objects", "each.bin", std::string("\0\x01\x02\x03\x04", 5));

    CScreenFXManager effects;
    effects.MakeEffect("glow", "blur", "");
    effects.MakeEffect("fade", "wash", "");
    effects.SetFade("glow", 2.0f, 1.0f);
    effects.Update(0.5f);
    effects.KillEffect("fade", 1.0f);
    Seed("record_screen_effects", "two.bin", Written([&](std::ostream& out) { effects.Save(out); }));

    Seed("automation_lists", "settings.bin",
         std::string("40:C,60:Esc,2:x\0" "5:430:470,7:0:0\0" "Data/items/gem.itm, cancel ,missing.npc,", 72));

    // Steering: four steps (animation, weight, fade, speed, time and step),
    // then the eye and the light.
    const std::string steer("\x00\x20\x81\x08\x40" "\x01\x40\x02\xf8\x20" "\x00\x00\x84\x10\x10"
                            "\x01\x20\x00\x80\x7f" "\x05\x05\x0a\xf6",
                            24);
    Seed("model_animation", "tetra.bin", steer + modelfx::Bytes(modelfx::Tetra()));
    std::string crate;
    if (!PlatformReadFile((repo / "Data/models/crate.dam").string(), crate)) std::exit(1);
    Seed("model_animation", "crate.bin", steer + crate);

    // The session scripts: an operation byte and its bytes at a time.
    const auto bytes = [](std::initializer_list<int> values) {
        std::string out;
        for (int v : values) out += static_cast<char>(v);
        return out;
    };
    const auto block = [&](std::initializer_list<int> values) {
        return std::string(1, static_cast<char>(values.size())) + bytes(values);
    };
    // The host: peer 1 connects and joins, sends an Update and a Create;
    // peer 2 connects, asks for the session and sends bytes as its connect
    // packet; frames pass and peer 1 leaves.
    const std::string host = bytes({0x00}) + bytes({0x02, 0x01}) + block({'h', 'i'}) + bytes({0x05, 0x00}) +
                             bytes({0x03, 0x00}) + block({1, 0, 0, 0, 0}) + bytes({0x00}) +
                             bytes({0x03, 0x01}) + block({0, 0, 0, 0}) + bytes({0x00, 0x00}) + bytes({0x12}) +
                             bytes({0x04, 0x34, 0x12, 0x40}) + block({}) + bytes({0x14, 0x00}) + block({1, 2, 3}) +
                             bytes({0x05, 0x01, 0x05, 0x01, 0x01, 0x00});
    Seed("session_host", "join_speak_leave.bin", host);

    // The client: the host's connect and welcome (player 7), the world view
    // naming meadow, a character's Create at (3, 4) and a move to (6, 8), a
    // level change to caves, the character's Delete, frames, the end.
    const std::string client = bytes({0x00}) + bytes({0x01, 0x01}) + block({}) + bytes({0x07, 0x05, 0x00}) +
                               bytes({0x02, 0x00, 0x00, 0x03, 0x01}) + bytes({0x02, 0x00, 0x01, 0x00}) +
                               block({7, 0, 0, 0, 0, 1, 0x2c, 0x01, 0x90, 0x01, 0, 0, 0, 0}) + bytes({0x00, 0x05, 0x00}) +
                               bytes({0x02, 0x01, 0x01, 0x00}) + block({1, 0x58, 0x02, 0x20, 0x03, 0, 0, 0, 0}) +
                               bytes({0x02, 0x01, 0x00, 0x07, 0x05, 0x00, 0x02, 0x02, 0x01, 0x00}) + block({}) +
                               bytes({0x05, 0x00, 0x04, 0x00});
    Seed("session_client", "level_change.bin", client);

    LevelFiles(repo);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <repository>\n");
        return 2;
    }
    const std::filesystem::path repo(argv[1]);
    g_seeds = repo / "fuzz" / "seeds";
    FuzzSetUp();
    Images();
    Sounds();
    Texts(repo);
    Records();
    SaveSets();
    Untried(repo);
    return 0;
}
