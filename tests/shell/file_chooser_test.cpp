// The game's own Open file chooser: what it lists, and its modal loop driven
// by scripted clicks and keys, pass by pass.
#include "shell/gui/file_chooser.h"

#include "platform/keys.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void Touch(const std::string& path) { std::fclose(std::fopen(path.c_str(), "w")); }

FileDialogRequest ScriptRequest(const std::string& folder) {
    FileDialogRequest request;
    request.title = "Choose An On_Load Script";
    request.initialDirectory = folder;
    request.defaultExtension = "gus";
    request.filters.push_back({".gus", "*.gus"});
    return request;
}

std::vector<std::string> Names(const CFileChooser& chooser) {
    std::vector<std::string> names;
    for (const CFileChooser::Entry& e : chooser.Entries()) names.push_back(e.name + (e.folder ? "/" : ""));
    return names;
}

// One pass of input: where the pointer is, whether the left button is
// held, and the keys held.
struct Pass {
    int x = 0, y = 0;
    bool left = false;
    std::vector<int> keys;
};

class FileChooserTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (!ScreenLockReady()) InitScreenLock();
        SetScreenSize(800, 600);
        g_Mouse = MouseState();
        g_Keyboard.Clear();
        fs::create_directories(dir.File("scripts/sub"));
        fs::create_directories(dir.File("scripts/empty"));
        for (const char* name : {"scripts/b.gus", "scripts/a.gus", "scripts/C.GUS", "scripts/notes.txt",
                                 "scripts/sub/deep.gus"})
            Touch(dir.File(name));
    }
    void TearDown() override {
        g_Mouse = MouseState();
        g_Keyboard.Clear();
    }

    // Runs the chooser over the passes; after them the loop is told the
    // program ends. Keeps how many passes ran.
    bool Run(const std::vector<Pass>& passes, std::string& path,
             const std::function<void(std::size_t)>& beforePass = {}) {
        std::size_t next = 0;
        FileChooserLoop loop;
        loop.pump = [&] {
            if (next >= passes.size()) return false;
            if (beforePass) beforePass(next);
            const Pass& p = passes[next++];
            g_Mouse.x = p.x;
            g_Mouse.y = p.y;
            g_Mouse.left = p.left ? 1 : 0;
            std::memcpy(g_Keyboard.previous, g_Keyboard.current, sizeof g_Keyboard.current);
            std::memset(g_Keyboard.current, 0, sizeof g_Keyboard.current);
            for (int vk : p.keys) g_Keyboard.current[vk] = 1;
            return true;
        };
        loop.present = [&] { ++presented; };
        const bool chosen = RunFileChooser(ScriptRequest(dir.File("scripts/")), path, loop);
        passesRun = next;
        return chosen;
    }
    // The chooser stands centred: 500 x 400 at (150, 100), its client area
    // 2 in and 20 down; the list starts 10 and 30 into it, rows 20 high.
    static Pass Row(int row, bool held) { return {300, 150 + 20 * row + 10, held, {}}; }
    static Pass OpenButton(bool held) { return {150 + 2 + 342 + 37, 100 + 20 + 349 + 12, held, {}}; }
    static Pass Key(int vk) { return {0, 0, false, {vk}}; }
    static Pass Idle() { return {}; }

    TempDir dir;
    std::size_t passesRun = 0;
    int presented = 0;
};

} // namespace

// Folders first (after ".."), then the files whose extension matches in any
// letter case, each group by name; a request without patterns lists every
// file; an unreadable folder lists only "..".
TEST_F(FileChooserTest, ListsTheFolderThroughItsPatterns) {
    CFileChooser chooser(ScriptRequest(dir.File("scripts")));
    EXPECT_STREQ(chooser.Title(), "Choose An On_Load Script");
    EXPECT_EQ(Names(chooser), (std::vector<std::string>{"../", "empty/", "sub/", "C.GUS", "a.gus", "b.gus"}));
    EXPECT_EQ(chooser.Folder(), fs::weakly_canonical(dir.File("scripts")).generic_string());
    EXPECT_EQ(chooser.List().RowCount(), 6);
    EXPECT_EQ(chooser.List().GetCell(0, 1), "empty/");
    EXPECT_STREQ(chooser.Button(1)->Label(), "Open");
    EXPECT_STREQ(chooser.Button(0)->Label(), "Cancel");

    FileDialogRequest any = ScriptRequest(dir.File("scripts"));
    any.filters.clear();
    CFileChooser every(any);
    EXPECT_EQ(Names(every),
              (std::vector<std::string>{"../", "empty/", "sub/", "C.GUS", "a.gus", "b.gus", "notes.txt"}));
    EXPECT_FALSE(every.ShowFolder(dir.File("missing")));
    EXPECT_EQ(Names(every), (std::vector<std::string>{"../"}));
}

// A folder chosen with a click and Enter is entered; a file chosen with a
// click and the Open button is the answer, as a whole path.
TEST_F(FileChooserTest, ClicksAndKeysChooseAFile) {
    std::string path = "untouched";
    const bool chosen = Run({Idle(), Row(2, true), Row(2, false), Key(VK_RETURN), Idle(), Row(1, true), Row(1, false),
                             OpenButton(true), OpenButton(false), Idle()},
                            path);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, fs::weakly_canonical(dir.File("scripts/sub/deep.gus")).generic_string());
    EXPECT_EQ(passesRun, 9u) << "answered in the pass of the release on Open";
    EXPECT_EQ(presented, 9);
}

// Escape cancels; ".." leads up; Open with nothing selected, on a file that
// has gone meanwhile, or in an empty folder does not answer; the program
// ending cancels the chooser.
TEST_F(FileChooserTest, WhatDoesNotChoose) {
    std::string path = "untouched";
    EXPECT_FALSE(Run({Idle(), Key(VK_ESCAPE), Idle()}, path));
    EXPECT_EQ(passesRun, 2u);
    EXPECT_EQ(path, "untouched");

    // Into sub, Enter with nothing selected there, back up through "..",
    // into sub again, then Enter on a file deleted after the listing: the
    // chooser is still open when the program ends. Had ".." not led up,
    // the second Enter would have chosen "gone.gus" while it was there.
    Touch(dir.File("scripts/sub/gone.gus"));
    const std::vector<Pass> passes = {
        Idle(),       Row(2, true),  Row(2, false), Key(VK_RETURN), Idle(), Key(VK_RETURN), Idle(),
        Row(0, true), Row(0, false), Key(VK_RETURN), Idle(),        Row(2, true), Row(2, false), Key(VK_RETURN),
        Idle(),       Row(2, true),  Row(2, false), Key(VK_RETURN), Idle(),
    };
    EXPECT_FALSE(Run(passes, path, [&](std::size_t pass) {
        if (pass == 17) fs::remove(dir.File("scripts/sub/gone.gus"));
    }));
    EXPECT_EQ(passesRun, passes.size()) << "the chooser stayed open until the program ended";
    EXPECT_EQ(path, "untouched");
}

// A release and a held key carried over from the frame that opened the
// chooser are the game's: the release over a row does not select it, and
// neither the held Enter nor a fresh Enter then opens anything.
TEST_F(FileChooserTest, TheOpeningClickIsNotItsOwn) {
    g_Mouse.x = Row(3, false).x;
    g_Mouse.y = Row(3, false).y;
    g_Mouse.prevLeft = 1;
    g_Mouse.left = 0;
    g_Keyboard.current[VK_RETURN] = 1;
    std::string path;
    Pass held = Row(3, false);
    held.keys = {VK_RETURN};
    EXPECT_FALSE(Run({held, Idle(), Key(VK_RETURN), Idle()}, path));
    EXPECT_EQ(passesRun, 4u);
}
