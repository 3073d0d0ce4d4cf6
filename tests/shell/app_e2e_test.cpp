// The real program, started as a player would start it (in the repository
// root, on the bundled data) and run unattended for a few frames.
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct GameRun {
    int exitCode = -1;
    std::string errors; // standard error: the logged message boxes
};

GameRun RunGame(const std::vector<std::string>& settings, const std::string& errorFile) {
    GameRun run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 2) < 0 || chdir(KEST_SOURCE_DIR) != 0) _exit(127);
        setenv("KEST_MESSAGE_BOXES", "log", 1);
        for (const std::string& s : settings) putenv(const_cast<char*>(s.c_str()));
        execl(KEST_BINARY_DIR "/tarrowmere", "tarrowmere", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.errors = TempDir::Read(errorFile);
    return run;
}

// Width and height from a PNG's header chunk.
bool PngSize(const std::string& png, std::uint32_t& width, std::uint32_t& height) {
    if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](size_t at) {
        std::uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    width = be32(16);
    height = be32(20);
    return true;
}

} // namespace

TEST(Tarrowmere, StartsDrawsItsWindowAndShutsDownInOrder) {
    TempDir dir;
    const std::string shot = dir.File("last.png");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=5", "KEST_FIXED_DT=0.02", "KEST_SCREENSHOT=" + shot},
                            dir.File("stderr.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The bundled data has everything start-up and the first frames read.
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(PngSize(TempDir::Read(shot), width, height)) << "no frame was drawn";
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
}
