/*
 * Ties the frame loop to the game's subsystems. MainDoOnce fills the global variable table first,
 * since the data paths and physics settings that follow are looked up in it, and then starts the
 * application. In each frame MainDrawFrame draws the top mode, the interface and the timing
 * overlay, and MainUpdate moves the world on; both limit the step through HookStep. At the end
 * MainEndModes has to run before MainShutDown, which frees what the modes may still be using.
 */
#include "app/hooks.h"

#include "app/application.h"
#include "characters/skill.h"
#include "core/frame_timer.h"
#include "physics/collision_world.h"
#include "platform/gl.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/timer.h"
#include "render/frame_submit.h"
#include "scene/model_library.h"
#include "scene/tex_fx.h"
#include "script/global_var.h"
#include "script/script_runtime.h"
#include "shell/font.h"
#include "shell/gui/gui_root.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "terrain/surface_sounds.h"
#include "world/faction_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* kDataFolder = "Data/";
constexpr const char* kGlobalsFile = "Data/global_vars/kest_globals.qel";
constexpr int kKeyI = 'I';

bool g_overlayShown = false;
// Whether g_overlayPreviousTime holds a real time yet; the first overlay drawn sets both.
bool g_overlayTimerStarted = false;
float g_overlayPreviousTime = 0.0f;
bool g_gravityReported = false;

// Limits only long steps: after a stall of 0.25 s the game moves on by 0.1 s, while a step of
// 0.016 s passes unchanged.
float HookStep(float dt) { return dt > kMaxHookStep ? kMaxHookStep : dt; }

// A file in the folder a variable names, joined as every data path is (a "\"
// from the globals file reads as "/"); false (after the table's box) when the
// folder variable is missing.
bool FolderFile(const char* folderVar, const char* file, std::string& path) {
    const std::string* folder = GetGlobalVarString(folderVar);
    return folder && ResolvePath(*folder, file, path);
}

// Gravity may be declared with any numeric type. A missing or text variable
// is reported once, not in a box every frame, and leaves the gravity as it was.
void CopyGravity() {
    GlobalVarTable& table = GlobalVars();
    // Held while the variable is found and read, because Find gives a pointer into the shared
    // table.
    CLockGuard guard(table.Lock());
    const GlobalVar* gravity = table.Find("env_gravity");
    // The range test leans on the order of the type constants: each type from GVT_BOOL to
    // GVT_LONG_DOUBLE has to be one that Number can read.
    if (gravity && gravity->Type() >= GVT_BOOL && gravity->Type() <= GVT_LONG_DOUBLE) {
        g_PhysicsGravity = static_cast<float>(gravity->Number());
        return;
    }
    if (g_gravityReported) return;
    g_gravityReported = true;
    table.GetGlobalVar("env_gravity", GVT_FLOAT); // shows the table's own box
}

// The timing variables are written by the world and collision updates; one
// that has gone missing is reported by the table and left out of its line.
void AppendTiming(std::string& line, const char* label, const char* name) {
    // The cast is right only for a variable declared GVT_FLOAT, as MainDoOnce declares the six
    // timing variables. The label is used as the format and has to hold exactly one floating-point
    // conversion.
    const float* value = static_cast<const float*>(GetGlobalVar(name, GVT_FLOAT));
    if (!value) return;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, label, static_cast<double>(*value));
    line += buffer;
}

// Expects the 2D projection MainDrawFrame has set. The render time runs from frameStart, taken
// before the top mode was drawn, so it covers the mode and the interface but not MainUpdate.
void DrawTimingOverlay(float frameStart) {
    const int x = 30;
    const int h = GetScreenHeight();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLoadIdentity();

    const float now = static_cast<float>(g_FrameTimer.GetMilliseconds());
    DrawTextAt(x, h - 40, 1, "Render Time: %f", static_cast<double>(now - frameStart));

    if (!g_overlayTimerStarted) {
        g_overlayPreviousTime = static_cast<float>(g_FrameTimer.GetMilliseconds());
        g_overlayTimerStarted = true;
    }
    const float fpsNow = static_cast<float>(g_FrameTimer.GetMilliseconds());
    // The times are in milliseconds, so 20 between two overlay draws gives 1000 / 20 = 50 frames
    // per second.
    DrawTextAt(x, h - 20, 1, "Frames Per Second: %f", 1000.0 / static_cast<double>(fpsNow - g_overlayPreviousTime));
    g_overlayPreviousTime = fpsNow;

    std::string maps;
    AppendTiming(maps, "Maps:      %04f", "maps_time");
    AppendTiming(maps, "  Col:    %04f", "col_time");
    AppendTiming(maps, "  Update: %04f", "update_time");
    DrawString(static_cast<float>(x), static_cast<float>(h - 80), 1, maps.c_str());

    std::string particles;
    AppendTiming(particles, "Particles: %04f", "part_time");
    AppendTiming(particles, "  Lights: %04f", "light_time");
    AppendTiming(particles, "  World:  %04f", "world_time");
    DrawString(static_cast<float>(x), static_cast<float>(h - 60), 1, particles.c_str());

    const int* mouseX = static_cast<const int*>(GetGlobalVar("mouse_x", GVT_INT));
    const int* mouseY = static_cast<const int*>(GetGlobalVar("mouse_y", GVT_INT));
    if (mouseX && mouseY) DrawTextAt(x, h - 100, 1, "Mouse: (%d, %d)", *mouseX, *mouseY);
}

} // namespace

bool TimingOverlayShown() { return g_overlayShown; }
void SetTimingOverlayShown(bool shown) { g_overlayShown = shown; }

void ResetHookState() {
    g_overlayShown = false;
    g_overlayTimerStarted = false;
    g_overlayPreviousTime = 0.0f;
    g_gravityReported = false;
}

bool MainDataPresent() {
    // With an error code the file system checks do not throw; a path that cannot be examined
    // counts as missing.
    std::error_code ec;
    const std::string here = PlatformCurrentDirectory();
    std::string text;
    // The folder is tested before the file in it, so the box names the outermost thing that is
    // missing. The names are joined to the current directory without a separator, so that
    // directory has to end in one.
    if (!std::filesystem::is_directory(kDataFolder, ec))
        text = "The game's data folder is missing:\n" + here + kDataFolder +
               "\nStart Tarrowmere from the folder that holds its Data folder.";
    else if (!std::filesystem::is_regular_file(kGlobalsFile, ec))
        text = "The game's settings file is missing:\n" + here + kGlobalsFile +
               "\nThe Data folder is not whole: install the game again.";
    if (text.empty()) return true;
    ShowMessageBox(text, "ERROR", MB_OK | MB_ICONWARNING);
    return false;
}

bool MainDoOnce() {
    AddGlobalVar("curr_directory", GVT_STRING, false);
    if (std::string* dir = GetGlobalVarString("curr_directory")) *dir = PlatformCurrentDirectory();
    GlobalVars().LoadGlobalVars(kGlobalsFile); // the reader shows its own failures

    // Declared with the types the overlay casts to: GVT_INT for the mouse position, GVT_FLOAT for
    // the timings.
    for (const char* name : {"mouse_x", "mouse_y"}) AddGlobalVar(name, GVT_INT, false);
    for (const char* name : {"maps_time", "col_time", "update_time", "part_time", "light_time", "world_time"})
        AddGlobalVar(name, GVT_FLOAT, false);

    std::string path;
    // When the folder variable is missing, FolderFile answers false, that one file is left out and
    // start-up goes on.
    if (FolderFile("path_factions", "default.fac", path)) LoadFactionFile(path);
    if (FolderFile("path_var", "terrain_sounds.qel", path)) SetupSurfaceSplash(path);

    g_OverlapPenalty = static_cast<float>(GlobalVars().GetNumber("coldet_overlap_penalty"));
    g_MaxOverlapPenalty = static_cast<float>(GlobalVars().GetNumber("coldet_max_overlap_penalty"));

    // The sound device needs no window here.
    TheApplication().Startup(nullptr);
    // Reached even when Startup answered false: its result is not looked at, since the game also
    // runs without sound.
    LoadAllSkillDescs();
    return true;
}

// This state belongs to the GL context and is lost with it, so CreateMainWindow calls this for
// each new window and not just once at start-up.
bool MainWindowStartUp() {
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    return true;
}

bool MainDrawFrame(float dt) {
    const float frameStart = static_cast<float>(g_FrameTimer.GetMilliseconds());
    const float step = HookStep(dt);

    // A failed draw leaves before the interface is drawn or given any input.
    if (!TheApplication().Draw()) return false;

    // The mode may leave any projection behind, so the 2D one is set after it and before the
    // widgets.
    SetOrtho2D(1.0f, 1.0f);
    glLoadIdentity();
    // The top mode's widgets are in here: its widget root is a child.
    g_GuiRoot.DispatchMouse(g_Mouse, 0.0f, 0.0f);
    // Drawn after the mouse was dispatched, so what a click changed in the widgets can show in
    // this same frame.
    g_GuiRoot.Draw();
    g_GuiRoot.Update(step);

    if (g_Keyboard.Pressed(kKeyI) && g_Keyboard.Held(VK_CONTROL)) g_overlayShown = !g_overlayShown;
    if (g_overlayShown) DrawTimingOverlay(frameStart);
    return true;
}

bool MainUpdate(float dt) {
    // The frame's last draws are filled while the world updates and sleeps.
    SubmitDrawnCommands();
    const float step = HookStep(dt);
    // Copied before the application's update, so a script's change to env_gravity reaches the
    // physics in the next update at the latest.
    CopyGravity();
    if (!TheApplication().Update(step)) return false;
    if (g_Keyboard.Pressed(VK_F12)) ShowMessageBox(GetScriptDebuggerText(), "Action Dump", MB_OK);
    PlatformSleep(1);
    return true;
}

void MainEndModes() { TheApplication().DropAllModes(); }

// Nothing here drops modes: one still on the stack would leave only in the application's
// destructor, after the skill descriptions and models are gone.
bool MainShutDown() {
    // First, because it takes the sound handler away from the script runtime before that runtime
    // is reset.
    TheApplication().Shutdown();
    FreeAllSkillDescs();
    ResetScriptRuntime();
    g_TexFX.Stop();
    ModelLibrary::Clear();
    return true;
}
