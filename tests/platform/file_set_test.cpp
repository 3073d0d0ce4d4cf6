// Files saved as one set: a set cut off at any step of its writing, by a
// killed program or a failing disk, is found old or new and whole at the
// next start; a set's folder is made; lists the layer did not write finish
// nothing; a part that cannot be put in place fails the finish.
#include "platform/file_set.h"

#include "platform/file_writes.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using SetFiles = TempDir::Files;

class FileSetTest : public ::testing::Test {
protected:
    void TearDown() override { PlatformClearFileFaults(); }

    TempDir dir;
    const std::string folder = dir.File("game/");
};

} // namespace

// Killed at each step, or with the disk failing at each step, the next
// start finds the old set or the new one, each file whole, and nothing
// else; a write that failed before the set was saved says why and leaves
// the folder byte for byte as it was.
TEST_F(FileSetTest, ASetCutOffAtAnyStepIsFoundOldOrNewWhole) {
    // Two write steps for the level: the kill tears it in the middle.
    const std::vector<FileSetEntry> oldSet = {{"a.lvl", "old level"}, {"lump.sav", "old lump"}};
    const std::vector<FileSetEntry> newSet = {{"a.lvl", std::string(kFileWriteChunk * 3 / 2, 'n')},
                                              {"lump.sav", "new lump"}};
    ASSERT_TRUE(PlatformSaveFileSet(folder, oldSet));
    dir.Write("game/b.lvl", "a level the set does not name");
    const SetFiles before = TempDir::FilesIn(folder);
    PlatformSetFileFaults({FileFaultPlan::kFailOnce, -1, 0, folder}); // counts only
    ASSERT_TRUE(PlatformSaveFileSet(folder, newSet));
    const long steps = PlatformFileSteps();
    const SetFiles after = TempDir::FilesIn(folder);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after.at("a.lvl"), newSet[0].bytes);
    EXPECT_GE(steps, 14);

    for (const FileFaultPlan::Mode mode : {FileFaultPlan::kKill, FileFaultPlan::kFailOnce}) {
        int oldFound = 0, newFound = 0;
        for (long step = 0; step <= steps; ++step) {
            SCOPED_TRACE((mode == FileFaultPlan::kKill ? "killed at step " : "disk failing at step ") +
                         std::to_string(step));
            TempDir::PutFiles(folder, before);
            PlatformSetFileFaults({mode, step, ENOSPC, folder});
            int error = 0;
            const bool saved = PlatformSaveFileSet(folder, newSet, &error);
            PlatformClearFileFaults();
            if (mode == FileFaultPlan::kFailOnce && !saved) {
                EXPECT_EQ(error, ENOSPC);
                EXPECT_TRUE(TempDir::FilesIn(folder) == before) << "the old set byte for byte, nothing beside it";
            }
            ASSERT_TRUE(PlatformFinishFileSet(folder)); // the next start
            const SetFiles found = TempDir::FilesIn(folder);
            EXPECT_TRUE(found == before || found == after);
            oldFound += found == before;
            newFound += found == after;
        }
        EXPECT_GT(oldFound, 4);
        EXPECT_GT(newFound, 1);
    }
}

// A set's folder is made with the folders above it; a name that is no
// plain file name is refused before anything is made.
TEST_F(FileSetTest, TheFolderIsMadeAndOnlyPlainNamesAreTaken) {
    const std::string deep = dir.File("a/b/c/");
    ASSERT_TRUE(PlatformSaveFileSet(deep, {{"lump.sav", "x"}}));
    EXPECT_EQ(TempDir::Read(deep + "lump.sav"), "x");
    EXPECT_EQ(TempDir::FilesIn(deep).size(), 1u);

    for (const char* name : {"sub/lump.sav", "..", "", "a\nb"}) {
        int error = 0;
        EXPECT_FALSE(PlatformSaveFileSet(dir.File("d/"), {{name, "x"}}, &error)) << name;
        EXPECT_EQ(error, EINVAL);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("d")));

    dir.Write("file", "a file where a folder should be");
    int error = 0;
    EXPECT_FALSE(PlatformSaveFileSet(dir.File("file/game/"), {{"lump.sav", "x"}}, &error));
    EXPECT_EQ(error, ENOTDIR);
}

// A list the layer did not write (a set replacing one of its own files or
// its list among them) finishes nothing: its parts go with it.
// A part that cannot take its place fails the finish and keeps the list for
// the next one.
TEST_F(FileSetTest, AStrangeListFinishesNothingAndAStuckPartFailsTheFinish) {
    for (const char* list : {"", "kest file set 1\n", "kest file set 2\nlump.sav\n", "kest file set 1\n../x\n",
                             "kest file set 1\nlump.sav\n\nlump.sav\n", "kest file set 1\nlump.sav\n\nsaving.swap\n",
                             "kest file set 1\nlump.sav\n\nx\n\ny\n"}) {
        SCOPED_TRACE(list);
        TempDir::PutFiles(folder, {{"lump.sav", "old"}, {"lump.sav.part", "new"}, {kFileSetJournal, list}});
        EXPECT_TRUE(PlatformFinishFileSet(folder));
        EXPECT_TRUE(TempDir::FilesIn(folder) == (SetFiles{{"lump.sav", "old"}}));
    }

    TempDir::PutFiles(folder, {{"a.lvl.part", "new"}, {kFileSetJournal, "kest file set 1\na.lvl\n"}});
    dir.Write("game/a.lvl/inside", "a folder where the file should be");
    int error = 0;
    EXPECT_FALSE(PlatformFinishFileSet(folder, &error));
    EXPECT_NE(error, 0);
    EXPECT_TRUE(std::filesystem::exists(folder + kFileSetJournal));
    std::filesystem::remove_all(folder + "a.lvl");
    EXPECT_TRUE(PlatformFinishFileSet(folder));
    EXPECT_TRUE(TempDir::FilesIn(folder) == (SetFiles{{"a.lvl", "new"}}));
    EXPECT_TRUE(PlatformFinishFileSet(dir.File("nowhere/"))) << "no folder, nothing to finish";
}

// A set that replaces the folder's other files (a new game's first save over
// an earlier game's): killed or with the disk failing at each step, the
// next start finds the old files all there, or the new set alone.
TEST_F(FileSetTest, ASetReplacingTheOtherFilesIsFoundOldOrNewWhole) {
    const SetFiles before = {
        {"a.lvl", "old level"}, {"b.lvl", "a level the old game left"}, {"lump.sav", "old lump"}, {"notes", "x"}};
    const std::vector<FileSetEntry> newSet = {{"a.lvl", "new level"}, {"lump.sav", "new lump"}};
    const SetFiles after = {{"a.lvl", "new level"}, {"lump.sav", "new lump"}};
    TempDir::PutFiles(folder, before);
    PlatformSetFileFaults({FileFaultPlan::kFailOnce, -1, 0, folder}); // counts only
    ASSERT_TRUE(PlatformReplaceFolderFiles(folder, newSet));
    const long steps = PlatformFileSteps();
    PlatformClearFileFaults();
    EXPECT_TRUE(TempDir::FilesIn(folder) == after);

    for (const FileFaultPlan::Mode mode : {FileFaultPlan::kKill, FileFaultPlan::kFailOnce}) {
        int oldFound = 0, newFound = 0;
        for (long step = 0; step <= steps; ++step) {
            SCOPED_TRACE((mode == FileFaultPlan::kKill ? "killed at step " : "disk failing at step ") +
                         std::to_string(step));
            TempDir::PutFiles(folder, before);
            PlatformSetFileFaults({mode, step, ENOSPC, folder});
            const bool saved = PlatformReplaceFolderFiles(folder, newSet);
            PlatformClearFileFaults();
            if (mode == FileFaultPlan::kFailOnce && !saved) {
                EXPECT_TRUE(TempDir::FilesIn(folder) == before) << "the old files byte for byte";
            }
            ASSERT_TRUE(PlatformFinishFileSet(folder)); // the next start
            const SetFiles found = TempDir::FilesIn(folder);
            EXPECT_TRUE(found == before || found == after);
            oldFound += found == before;
            newFound += found == after;
        }
        EXPECT_GT(oldFound, 4);
        EXPECT_GT(newFound, 1);
    }

    // A folder in the folder is none of the set's.
    TempDir::PutFiles(folder, before);
    dir.Write("game/kept/inside", "kept");
    ASSERT_TRUE(PlatformReplaceFolderFiles(folder, newSet));
    EXPECT_EQ(TempDir::Read(folder + "kept/inside"), "kept");
    EXPECT_EQ(TempDir::Read(folder + "lump.sav"), "new lump");
    EXPECT_FALSE(std::filesystem::exists(folder + "b.lvl"));
}

// A set whose list is in place but that cannot be finished (a read-only
// disk) reads as it was saved: a name it puts in place from its part, a
// name it replaces as gone, any other file as it is.
TEST_F(FileSetTest, AnUnfinishedSetReadsFromItsParts) {
    TempDir::PutFiles(folder, {{"a.lvl", "old level"},
                               {"a.lvl.part", "new level"},
                               {"lump.sav", "new lump"}, // put in place already
                               {"b.lvl", "replaced"},
                               {"c.lvl", "no part of the set"},
                               {kFileSetJournal, "kest file set 1\na.lvl\nlump.sav\n\nb.lvl\n"}});
    PlatformSetFileFaults({FileFaultPlan::kFailFrom, 0, EROFS, folder});
    int error = 0;
    EXPECT_FALSE(PlatformFinishFileSet(folder, &error));
    EXPECT_EQ(error, EROFS);
    EXPECT_EQ(PlatformSavedFilePath(folder + "a.lvl"), folder + "a.lvl.part");
    EXPECT_EQ(PlatformSavedFilePath(folder + "lump.sav"), folder + "lump.sav");
    EXPECT_EQ(PlatformSavedFilePath(folder + "b.lvl"), "");
    EXPECT_EQ(PlatformSavedFilePath(folder + "c.lvl"), folder + "c.lvl");
    PlatformClearFileFaults();
    ASSERT_TRUE(PlatformFinishFileSet(folder)); // the disk writable again
    EXPECT_TRUE(TempDir::FilesIn(folder) ==
                (SetFiles{{"a.lvl", "new level"}, {"lump.sav", "new lump"}, {"c.lvl", "no part of the set"}}));
    EXPECT_EQ(PlatformSavedFilePath(folder + "a.lvl"), folder + "a.lvl");
}
