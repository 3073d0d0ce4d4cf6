/*
 * Checks the file handling functions of the shell against real files in temporary folders. A
 * typical test builds a small tree, makes the call, then compares the returned records or the
 * state of the disk with literal values. Failure cases also read the message box journal, which
 * outlives a single call and is therefore cleared before the call under test. The file dialog is
 * replaced through a process-wide provider that a test has to install first and take away before
 * its local object dies. The working folder is shared by the whole process too, so tests that
 * change it put it back.
 */
#include "shell/file_handler.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/timer.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Folders get a trailing "/", so one vector comparison checks the names, their order and the
// folder flag together: a folder "maps" becomes "maps/", a file "A.txt" stays as it is.
std::vector<std::string> RecordNames(const std::vector<FileRecord>& records) {
    std::vector<std::string> out;
    for (const FileRecord& r : records) out.push_back(r.name + (r.folder ? "/" : ""));
    return out;
}

} // namespace

TEST(StripDirectory, TakesThePartAfterTheLastSeparatorOfEitherKind) {
    // Both separator kinds count wherever they stand, so the later one wins: here the "\" at index
    // 3 cuts, not the "/" at index 1.
    EXPECT_EQ(StripDirectory("a/b\\c.lvl"), "c.lvl");
    EXPECT_EQ(StripDirectory("a\\b/c.lvl"), "c.lvl");
    EXPECT_EQ(StripDirectory("c.lvl"), "c.lvl");
    // A path ending in a separator has nothing after it, so the result is empty and not "slot1".
    EXPECT_EQ(StripDirectory("saves/slot1/"), "");
    EXPECT_EQ(StripDirectory(""), "");
}

TEST(IsValidFileName, AcceptsAndRefusesAsTheTableSays) {
    // dots permits "." inside the name and seps permits separators: "level.lvl" passes with dots
    // set and fails without. Some refusals hold whatever the flags say, such as an empty name or
    // one starting with a dot or a space. With seps set, a single trailing separator passes
    // ("saves/") but two in a row do not.
    struct Case {
        const char* name;
        bool dots, seps, valid;
    } cases[] = {
        {"level1", false, false, true},
        {"my level*?", false, false, true},
        {"", true, true, false},
        {".hidden", true, true, false},
        {" level", true, true, false},
        {"c:level", true, true, false},
        {"a\"b", true, true, false},
        {"a<b", true, true, false},
        {"a>b", true, true, false},
        {"a|b", true, true, false},
        {"level.lvl", false, false, false},
        {"level.lvl", true, false, true},
        {"a/b", true, false, false},
        {"a/b", false, true, true},
        {"a\\b/c", false, true, true},
        {"a//b", false, true, false},
        {"a/\\b", false, true, false},
        {"saves/", false, true, true},
        // Never a way out of the folder the name is put into.
        {"/etc", true, true, false},
        {"\\etc", true, true, false},
        {"a/../b", true, true, false},
        {"a\\..\\b", true, true, false},
        {"a/..", true, true, false},
        {"a..b", true, true, true},
        {"a/..b", true, true, true},
        {"a\nb", true, true, false},
        {"a\tb", true, true, false},
        {"a\x7f", true, true, false},
        {"caf\xe9", false, false, true},
    };
    // The name and both flags go into the failure message because several rows share a name and
    // differ in flags alone. The last row holds byte 0xE9, which is negative where char is signed;
    // a control character check done on plain char would wrongly refuse it.
    for (const Case& c : cases)
        EXPECT_EQ(IsValidFileName(c.name, c.dots, c.seps), c.valid)
            << "\"" << c.name << "\" dots=" << c.dots << " seps=" << c.seps;
}

TEST(FindFiles, FilterKeepsMatchingExtensionsOnly) {
    TempDir dir;
    // The upper-case extension has to match the filter "tga", so the comparison ignores case while
    // the record keeps the spelling on disk. The next file ends in ".bak", which shows that the
    // last extension decides.
    dir.Write("Grass.TGA", "");
    dir.Write("grass.tga.bak", "");
    dir.Write("README", "");
    dir.Write("rock.dam", "");
    dir.Write("sub/deep.tga", "");

    std::vector<FileRecord> records;
    ASSERT_TRUE(CFileHandler::FindFiles(records, dir.Path(), "tga", FIND_NO_DOT_ENTRIES));
    EXPECT_EQ(RecordNames(records), (std::vector<std::string>{"Grass.TGA"}));

    // FindFiles adds to the vector it is given, so the records of the previous call have to go
    // first.
    records.clear();
    // A space separates the extensions of a filter. The result is in name order, not filter order:
    // "Grass.TGA" comes before "rock.dam" although "dam" is listed first.
    ASSERT_TRUE(CFileHandler::FindFiles(records, dir.Path(), "dam tga", FIND_NO_DOT_ENTRIES));
    EXPECT_EQ(RecordNames(records), (std::vector<std::string>{"Grass.TGA", "rock.dam"}));

    // A filter entry is a whole extension, not a part of one.
    records.clear();
    ASSERT_TRUE(CFileHandler::FindFiles(records, dir.Path(), "ga", FIND_NO_DOT_ENTRIES));
    EXPECT_TRUE(records.empty());
}

TEST(FindFiles, FlagsChooseDotEntriesFoldersAndRecursion) {
    TempDir dir;
    dir.Write("b.txt", "");
    dir.Write("A.txt", "");
    dir.Write("maps/m1.lvl", "");
    dir.Write("maps/old/m0.lvl", "");
    // Path() ends in a separator; cutting it off checks that FindFiles copes with a folder given
    // without one.
    const std::string folder = dir.Path().substr(0, dir.Path().size() - 1); // no separator

    std::vector<FileRecord> records;
    // With no flags the dot entries are listed and marked as folders, while the real subfolder
    // "maps" is left out. An empty filter lets files of different extensions through.
    ASSERT_TRUE(CFileHandler::FindFiles(records, folder, "", 0));
    EXPECT_EQ(RecordNames(records), (std::vector<std::string>{"./", "../", "A.txt", "b.txt"}));

    records.clear();
    ASSERT_TRUE(CFileHandler::FindFiles(records, folder, "", FIND_NO_DOT_ENTRIES | FIND_FOLDERS));
    EXPECT_EQ(RecordNames(records), (std::vector<std::string>{"A.txt", "b.txt", "maps/"}));

    // Entries of subfolders follow their folder, with bare names.
    records.clear();
    // The walk is depth first: "maps/" is followed by its own content, and "old/" by "m0.lvl",
    // before anything that would come after "maps" at the top level.
    ASSERT_TRUE(CFileHandler::FindFiles(records, folder, "",
                                        FIND_NO_DOT_ENTRIES | FIND_FOLDERS | FIND_RECURSE));
    EXPECT_EQ(RecordNames(records), (std::vector<std::string>{"A.txt", "b.txt", "maps/", "m1.lvl",
                                                        "old/", "m0.lvl"}));

    // Recursion alone lists the subfolders' dot entries never, their files always.
    records.clear();
    // The "lvl" filter drops "A.txt" and "b.txt" but not the dot entries. Subfolders are entered
    // without being listed, since FIND_FOLDERS is not given.
    ASSERT_TRUE(CFileHandler::FindFiles(records, dir.Path(), "lvl", FIND_RECURSE));
    EXPECT_EQ(RecordNames(records), (std::vector<std::string>{"./", "../", "m1.lvl", "m0.lvl"}));
}

TEST(FindFiles, RecordsCarryTheLastWriteTimeInUtc) {
    TempDir dir;
    std::string path = dir.Write("a.sav", "x");
    // utimensat takes the access time first and the write time second. The access time is set to
    // the epoch, so a record built from the wrong one would show 1970.
    struct timespec times[2] = {{0, 0}, {}};
    struct tm tm {};
    tm.tm_year = 2004 - 1900;
    // tm_mon counts from 0 whereas wMonth counts from 1, hence 1 here and 2 in the expectation
    // below.
    tm.tm_mon = 1; // February
    tm.tm_mday = 29;
    tm.tm_hour = 23;
    tm.tm_min = 58;
    tm.tm_sec = 7;
    // timegm reads the fields as UTC. mktime would apply the local time zone, and the expected
    // hour would then depend on the machine.
    times[1].tv_sec = timegm(&tm);
    // 250 million nanoseconds are the 250 milliseconds expected in wMilliseconds.
    times[1].tv_nsec = 250 * 1000000;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    std::vector<FileRecord> records;
    ASSERT_TRUE(CFileHandler::FindFiles(records, dir.Path(), "sav", 0));
    // The records are ".", ".." and "a.sav", so the file is at index 2. The assertion stops the
    // test before that index could run past the end.
    ASSERT_EQ(records.size(), 3u);
    const SYSTEMTIME& t = records[2].time;
    EXPECT_EQ(t.wYear, 2004);
    EXPECT_EQ(t.wMonth, 2);
    EXPECT_EQ(t.wDay, 29);
    EXPECT_EQ(t.wDayOfWeek, 0); // a Sunday
    EXPECT_EQ(t.wHour, 23);
    EXPECT_EQ(t.wMinute, 58);
    EXPECT_EQ(t.wSecond, 7);
    EXPECT_EQ(t.wMilliseconds, 250);
    EXPECT_FALSE(records[2].folder);
}

TEST(FindFiles, DoesNotFollowLinksWhenRecursing) {
    TempDir dir;
    TempDir outside;
    outside.Write("secret.txt", "");
    dir.Write("own.txt", "");
    // The first argument is the target and the second the link. A walk that followed "link" would
    // list "secret.txt" as well.
    fs::create_directory_symlink(outside.Path(), dir.File("link"));
    fs::create_directory_symlink(dir.Path(), dir.File("loop")); // would never end

    std::vector<FileRecord> records;
    ASSERT_TRUE(CFileHandler::FindFiles(records, dir.Path(), "",
                                        FIND_NO_DOT_ENTRIES | FIND_FOLDERS | FIND_RECURSE));
    // Both links are reported as folders, yet nothing from behind them appears.
    EXPECT_EQ(RecordNames(records), (std::vector<std::string>{"link/", "loop/", "own.txt"}));
}

TEST(FindFiles, AMissingFolderShowsTheBoxAndKeepsTheRecords) {
    TempDir dir;
    ClearMessageBoxJournal();
    // A record put in beforehand shows that a failed search leaves the caller's vector untouched.
    std::vector<FileRecord> records{{"kept", {}, false}};
    EXPECT_FALSE(CFileHandler::FindFiles(records, dir.File("nowhere"), "", 0));
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "CFileHandler::FindFiles Error");
    // The path is given without a trailing separator and reported with one, so the text shows the
    // folder as FindFiles completed it.
    EXPECT_EQ(MessageBoxJournal()[0].text, "Invalid Directory: " + dir.File("nowhere") + "/");
    EXPECT_EQ(MessageBoxJournal()[0].flags, static_cast<unsigned>(MB_OK));
}

TEST(CFileHandler, CreateFileEmptiesAnExistingFileAndReportsAFailure) {
    TempDir dir;
    std::string path = dir.Write("opts.qel", "old contents");
    EXPECT_TRUE(CFileHandler::CreateFile(path));
    EXPECT_TRUE(fs::exists(path));
    // The 12 bytes of "old contents" are gone: creating over an existing file truncates it.
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_TRUE(CFileHandler::CreateFile(dir.File("new.qel")));
    EXPECT_TRUE(fs::exists(dir.File("new.qel")));

    ClearMessageBoxJournal();
    const std::string missing = dir.File("no_such_folder/opts.qel");
    EXPECT_FALSE(CFileHandler::CreateFile(missing));
    // The missing parent folder is not made along the way, which is why the creation fails.
    EXPECT_FALSE(fs::exists(dir.File("no_such_folder")));
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "Could Not Create: " + missing);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "CFileHandler::CreateFile( ) Error");
    EXPECT_EQ(MessageBoxJournal()[0].flags, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
}

TEST(CFileHandler, DeleteFileSaysWhetherAFileWentAway) {
    TempDir dir;
    std::string path = dir.Write("a.sav", "x");
    EXPECT_TRUE(CFileHandler::DeleteFile(path));
    EXPECT_FALSE(fs::exists(path));
    // The second call on the same path finds nothing to remove and returns false.
    EXPECT_FALSE(CFileHandler::DeleteFile(path));
    fs::create_directory(dir.File("folder"));
    // A folder is refused even when empty, although a general remove call would take it.
    EXPECT_FALSE(CFileHandler::DeleteFile(dir.File("folder")));
    EXPECT_TRUE(fs::exists(dir.File("folder")));
}

TEST(CFileHandler, CreateDirectoryMakesOneFolder) {
    TempDir dir;
    EXPECT_TRUE(CFileHandler::CreateDirectory(dir.File("slot1"), false));
    EXPECT_TRUE(fs::is_directory(dir.File("slot1")));
    // Two cases in one: a trailing separator is accepted, and asking to empty a folder that does
    // not exist yet simply creates it.
    EXPECT_TRUE(CFileHandler::CreateDirectory(dir.File("slot2/"), true));
    EXPECT_TRUE(fs::is_directory(dir.File("slot2")));
    // An existing folder without emptying, a missing parent, no name: failures.
    EXPECT_FALSE(CFileHandler::CreateDirectory(dir.File("slot1"), false));
    // Just the last part of a path is created, so "a/b" fails without "a" and leaves no "a"
    // behind.
    EXPECT_FALSE(CFileHandler::CreateDirectory(dir.File("a/b"), false));
    EXPECT_FALSE(fs::exists(dir.File("a")));
    EXPECT_FALSE(CFileHandler::CreateDirectory("", true));
}

TEST(CFileHandler, EmptyingAFolderLeavesItsSiblingsAndLinkTargetsAlone) {
    TempDir dir;
    TempDir outside;
    outside.Write("precious.txt", "keep");
    outside.Write("deep/precious.txt", "keep");
    // These names all begin with "slot1", so an emptying that matched paths by text prefix instead
    // of by whole folder would delete them.
    for (const char* sibling : {"slot1x.sav", "slot10/lump.sav", "slot1_old/lump.sav"})
        dir.Write(sibling, "other");
    dir.Write("slot1/lump.sav", "old save");
    dir.Write("slot1/level/a.lvl", "old level");
    dir.Write("slot1/.hidden", "");
    // The links sit inside the folder to be emptied and point out of it. Emptying has to remove
    // the links themselves; going through them would destroy the files in the other temporary
    // folder.
    fs::create_directory_symlink(outside.Path(), dir.File("slot1/link_dir"));
    fs::create_symlink(outside.File("precious.txt"), dir.File("slot1/link_file"));

    // The folder is emptied under both spellings. The second pass meets a folder that is already
    // empty and must succeed as well.
    for (const std::string& name : {dir.File("slot1"), dir.File("slot1/")}) {
        EXPECT_TRUE(CFileHandler::CreateDirectory(name, true)) << name;
        EXPECT_TRUE(fs::is_directory(dir.File("slot1")));
        EXPECT_TRUE(fs::is_empty(dir.File("slot1")));
    }
    EXPECT_EQ(TempDir::Read(dir.File("slot1x.sav")), "other");
    EXPECT_EQ(TempDir::Read(dir.File("slot10/lump.sav")), "other");
    EXPECT_EQ(TempDir::Read(dir.File("slot1_old/lump.sav")), "other");
    EXPECT_EQ(TempDir::Read(outside.File("precious.txt")), "keep");
    EXPECT_EQ(TempDir::Read(outside.File("deep/precious.txt")), "keep");

    // A file of that name is not a folder to empty.
    EXPECT_FALSE(CFileHandler::CreateDirectory(dir.File("slot1x.sav"), true));
    EXPECT_EQ(TempDir::Read(dir.File("slot1x.sav")), "other");
}

namespace {

// Stands in for the platform's dialog: it keeps a copy of the request for later checks and plays a
// user who confirms with answer or cancels. On cancel, path is left unwritten.
struct FakeDialog : IFileDialogProvider {
    FileDialogRequest seen;
    std::string answer;
    bool confirm = true;
    bool Run(const FileDialogRequest& request, std::string& path) override {
        seen = request;
        if (::chdir("/") != 0) return false; // as a real dialog may do
        if (confirm) path = answer;
        return confirm;
    }
};

} // namespace

TEST(CFileHandler, ListFolderAsksTheDialogAndRestoresTheCurrentFolder) {
    TempDir dir;
    // Kept so that the process can go back to its starting folder at the end, as later tests share
    // it.
    const std::string before = PlatformCurrentDirectory();
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    // Read back through the platform call instead of taken from dir.Path(), so that both sides of
    // the later comparison are spelled the same way.
    const std::string cwd = PlatformCurrentDirectory();

    FakeDialog dialog;
    dialog.answer = dir.File("levels/a.lvl");
    SetFileDialogProvider(&dialog);
    // The filter text is a run of description and pattern pairs, each string ended by a null. The
    // last written null and the literal's own form the empty string that ends the list, so four
    // strings give two filters.
    std::string chosen = CFileHandler::ListFolder(
        "lvl", "Level Files (*.lvl)\0*.lvl\0All Files\0*.*\0", "Data\\levels/", "Open Level");
    EXPECT_EQ(chosen, dir.File("levels/a.lvl"));
    EXPECT_EQ(PlatformCurrentDirectory(), cwd);
    EXPECT_EQ(dialog.seen.title, "Open Level");
    EXPECT_EQ(dialog.seen.defaultExtension, "lvl");
    // The backslash in "Data\\levels/" has become "/" by the time the provider sees it.
    EXPECT_EQ(dialog.seen.initialDirectory, "Data/levels/");
    EXPECT_FALSE(dialog.seen.save);
    ASSERT_EQ(dialog.seen.filters.size(), 2u);
    EXPECT_EQ(dialog.seen.filters[0].description, "Level Files (*.lvl)");
    EXPECT_EQ(dialog.seen.filters[0].pattern, "*.lvl");
    EXPECT_EQ(dialog.seen.filters[1].pattern, "*.*");

    dialog.confirm = false;
    // A null filter list is accepted, and a cancelled dialog gives an empty string. The working
    // folder has to be restored on this path too, since the fake changes it before it looks at
    // confirm.
    EXPECT_EQ(CFileHandler::ListFolder("lvl", nullptr, "", "Open Level"), "");
    EXPECT_EQ(PlatformCurrentDirectory(), cwd);
    // The provider is a local object, so it is taken away before it goes out of scope.
    SetFileDialogProvider(nullptr);
    ASSERT_EQ(::chdir(before.c_str()), 0);
}

// A file inside the folder gives its name below it; outside, through "..",
// in a sibling whose name begins like the folder's, with the folder's name
// in other letters, or the folder itself gives nothing. "\" reads as "/",
// and a link out of the folder is followed.
TEST(PathInsideFolder, ComparesWholeCanonicalParts) {
    TempDir dir;
    fs::create_directories(dir.File("scripts/intro"));
    // Begins with the letters of "scripts"; a plain text prefix test would count its files as
    // inside.
    fs::create_directories(dir.File("scripts_old"));
    fs::create_directories(dir.File("outside"));
    fs::create_directory_symlink(dir.File("outside"), dir.File("scripts/away"));
    const std::string folder = dir.File("scripts/");
    struct Case {
        std::string file;
        std::string relative;
    } cases[] = {
        {dir.File("scripts/intro/start.gus"), "intro/start.gus"},
        {dir.File("scripts/start.gus"), "start.gus"},
        {dir.File("scripts\\intro\\start.gus"), "intro/start.gus"},
        {dir.File("scripts/intro/../a.gus"), "a.gus"},
        {dir.File("scripts/new/not_yet.gus"), "new/not_yet.gus"},
        {dir.File("outside/start.gus"), ""},
        {dir.File("scripts/../outside/start.gus"), ""},
        {dir.File("scripts_old/start.gus"), ""},
        {dir.File("Scripts/start.gus"), ""},
        {dir.File("scripts/away/start.gus"), ""},
        {dir.File("scripts"), ""},
        {dir.File("scripts/"), ""},
        {"", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        EXPECT_EQ(PathInsideFolder(folder, k.file), k.relative);
    }
    // Folder given without its trailing separator, or relative to the
    // working folder.
    EXPECT_EQ(PathInsideFolder(dir.File("scripts"), dir.File("scripts/intro/start.gus")), "intro/start.gus");
    const std::string before = PlatformCurrentDirectory();
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(PathInsideFolder("scripts/", dir.File("scripts/intro/start.gus")), "intro/start.gus");
    // An empty folder name is not read as the working folder, although the file does lie below
    // that at this point.
    EXPECT_EQ(PathInsideFolder("", dir.File("scripts/intro/start.gus")), "");
    ASSERT_EQ(::chdir(before.c_str()), 0);
}

// The unattended answers: the list read from its text, then each dialog
// answered by the next entry.
TEST(ListedFileChoices, AnswersInOrder) {
    // Entries are split at commas, trimmed of surrounding spaces and dropped when empty, so the
    // third row gives three entries out of four pieces.
    struct Parse {
        const char* text;
        std::vector<std::string> entries;
    } parses[] = {
        {"", {}},
        {"a.gus", {"a.gus"}},
        {" a.gus , cancel,,b/c.tga ", {"a.gus", "cancel", "b/c.tga"}},
        {",,", {}},
    };
    for (const Parse& p : parses) {
        SCOPED_TRACE(p.text);
        EXPECT_EQ(ParseFileChoices(p.text), p.entries);
    }

    TempDir dir;
    // Opening for writing creates the empty files, because a listed choice has to exist to be
    // given as an answer.
    for (const char* name : {"a.gus", "b.tga"}) std::fclose(std::fopen(dir.File(name).c_str(), "w"));
    fs::create_directory(dir.File("folder"));
    CListedFileChoices choices(ParseFileChoices(dir.File("a.gus") + ",Cancel," + dir.File("missing.gus") + "," +
                                                dir.File("folder") + "," + dir.File("b.tga")));
    SetFileDialogProvider(&choices);
    // One answer for each of seven dialogs: the first file, a cancel spelled with a capital, a
    // missing file, a folder, the second file, and two after the list has run out. The "b.tga"
    // answer is given although the dialog's filter asks for ".gus".
    const std::string expected[] = {dir.File("a.gus"), "", "", "", dir.File("b.tga"), "", ""};
    for (const std::string& answer : expected)
        EXPECT_EQ(CFileHandler::ListFolder("gus", ".gus\0*.gus\0", dir.Path(), "Choose"), answer);
    // Entries that gave an empty answer count as used, but the two dialogs past the end of the
    // list do not, so the total is 5 and not 7.
    EXPECT_EQ(choices.Answered(), 5u);
    SetFileDialogProvider(nullptr);
}
