// The real program, started as a player would start it (in the repository
// root, on the bundled data) and run unattended for a few frames.
#include "tests/common/png_read.h"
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

} // namespace

TEST(Tarrowmere, StartsShowsTheBundledModelsAndShutsDownInOrder) {
    TempDir dir;
    const std::string shot = dir.File("last.png");
    const GameRun run = RunGame({"KEST_QUIT_AFTER_FRAMES=10", "KEST_FIXED_DT=0.05", "KEST_SCREENSHOT=" + shot},
                                dir.File("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The bundled data has everything start-up and the first frames read.
    EXPECT_EQ(run.errors.find("MessageBox"), std::string::npos) << run.errors;
    const std::string png = TempDir::Read(shot);
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(PngSize(png, width, height)) << "no frame was drawn";
    ASSERT_EQ(width, 800u);
    ASSERT_EQ(height, 600u);

    // The intro shows the models lit and textured. The camera mirrors x: the
    // crate stands on the left of the frame, the figure on the right. Count
    // the crate's lit wood (red over green over blue) and the figure's green
    // tunic.
    const std::vector<std::uint8_t> rgb = DecodeRgb(png, 800, 600);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    int wood = 0, tunic = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
            if (x < 400 && p[0] > 90 && p[0] > p[1] + 20 && p[1] > p[2] + 10) ++wood;
            if (x >= 400 && p[1] > 60 && p[1] > p[0] + 30 && p[1] > p[2] + 30) ++tunic;
        }
    EXPECT_GT(wood, 20000);
    EXPECT_GT(tunic, 2000);
}
