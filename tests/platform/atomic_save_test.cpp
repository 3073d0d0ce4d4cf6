#include "platform/atomic_save.h"
#include "platform/file_writes.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

TEST(AtomicSave, ReplacesTheTargetWhenEveryWriteSucceeds) {
    TempDir dir;
    std::string path = dir.Write("save.dat", "old");
    ASSERT_TRUE(AtomicSaveBytes(path, "new contents"));
    EXPECT_EQ(TempDir::Read(path), "new contents");
    // No temporary file is left next to it.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) { (void)e; ++files; }
    EXPECT_EQ(files, 1);
}

TEST(AtomicSave, AFailedWriteKeepsTheOldFile) {
    TempDir dir;
    std::string path = dir.Write("save.dat", "good file");
    bool ok = AtomicSave(path, [](std::ostream& out) {
        out << "half written";
        return false; // the writer met an error half way
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(TempDir::Read(path), "good file");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) { (void)e; ++files; }
    EXPECT_EQ(files, 1);

    bool streamFailed = AtomicSave(path, [](std::ostream& out) {
        out.setstate(std::ios::badbit);
        return true; // the stream itself failed
    });
    EXPECT_FALSE(streamFailed);
    EXPECT_EQ(TempDir::Read(path), "good file");
}

TEST(AtomicSave, AMissingFolderFailsWithoutCreatingAnything) {
    TempDir dir;
    EXPECT_FALSE(AtomicSaveBytes(dir.File("no/such/folder/file.dat"), "x"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
}

// A disk that fills, at any step of the save, fails it with the system's
// reason and leaves the old file and nothing beside it.
TEST(AtomicSave, AFullDiskSaysWhyAndKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.Write("save.dat", "good file");
    for (long step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        PlatformSetFileFaults({FileFaultPlan::kFailOnce, step, ENOSPC, dir.Path()});
        int error = 0;
        EXPECT_FALSE(AtomicSaveBytes(path, "new contents", &error));
        PlatformClearFileFaults();
        EXPECT_EQ(error, ENOSPC);
        EXPECT_EQ(TempDir::Read(path), "good file");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
}
