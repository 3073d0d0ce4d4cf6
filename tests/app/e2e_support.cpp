/*
 * Turns a test's story into input-script text and environment settings, runs the program as a
 * child process, and hands back its exit code, error output and screenshots. The shared state is
 * on disk, in the test's temporary folder: the game folder, the script, the error file and the
 * pictures all lie there under fixed or given names. StartGame forks the run, GameEnded polls it
 * and FinishGame waits for it and reads its error file; RunGame and RunGameIn do both ends in one
 * call. The script builders only join strings, so lines from several of them can be added
 * together.
 */
#include "tests/app/e2e_support.h"

#include "tests/common/png_read.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

std::string GameFolder(const TempDir& dir, bool ownLevels) {
    const std::string game = dir.File("game/");
    const std::string data = game + "Data/";
    // The first call for a dir settles its layout: once Data exists, ownLevels has no effect. A
    // test that needs its own levels must ask before any run makes the folder.
    if (std::filesystem::exists(data)) return game;
    std::filesystem::create_directories(data + "saves");
    if (ownLevels) {
        // Copies of the bundled levels, which a run may change or add to.
        std::filesystem::create_directories(data + "levels");
        for (const auto& level : std::filesystem::directory_iterator(SourcePath("Data/levels")))
            if (level.is_regular_file())
                std::filesystem::copy_file(level.path(), data + "levels/" + level.path().filename().string());
    }
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("Data"))) {
        const std::string name = entry.path().filename().string();
        // The folders made above are left out, since a link cannot be created over an existing
        // entry.
        if (name != "saves" && !(ownLevels && name == "levels"))
            std::filesystem::create_directory_symlink(entry.path(), data + name);
    }
    return game;
}

void OwnScripts(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& own) {
    const std::string scripts = GameFolder(dir) + "Data/scripts";
    // Removes the link itself and leaves the bundled folder alone. It has to go before the copy
    // and the writes, which would otherwise reach the source tree through it.
    std::filesystem::remove(scripts);
    std::filesystem::copy(SourcePath("Data/scripts"), scripts);
    for (const auto& [name, text] : own) dir.Write("game/Data/scripts/" + name, text);
}

GameProcess StartGame(const std::vector<std::string>& settings, const TempDir& dir, const std::string& errorName,
                      bool closable, const std::string& folder) {
    const std::string workDir = folder.empty() ? GameFolder(dir) : folder;
    const std::string program = BinaryPath("tarrowmere");
    GameProcess game;
    game.errorFile = dir.File(errorName);
    const pid_t pid = fork();
    if (pid == 0) {
        // Opened before chdir, so a relative error path still counts from the test's folder.
        const int fd = open(game.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit leaves without running the exit handlers and stream buffers the child inherited
        // from the test. The 127 reaches the test as the run's exit code.
        if (fd < 0 || dup2(fd, 2) < 0 || chdir(workDir.c_str()) != 0) _exit(127);
        setenv("KEST_MESSAGE_BOXES", "log", 1);
        // The window system's close reaches the program as SIGTERM.
        if (closable) unsetenv("SDL_NO_SIGNAL_HANDLERS");
        // putenv keeps the pointer, not a copy; the strings need to last only until execl replaces
        // the process. Coming after the setenv above, a setting of the same name wins.
        for (const std::string& s : settings) putenv(const_cast<char*>(s.c_str()));
        execl(program.c_str(), "tarrowmere", static_cast<char*>(nullptr));
        _exit(127);
    }
    game.pid = pid;
    // A failed fork (-1) counts as ended with exit code -1. This also keeps CloseGameWindow from
    // calling kill with -1, which would signal every process it may.
    game.ended = pid <= 0;
    return game;
}

namespace {
void Ended(GameProcess& game, int status) {
    game.ended = true;
    // A run killed by a signal has no exit code and is given -1.
    game.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

bool GameEnded(GameProcess& game) {
    int status = 0;
    // WNOHANG yields 0 while the child runs. A successful wait reaps it, so the status is stored
    // at once and the pid is not waited for again.
    if (!game.ended && waitpid(game.pid, &status, WNOHANG) == game.pid) Ended(game, status);
    return game.ended;
}

void CloseGameWindow(const GameProcess& game) {
    // Once reaped, the pid may belong to another process, so an ended run gets no signal.
    if (!game.ended) kill(game.pid, SIGTERM);
}

GameRun FinishGame(GameProcess& game) {
    int status = 0;
    // Blocks until the child ends, unless GameEnded has already reaped it; the exit code stored
    // then is used. The error file is read only afterwards, when it is complete.
    if (!game.ended && waitpid(game.pid, &status, 0) == game.pid) Ended(game, status);
    game.ended = true;
    GameRun run;
    run.exitCode = game.exitCode;
    run.errors = TempDir::Read(game.errorFile);
    return run;
}

GameRun RunGame(const std::vector<std::string>& settings, const TempDir& dir) {
    GameProcess game = StartGame(settings, dir);
    return FinishGame(game);
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    // Moves on by one character, so overlapping matches count too: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

GameRun RunGameIn(const std::string& folder, const std::vector<std::string>& settings, const TempDir& dir) {
    GameProcess game = StartGame(settings, dir, "stderr.txt", false, folder);
    return FinishGame(game);
}

std::string At(int n, const std::string& event) { return std::to_string(kGameStart + n) + " " + event + "\n"; }

// The move comes before the press in the same frame, so the button goes down at the new place.
std::string ClickAt(int frame, int x, int y) {
    return std::to_string(frame) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame) + " buttondown left\n" + std::to_string(frame + 1) + " buttonup left\n";
}

std::string ClickAt(int frame, Spot spot) { return ClickAt(frame, spot.x, spot.y); }

std::string KeyDown(int frame, const std::string& key) { return std::to_string(frame) + " keydown " + key + "\n"; }
std::string KeyUp(int frame, const std::string& key) { return std::to_string(frame) + " keyup " + key + "\n"; }

// Space skips the intro, Space again the splash.
std::string SkipToMenu() { return HoldKey(1, "Space", 3) + HoldKey(5, "Space", 7); }

std::string NewGame(int frame) { return ClickAt(frame, kNewGameButton) + ClickAt(frame + 3, kPlayButton); }

std::string LoadFirstGame(int frame) {
    return ClickAt(frame, kLoadGameButton) + ClickAt(frame + 3, kFirstSavedGame) + ClickAt(frame + 6, kLoadButton);
}

std::string Answer(int frame) { return ClickAt(frame, kFirstAnswer); }

// With settle 2 from frame 20, the pointer moves in 20, the button goes down in 22 and up in 23.
std::string RightClickAt(int frame, Spot spot, int settle) {
    return std::to_string(frame) + " move " + std::to_string(spot.x) + " " + std::to_string(spot.y) + "\n" +
           std::to_string(frame + settle) + " buttondown right\n" + std::to_string(frame + settle + 1) +
           " buttonup right\n";
}

std::string MenuGameInput(const TempDir& dir, const std::string& lines, int menuFrames) {
    std::filesystem::remove_all(GameFolder(dir) + "Data/saves/Tobrin");
    // With menuFrames 40 the clicks fall in frames 48 and 51, and the game begins in 52 instead of
    // 12.
    dir.Write("input.txt", SkipToMenu() + NewGame(kMenuFrame + menuFrames) + lines);
    return "KEST_INPUT=" + dir.File("input.txt");
}

std::string EditorAt(int n, const std::string& event) {
    return std::to_string(kEditorStart + n) + " " + event + "\n";
}

std::string MenuEditorInput(const TempDir& dir, const std::string& lines, const std::string& scriptName) {
    // Made here with its own levels, ahead of the run, whose own GameFolder call then finds it in
    // place.
    GameFolder(dir, true);
    dir.Write(scriptName, SkipToMenu() + ClickAt(kMenuFrame, kMirelButton) + lines);
    return "KEST_INPUT=" + dir.File(scriptName);
}

std::vector<std::uint8_t> ReadScreenshot(const std::string& path) { return DecodeRgb(TempDir::Read(path), 800, 600); }

std::string ShotsAt(const std::vector<int>& frames, const TempDir& dir) {
    std::string setting = "KEST_SCREENSHOTS=";
    for (int n : frames)
        setting += (setting.back() == '=' ? "" : ",") + std::to_string(n) + ":" + dir.File("shot" + std::to_string(n) + ".png");
    return setting;
}

std::vector<std::uint8_t> ShotAt(int frame, const TempDir& dir) {
    return ReadScreenshot(dir.File("shot" + std::to_string(frame) + ".png"));
}

// The frames must be given in rising order and not be empty, as the last one sets where the run
// quits: {5, 20} become run frames 17 and 32, and it quits after 32.
std::vector<std::vector<std::uint8_t>> FramesAfter(const std::vector<int>& frames, const TempDir& dir) {
    std::vector<int> made;
    for (int n : frames) made.push_back(kGameStart + n);
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=" + std::to_string(made.back()), "KEST_FIXED_DT=0.05",
                                 ShotsAt(made, dir), MenuGameInput(dir)}, dir);
    // EXPECT rather than ASSERT, which can only be used in functions returning void.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    std::vector<std::vector<std::uint8_t>> pictures;
    if (run.exitCode != 0) return pictures;
    for (int n : made) pictures.push_back(ShotAt(n, dir));
    return pictures;
}
