// The game's start-up, frame and shut-down hooks as the frame loop calls them.
#include "app/hooks.h"

#include "app/application.h"
#include "modes/intro_mode.h"
#include "physics/collision_world.h"
#include "platform/gl.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/timer.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "script/script_runtime.h"
#include "shell/font.h"
#include "shell/game_mode.h"
#include "shell/keyboard.h"
#include "shell/screen.h"
#include "terrain/surface_sounds.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"
#include "world/faction_file.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// The hooks work on process-wide state that outlives a test, so it is put back before a test and
// again after it. A box left in the journal would upset the exact box counts, and a key left down
// would hide the next press of that key.
void ResetState() {
    ResetHookState();
    GlobalVars().Clear();
    ClearMessageBoxJournal();
    PlatformReleaseAllKeys();
    PlatformSetFocus(true);
    g_Keyboard.Clear();
}

template <typename T>
void SetVar(const char* name, int code, T value) {
    AddGlobalVar(name, code, true);
    *static_cast<T*>(GetGlobalVar(name, code)) = value;
}

// Counts exact matches of the text and ignores the caption, so a test can check one report without
// knowing what other boxes were shown.
int BoxesWithText(const std::string& text) {
    int n = 0;
    for (const auto& box : MessageBoxJournal()) n += box.text == text;
    return n;
}

} // namespace

TEST(MainUpdateGravity, AnyNumericTypeIsCopiedEveryFrame) {
    const struct {
        int code;
        double value;
    } cases[] = {{GVT_FLOAT, 3.5}, {GVT_DOUBLE, 2.25}, {GVT_INT, 7}, {GVT_SHORT, -4}, {GVT_LONG_DOUBLE, 12.5}};
    for (const auto& c : cases) {
        ResetState();
        // None of the cases uses -1, so a frame that copied nothing would show up in the
        // comparison below.
        g_PhysicsGravity = -1.0f;
        AddGlobalVar("env_gravity", c.code, true);
        void* data = GetGlobalVar("env_gravity", c.code);
        // GetGlobalVar hands back an untyped pointer, so the cast here has to match the type code.
        // GVT_DOUBLE and GVT_LONG_DOUBLE share the last branch: 12.5 is written as a plain double
        // under the long double code and has to come back as 12.5.
        switch (c.code) {
        case GVT_FLOAT: *static_cast<float*>(data) = static_cast<float>(c.value); break;
        case GVT_INT: *static_cast<int*>(data) = static_cast<int>(c.value); break;
        case GVT_SHORT: *static_cast<short*>(data) = static_cast<short>(c.value); break;
        default: *static_cast<double*>(data) = c.value; break;
        }
        EXPECT_TRUE(MainUpdate(0.02f));
        EXPECT_FLOAT_EQ(g_PhysicsGravity, static_cast<float>(c.value)) << "type " << c.code;
        EXPECT_TRUE(MessageBoxJournal().empty());
    }
}

// Three updates must leave one box in the journal, not three. The second pass sees a box of its
// own only because ResetState also makes the hooks forget what they have already reported.
TEST(MainUpdateGravity, MissingOrTextIsReportedOnceAndLeavesGravityAlone) {
    for (bool asText : {false, true}) {
        ResetState();
        g_PhysicsGravity = 4.0f;
        if (asText) {
            // The text reads like a number on purpose: gravity must stay at 4 and not become 9.81,
            // so a string variable is refused and not converted.
            AddGlobalVar("env_gravity", GVT_STRING, true);
            *GetGlobalVarString("env_gravity") = "9.81";
        }
        for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(MainUpdate(0.02f));
        EXPECT_EQ(g_PhysicsGravity, 4.0f);
        ASSERT_EQ(MessageBoxJournal().size(), 1u) << (asText ? "text" : "missing");
        EXPECT_EQ(MessageBoxJournal()[0].caption, "Global Var Error");
        EXPECT_EQ(MessageBoxJournal()[0].text, "env_gravity does not exist or is of the incorrect type.");
    }
}

namespace {

// Start-up in a folder of its own, with the global lock the entry makes.
class MainDoOnceTest : public ::testing::Test {
protected:
    // The lock has to exist before start-up and before Var, which takes it. The penalties begin at
    // -1 so that a test can tell a value written by start-up, even 0, from one never touched.
    void SetUp() override {
        ResetState();
        CreateGlobalLock();
        g_OverlapPenalty = g_MaxOverlapPenalty = -1.0f;
    }
    // The lock is deleted only after the application has stopped and its modes are gone. A test
    // may have called MainShutDown itself, so the hook has to bear being called a second time.
    void TearDown() override {
        MainShutDown();
        MainEndModes();
        DeleteGlobalLock();
        ResetState();
    }
    // Gives null for a name that is not there. The lock covers the lookup only, so the pointer is
    // good just as long as the record stays in the table; do not keep it across ResetState.
    static const GlobalVar* Var(const char* name) {
        CLockGuard guard(GlobalVars().Lock());
        return GlobalVars().Find(name);
    }
    TempDir dir;
};

} // namespace

// Start-up opens its files by paths relative to the working directory, so each test of this
// fixture changes directory before calling MainDoOnce. Here that is the source tree with the
// bundled data.
TEST_F(MainDoOnceTest, ReadsTheBundledGlobalsAndStartsTheApplication) {
    ASSERT_EQ(chdir(SourceDir()), 0);
    EXPECT_TRUE(MainDoOnce());
    // The message after << is evaluated only when the check fails, and then the journal has an
    // entry 0 to read.
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;

    for (const GlobalVar& v : GlobalVars().Records()) {
        // Searching backwards from position 0 can match only at the very start, so this skips
        // names that merely contain "path_" further on.
        if (v.name.rfind("path_", 0) != 0) continue;
        ASSERT_EQ(v.Type(), GVT_STRING) << v.name;
        const std::string* folder = static_cast<const std::string*>(v.GetData(GVT_STRING));
        EXPECT_EQ(folder->back(), '/') << v.name;
    }
    const struct {
        const char* name;
        int type;
        double value;
    } numbers[] = {
        {"env_gravity", GVT_FLOAT, -9.81}, {"coldet_overlap_penalty", GVT_FLOAT, 1.0},
        {"coldet_max_overlap_penalty", GVT_FLOAT, 800.0}, {"gfx_shadows", GVT_INT, 1},
        {"gfx_terrain_detail", GVT_INT, 4}, {"gfx_filters", GVT_INT, 1}, {"ch_pop_mult", GVT_FLOAT, 0.15},
        {"col_damage_mult", GVT_FLOAT, 1.0},
    };
    for (const auto& n : numbers) {
        ASSERT_NE(Var(n.name), nullptr) << n.name;
        EXPECT_EQ(Var(n.name)->Type(), n.type) << n.name;
        // Both sides are narrowed to float because the variable may be stored as one: 0.15 kept in
        // a float and read back as a double is no longer the double 0.15.
        EXPECT_FLOAT_EQ(static_cast<float>(Var(n.name)->Number()), static_cast<float>(n.value)) << n.name;
        EXPECT_TRUE(Var(n.name)->saved) << n.name;
    }
    for (const char* name : {"path_factions", "path_var", "path_texture", "path_sound", "path_music",
                             "path_script", "path_save", "path_level", "sp_start_level"})
        EXPECT_NE(Var(name), nullptr) << name;
    EXPECT_FLOAT_EQ(g_OverlapPenalty, 1.0f);
    EXPECT_FLOAT_EQ(g_MaxOverlapPenalty, 800.0f);
    // The bundled faction file ran: the player counts as good.
    EXPECT_NE(GetFactionBits("good"), 0);
    // The player must carry every bit of "good" and may carry others too. The check above that
    // "good" is not 0 matters, since with no bits at all this comparison would hold trivially.
    EXPECT_EQ(GetFactionBits("player") & GetFactionBits("good"), GetFactionBits("good"));

    EXPECT_TRUE(TheApplication().started);
    // The intro is only pending at this point: start-up asks for it, and no application update has
    // run yet to put it in place.
    EXPECT_NE(dynamic_cast<CIntroMode*>(TheApplication().PendingMode()), nullptr);
    EXPECT_TRUE(MainShutDown());
    EXPECT_FALSE(TheApplication().started);
}

TEST_F(MainDoOnceTest, MakesTheShellVariablesAndCopiesPenaltiesOfAnyNumericType) {
    // Only what this start-up needs is written. There is no faction file in the folder
    // path_factions names, and the journal must still be empty afterwards. The second penalty is a
    // double and the first a float, to show that either type reaches the float the collision code
    // uses.
    dir.Write("Data/global_vars/kest_globals.qel",
              "add_var( \"path_factions\", \"string\", \"Data/factions/\" );\n"
              "add_var( \"path_var\", \"string\", \"Data/var/\" );\n"
              "add_var( \"coldet_overlap_penalty\", \"float\", 1.5 );\n"
              "add_var( \"coldet_max_overlap_penalty\", \"double\", 640 );\n"
              "add_var( \"path_skill\", \"string\", \"Data/skills/\" );\n");
    // Found through path_var, set above to Data/var/. Its one entry must end up as the whole of
    // g_SplashSounds.
    dir.Write("Data/var/terrain_sounds.qel", "*splash = { \"plop.wav\" };\n");
    // Start-up loads every skill.
    for (const char* skill : {"interact", "boom", "doofus", "flare"})
        dir.Write(std::string("Data/skills/") + skill + ".qel", "*activation_scheme = \"hold\";\n");
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_TRUE(MainDoOnce());
    EXPECT_TRUE(MessageBoxJournal().empty());
    EXPECT_EQ(g_SplashSounds, std::vector<std::string>{"plop.wav"}) << "the splash list read at start-up";

    const std::string* cwd = GetGlobalVarString("curr_directory");
    ASSERT_NE(cwd, nullptr);
    EXPECT_EQ(*cwd, PlatformCurrentDirectory());
    EXPECT_EQ(cwd->back(), '/');
    // The variables start-up makes itself are marked as not saved, unlike the numbers read from
    // the globals file, which the test above expects to be saved.
    EXPECT_FALSE(Var("curr_directory")->saved);
    for (const char* name : {"mouse_x", "mouse_y"}) {
        ASSERT_NE(Var(name), nullptr) << name;
        EXPECT_EQ(Var(name)->Type(), GVT_INT);
        EXPECT_FALSE(Var(name)->saved);
    }
    for (const char* name : {"maps_time", "col_time", "update_time", "part_time", "light_time", "world_time"}) {
        ASSERT_NE(Var(name), nullptr) << name;
        EXPECT_EQ(Var(name)->Type(), GVT_FLOAT);
        EXPECT_FALSE(Var(name)->saved);
    }
    EXPECT_FLOAT_EQ(g_OverlapPenalty, 1.5f);
    EXPECT_FLOAT_EQ(g_MaxOverlapPenalty, 640.0f);
}

// Each missing item gets exactly one box, yet MainDoOnce returns true and the application starts.
// The penalties go from the -1 of SetUp to 0, so start-up does write them even when their
// variables are missing.
TEST_F(MainDoOnceTest, WithoutTheGlobalsFileStartUpStillGoesOn) {
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_TRUE(MainDoOnce());
    EXPECT_EQ(BoxesWithText("Could Not Open Data/global_vars/kest_globals.qel."), 1);
    EXPECT_EQ(BoxesWithText("path_factions does not exist or is of the incorrect type."), 1);
    EXPECT_EQ(BoxesWithText("path_var does not exist or is of the incorrect type."), 1);
    EXPECT_EQ(g_OverlapPenalty, 0.0f);
    EXPECT_EQ(g_MaxOverlapPenalty, 0.0f);
    EXPECT_TRUE(TheApplication().started);
}

// The bundled globals file, line by line: each line an add_var call that
// makes a good record, every folder ending in "/", every type the code reads.
TEST(BundledGlobals, EveryLineDeclaresAGoodVariable) {
    std::ifstream in(SourcePath("Data/global_vars/kest_globals.qel"));
    ASSERT_TRUE(in);
    // Group 1 is the name, group 2 the type and group 3 the value, still in its quotes if it is
    // text. The spacing must match exactly, text may hold no quote or backslash, and a number may
    // have a sign and a fraction but no exponent.
    const std::regex call(R"re(^add_var\( "([a-z_0-9/]+)", "(int|float|string)", ("[^"\\]*"|-?[0-9]+(\.[0-9]+)?) \);$)re");
    std::map<std::string, std::string> types;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, call)) << line;
        const std::string name = m[1], type = m[2], value = m[3];
        // emplace leaves an existing entry alone and returns false in second, which is how a
        // repeated name is noticed.
        EXPECT_TRUE(types.emplace(name, type).second) << "declared twice: " << name;
        // The opening quote tells text from a number. Text loses its two quotes before it is
        // passed on: "Data/var/" is 11 characters with them, so 9 are taken from position 1.
        const bool isText = value.front() == '"';
        GlobalVar record;
        EXPECT_TRUE(MakeAddVarRecord(name, type, isText, isText ? value.substr(1, value.size() - 2) : "",
                                     isText ? 0.0 : std::stod(value), record))
            << line;
        if (name.rfind("path_", 0) == 0) {
            EXPECT_EQ(type, "string") << name;
            // The value still has its closing quote here, so a folder's last two characters are
            // the slash and that quote.
            EXPECT_EQ(value.substr(value.size() - 2), "/\"") << name;
        }
    }
    // The file may declare more than these; only a missing name or a different type fails.
    const std::map<std::string, std::string> wanted = {
        {"env_gravity", "float"}, {"coldet_overlap_penalty", "float"}, {"coldet_max_overlap_penalty", "float"},
        {"gfx_filters", "int"}, {"gfx_highlights", "int"}, {"gfx_outlines", "int"}, {"gfx_shadows", "int"},
        {"gfx_terrain_detail", "int"}, {"gfx_world_particles", "int"}, {"path_factions", "string"},
        {"path_var", "string"}, {"path_texture", "string"}, {"path_sound", "string"}, {"path_music", "string"},
        {"path_script", "string"}, {"path_level", "string"}, {"path_save", "string"}, {"path_skill", "string"},
        {"sp_start_level", "string"}, {"ch_int_detect_range", "float"}, {"ch_pop_mult", "float"},
        {"col_damage_mult", "float"}, {"path_item", "string"}, {"path_particle", "string"},
        {"ls_light/orbital", "float"}, {"ls_orbit_dist_range", "float"}, {"ls_min_orbit_time", "float"},
        {"ls_orbit_time_range", "float"}, {"spell_add_point_dist", "float"},
    };
    for (const auto& [name, type] : wanted) {
        // Checked first because operator[] on the next line would add an empty entry for a missing
        // name.
        ASSERT_TRUE(types.count(name)) << name;
        EXPECT_EQ(types[name], type) << name;
    }
}

namespace {

// The hooks that draw, over a GL window, in the repository root so the
// bundled font is used.
class DrawHookTest : public GLTest {
protected:
    // The order matters: the window gives the GL context the font texture needs, the directory
    // must be set before the bundled font is looked up, and the texture is loaded before
    // BuildFont. The black clear colour is what lets AnyLit take any bright pixel as something
    // drawn.
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_EQ(chdir(SourceDir()), 0);
        InitScreenLock();
        SetScreenSize(800, 600);
        ResetState();
        ASSERT_TRUE(LoadFontTexture());
        BuildFont();
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0, 0, 0, 1);
    }
    void TearDown() override {
        DeleteFont();
        ReleaseFontTexture(); // the library would hand it to later tests
        ResetState();
    }
    // One frame with exactly these keys held at its poll, then the draw hook.
    void Frame(std::initializer_list<int> keys) {
        // Held keys are set anew for each frame, and Poll then compares them with the frame
        // before, so a key named in two calls running counts as held, not pressed twice. A failed
        // ASSERT_TRUE leaves only this function, not the test that called it.
        PlatformReleaseAllKeys();
        for (int vk : keys) PlatformSetKeyDown(vk, true);
        PlatformSetFocus(true);
        g_Keyboard.Poll(0.02f);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(MainDrawFrame(0.02f));
    }
    // Whether any pixel of the rectangle (y from the top) is lit.
    static bool AnyLit(int x0, int y0, int x1, int y1) {
        // Only the red channel is read, and the right and bottom edges are not included.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (testgl::ReadPixel(x, y)[0] > 128) return true;
        return false;
    }
};

} // namespace

TEST_F(DrawHookTest, CtrlITogglesTheOverlayOncePerPress) {
    const struct {
        std::initializer_list<int> keys;
        bool shown;
    } frames[] = {
        {{'I'}, false},                 // I alone
        {{}, false},
        {{VK_CONTROL}, false},          // Ctrl alone
        {{VK_CONTROL, 'I'}, true},      // I pressed while Ctrl is held
        {{VK_CONTROL, 'I'}, true},      // still held: no second toggle
        {{VK_CONTROL}, true},
        {{VK_CONTROL, 'I'}, false},     // pressed again
    };
    int frame = 0;
    // The frames build on one another: the overlay's state and the keys of the previous frame
    // carry over, so the rows cannot be reordered.
    for (const auto& f : frames) {
        Frame(f.keys);
        EXPECT_EQ(TimingOverlayShown(), f.shown) << "frame " << frame;
        ++frame;
    }
}

TEST_F(DrawHookTest, TheOverlayWritesItsLinesAtTheBottomLeft) {
    for (const char* name : {"mouse_x", "mouse_y"}) AddGlobalVar(name, GVT_INT, false);
    for (const char* name : {"maps_time", "col_time", "update_time", "part_time", "light_time", "world_time"})
        AddGlobalVar(name, GVT_FLOAT, false);
    Frame({});
    EXPECT_FALSE(AnyLit(0, 480, 400, 600));
    SetTimingOverlayShown(true);
    Frame({});
    // Five lines, 20 pixels apart, the lowest starting 20 above the bottom.
    for (int line = 0; line < 5; ++line) {
        const int top = 600 - 20 * (line + 1);
        EXPECT_TRUE(AnyLit(30, top, 200, top + 16)) << "line " << line;
    }
    EXPECT_FALSE(AnyLit(0, 480, 28, 600)) << "every line starts at x = 30";
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(DrawHookTest, TheOverlayLeavesOutATimingThatHasGoneMissing) {
    AddGlobalVar("mouse_x", GVT_INT, false);
    AddGlobalVar("mouse_y", GVT_INT, false);
    SetTimingOverlayShown(true);
    Frame({});
    EXPECT_EQ(BoxesWithText("maps_time does not exist or is of the incorrect type."), 1);
    EXPECT_EQ(BoxesWithText("world_time does not exist or is of the incorrect type."), 1);
    // Rows 520 to 556 span the lines with tops at 520 and 540. The Mouse line, with its top at
    // 500, has both its variables and must still be drawn.
    EXPECT_FALSE(AnyLit(30, 520, 400, 556)) << "the Maps and Particles lines have nothing left";
    EXPECT_TRUE(AnyLit(30, 500, 200, 516)) << "the Mouse line still shows";
}

namespace {

class StepWidget : public CWidget {
public:
    void Draw() override {}
    void Update(float dt) override { last = dt; }
    // Holds the last step received; -1 means no update has come, as no real step is negative.
    float last = -1.0f;
};

class StepMode : public CGameMode {
public:
    bool Draw() override { return drawResult; }
    bool Update(float dt) override {
        last = dt;
        return true;
    }
    // Set to false by a test to make the mode's drawing fail.
    bool drawResult = true;
    float last = -1.0f;
};

} // namespace

TEST_F(DrawHookTest, TheHooksHandTheGameAStepOfAtMostATenth) {
    AddGlobalVar("env_gravity", GVT_FLOAT, true);
    // The mode is handed to the application and not deleted here, while the widget lives on the
    // test's stack. RequestPush only queues the mode; the Update below puts it on top.
    StepMode* mode = new StepMode;
    StepWidget widget;
    mode->widgetRoot.AddChild(&widget);
    TheApplication().RequestPush(mode);
    ASSERT_TRUE(TheApplication().Update(0.0f));

    const struct {
        float dt, step;
    } cases[] = {{0.25f, 0.1f}, {0.5f, 0.1f}, {0.1f, 0.1f}, {0.05f, 0.05f}};
    // Drawing is what updates the widgets, and MainUpdate is what updates the mode, so the limit
    // is checked on both paths: 0.25 arrives as 0.1, while 0.05 passes unchanged.
    for (const auto& c : cases) {
        ASSERT_TRUE(MainDrawFrame(c.dt));
        EXPECT_FLOAT_EQ(widget.last, c.step) << "GUI root, dt " << c.dt;
        ASSERT_TRUE(MainUpdate(c.dt));
        EXPECT_FLOAT_EQ(mode->last, c.step) << "top mode, dt " << c.dt;
    }

    // A failing top mode fails the frame before the 2D layer is touched.
    mode->drawResult = false;
    // The loop left 0.05 here, so it is put back to -1 to show that the failed frame never reached
    // the widgets.
    widget.last = -1.0f;
    EXPECT_FALSE(MainDrawFrame(0.02f));
    EXPECT_EQ(widget.last, -1.0f);

    // The widget must leave the tree before the modes end, so that nothing there still points to
    // an object on this stack.
    mode->widgetRoot.RemoveChild(&widget);
    MainEndModes();
    EXPECT_EQ(TheApplication().Count(), 0);
}

TEST(MainUpdateDump, F12ShowsTheActionDumpOncePerPress) {
    ResetState();
    // Without this variable the gravity report would add a box of its own and spoil the counts
    // below.
    AddGlobalVar("env_gravity", GVT_FLOAT, true);
    ResetScriptRuntime();
    TheScriptRuntime().timers["door"] = ScriptTimer{2.5f, "door_open();", 1};

    // The second frame holds F12 and adds nothing; after the empty frame a new press brings the
    // count to 2, and F11 leaves it there.
    const struct {
        std::initializer_list<int> keys;
        size_t boxes;
    } frames[] = {{{VK_F12}, 1}, {{VK_F12}, 1}, {{}, 1}, {{VK_F12}, 2}, {{VK_F11}, 2}};
    for (const auto& f : frames) {
        PlatformReleaseAllKeys();
        for (int vk : f.keys) PlatformSetKeyDown(vk, true);
        PlatformSetFocus(true);
        g_Keyboard.Poll(0.02f);
        ASSERT_TRUE(MainUpdate(0.02f));
        EXPECT_EQ(MessageBoxJournal().size(), f.boxes);
    }
    const MessageBoxRecord& box = MessageBoxJournal().back();
    EXPECT_EQ(box.caption, "Action Dump");
    EXPECT_EQ(box.flags, static_cast<unsigned>(MB_OK));
    // The box was filled on the fourth frame and the text is built again now, so this also needs
    // the F11 update to have left the script runtime as it was.
    EXPECT_EQ(box.text, GetScriptDebuggerText());
    EXPECT_NE(box.text.find("door_open();"), std::string::npos);
    // Comes last because box refers into the journal that ResetState clears.
    ResetScriptRuntime();
    ResetState();
}

TEST(MainShutDown, StopsTheApplicationAndResetsTheScriptRuntime) {
    ResetState();
    ResetScriptRuntime();
    // A timer and a variable are put in first, so that the empty lists at the end show a real
    // reset.
    TheScriptRuntime().timers["t"] = ScriptTimer{1.0f, "x();", 1};
    TheScriptRuntime().avars.AddGlobalVar("a", GVT_INT, true);
    ASSERT_TRUE(TheApplication().Startup(nullptr));
    EXPECT_TRUE(MainShutDown());
    EXPECT_FALSE(TheApplication().started);
    EXPECT_FALSE(TheApplication().audio.Initialised());
    EXPECT_TRUE(TheScriptRuntime().timers.empty());
    EXPECT_TRUE(TheScriptRuntime().avars.Records().empty());
    MainEndModes();
}
