// The level editor's network test play in two real programs on one display,
// as a level designer tries it: one opens the demo level and plays it with
// server test on, the other saves a level of its own with a spawn point and
// plays with client test on, so it joins the first. Each run goes on until
// what the other has done shows in the saves folder they share, never by
// the clock; a failsafe of four minutes only ends a run that hangs.
#include "platform/binstream.h"
#include "tests/app/e2e_support.h"
#include "tests/common/free_port.h"
#include "tests/common/temp_dir.h"
#include "world/save_game_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Press(int n, int x, int y) {
    return EditorAt(n, "move " + std::to_string(x) + " " + std::to_string(y)) + EditorAt(n + 1, "buttondown left") +
           EditorAt(n + 2, "buttonup left");
}

bool HoldsString(const std::string& bytes, const std::string& text) {
    return bytes.find(text + std::string(1, '\0')) != std::string::npos;
}

// Waits until done() holds; false when a run of `running` ended first or
// the failsafe passed.
bool WaitUntil(const std::function<bool()>& done, std::vector<GameProcess*> running,
               std::chrono::steady_clock::time_point failsafe) {
    while (!done()) {
        for (GameProcess* game : running)
            if (GameEnded(*game)) return done();
        if (std::chrono::steady_clock::now() > failsafe) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The time of day a saved game was saved at, in minutes, read in the order
// world/save_game_file.h gives: the level's name, then the clock; -1 when the
// file does not hold one.
float SavedHour(const std::string& lump) {
    std::istringstream in(lump);
    std::string level;
    float time = 0.0f;
    if (!bin::ReadString(in, level, kSaveGameMaxLevelName) || !bin::ReadF32(in, time)) return -1.0f;
    return time;
}

// The row of a level in the editor's Open dialog: its levels by name.
int LevelRow(const std::string& folder, const std::string& level) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".lvl") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return static_cast<int>(std::find(names.begin(), names.end(), level) - names.begin());
}

// The demo level's own script, which here sets the clock to 9 a.m.: a test
// play plays the level alone, at the clock's 1 a.m. otherwise, and the
// client's world would be at about that hour on its own clock too.
constexpr const char* kDemoInTheMorning =
    "demo: the session test's morning.\n\n#sequence \"demo\";\n# time_set(540); kill_this(); wait(1);\n";

} // namespace

// The host's test play hosts the demo level on the port KEST_SESSION_PORT
// names; the client's joins it and reads the host's level in place of the
// level it had saved. Each end's world holds the other's player, dressed as
// the player's figure without a box: the host's save holds "player 1", the
// client's game (saved as "Level Editor Client", its own player "player")
// holds "player 0" on the host's level. Every other character of the host
// comes as it is there: the village elder is the elder on the client (its
// own file), not a third hero; and the client's world runs at the host's
// hour, which the demo level's script sets to the morning here. When the
// host's window closes the client is told the session ended and its test
// play ends.
TEST(EditorSessionRun, ServerTestHostsAndClientTestJoinsAndEachSeesTheOther) {
    TempDir dir;
    const std::string saves = GameFolder(dir, true) + "Data/saves/";
    OwnScripts(dir, {{"demo.gus", kDemoInTheMorning}});
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    const std::vector<std::string> common = {"KEST_FIXED_DT=0.05", "KEST_SESSION_PORT=" + std::to_string(port)};
    const auto failsafe = std::chrono::steady_clock::now() + std::chrono::minutes(4);

    const int demoRow = LevelRow(GameFolder(dir) + "Data/levels", "demo");
    const std::string hostLines = Press(1, 60, 20) +                   // Open
                                  Press(5, 200, 167 + 27 * demoRow) +  // the row of "demo"
                                  Press(9, 525, 475) +                 // Open
                                  Press(13, 20, 440) +                 // server test on
                                  Press(17, 20, 400);                  // test play
    std::vector<std::string> hostSettings = common;
    hostSettings.push_back(MenuEditorInput(dir, hostLines, "host.txt"));
    GameProcess host = StartGame(hostSettings, dir, "host.err", true);
    // The host's test play has begun, and with it the session.
    const bool hosting = WaitUntil([&] { return Exists(saves + "Level Editor/"); }, {&host}, failsafe);

    GameProcess client;
    if (hosting) {
        const std::string clientLines = Press(1, 20, 200) +                                  // the character mode
                                        EditorAt(5, "keydown 2") + EditorAt(6, "keyup 2") + // its spawn points
                                        Press(8, 740, 420) +                                 // a spawn point
                                        Press(12, 100, 20) +                                 // Save: "default"
                                        Press(16, 20, 480) +                                 // client test on
                                        Press(20, 20, 400);                                  // test play
        std::vector<std::string> clientSettings = common;
        clientSettings.push_back(MenuEditorInput(dir, clientLines, "client.txt"));
        client = StartGame(clientSettings, dir, "client.err", true);
    }
    // The client's game begins once its player's character has come from
    // the host, after the host's own.
    const bool joined =
        hosting && WaitUntil([&] { return Exists(saves + "Level Editor Client/"); }, {&host, &client}, failsafe);
    CloseGameWindow(host);
    const GameRun hosted = FinishGame(host);
    const std::string ended = "MessageBox [CDPlayUniverse Error] DPlay Session Terminated.\n";
    const bool told = joined && WaitUntil([&] { return TempDir::Read(client.errorFile) == ended; }, {&client}, failsafe);
    CloseGameWindow(client);
    const GameRun played = hosting ? FinishGame(client) : GameRun{};

    ASSERT_TRUE(hosting) << hosted.errors;
    ASSERT_TRUE(joined) << "host:\n" << hosted.errors << "client:\n" << played.errors;
    EXPECT_EQ(hosted.exitCode, 0) << hosted.errors;
    EXPECT_EQ(hosted.errors.find("MessageBox"), std::string::npos) << hosted.errors;
    EXPECT_TRUE(told) << played.errors;
    EXPECT_EQ(played.exitCode, 0) << played.errors;
    EXPECT_EQ(played.errors, ended) << "no other box, none of the dressed characters' attributes among them";

    const std::string hostSave = saves + "Level Editor/";
    const std::string hostLump = TempDir::Read(hostSave + "lump.sav");
    EXPECT_TRUE(HoldsString(hostLump, "player"));
    EXPECT_TRUE(HoldsString(TempDir::Read(hostSave + "demo.lvl"), "player 1")) << "the client's character on the host";

    const std::string clientSave = saves + "Level Editor Client/";
    EXPECT_FALSE(Exists(clientSave + "default.lvl")) << "the client's own level was left";
    const std::string clientLump = TempDir::Read(clientSave + "lump.sav");
    EXPECT_TRUE(HoldsString(clientLump, "player")) << "the client's own character";
    const std::string clientLevel = TempDir::Read(clientSave + "demo.lvl");
    EXPECT_TRUE(HoldsString(clientLevel, "player 0")) << "the host's character on the client, on the host's level";
    EXPECT_FALSE(HoldsString(clientLevel, "player 1")) << "the client's character is its player";
    EXPECT_TRUE(HoldsString(clientLevel, "elder 0")) << "the host's elder is the elder on the client";

    // Both saved at about the same moment: the session's end.
    const float hostHour = SavedHour(hostLump), clientHour = SavedHour(clientLump);
    EXPECT_GE(hostHour, 9 * 60.0f) << "the morning the demo's script set";
    EXPECT_NEAR(clientHour, hostHour, 10.0f) << "the client's world runs at the host's hour";
}
