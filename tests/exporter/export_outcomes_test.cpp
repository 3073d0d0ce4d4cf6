// How an export ends: the Save dialog's contract, nothing to export, a
// cancelled dialog, a path that cannot be written, and who then owns the model.
#include "tests/exporter/export_fixture.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// A completed export empties its model, so a test that exports several times takes a new one from
// here each time.
ModelPtr OneTriangleModel() {
    ModelPtr model = NewModel();
    AddMaterial(model.get(), "textures\\a.tga");
    AddMesh(model.get(), 0, {{0, 0, 0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 1, 1, 0}, {0, 1, 0, 0, 0, 1, 0, 1}},
            {{0, 1, 2}});
    return model;
}

// Still the host's, untouched: the model was not destroyed.
void ExpectModelKept(msModel* model) {
    // These counts fit OneTriangleModel only; after a completed export both read 0.
    EXPECT_EQ(msModel_GetMeshCount(model), 1);
    EXPECT_EQ(msModel_GetMaterialCount(model), 1);
}

// Lists one level, folders included. directory_iterator gives no fixed order, so the names are
// sorted to compare with a fixed list.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The result is -1, where a cancelled dialog gives 0; -2 would mean that Export never reached Run.
TEST_F(ExportTest, NoModelFails) {
    EXPECT_EQ(host.Export(nullptr), -1);
    EXPECT_TRUE(host.dialog.Requests().empty());
}

// A material alone does not count as content: without a mesh the result is still 0, but a warning
// takes the place of the dialog. The queued answer stays unused; had a dialog opened, it would
// have led to a file that the folder check can see.
TEST_F(ExportTest, EmptyModelWarnsAndExportsNothing) {
    ModelPtr model = NewModel();
    AddMaterial(model.get(), "textures\\a.tga");
    host.dialog.Answer(dir.File("empty.frm"));

    EXPECT_EQ(host.Export(model.get()), 0);
    ASSERT_EQ(host.sink.Messages().size(), 1u);
    EXPECT_EQ(host.sink.Messages()[0].text, "The model is empty!  Nothing exported!");
    EXPECT_EQ(host.sink.Messages()[0].caption, "KEST Export");
    EXPECT_EQ(host.sink.Messages()[0].flags, unsigned(MB_OK | MB_ICONWARNING));
    EXPECT_TRUE(host.dialog.Requests().empty());
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());
    EXPECT_EQ(msModel_GetMaterialCount(model.get()), 1); // left to the host
}

TEST_F(ExportTest, CancelledDialogWritesNothingAndKeepsTheModel) {
    ModelPtr model = OneTriangleModel();
    host.dialog.Answer(std::nullopt);

    EXPECT_EQ(host.Export(model.get()), 0);
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());
    EXPECT_TRUE(host.sink.Messages().empty());
    ExpectModelKept(model.get());

    // What the plug-in asked of the dialog.
    ASSERT_EQ(host.dialog.Requests().size(), 1u);
    const RecordedSaveRequest& request = host.dialog.Requests()[0];
    EXPECT_EQ(request.title, "Export Kest Frame");
    using Filters = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(request.filters, (Filters{{"KEST Frame Files (*.frm)", "*.frm"}, {"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(request.defaultExtension, "frm");
    EXPECT_EQ(request.flags, 0x806u);
    // The size counts the terminating 0, so the longest name ScriptedSaveDialog hands over is 255
    // characters.
    EXPECT_EQ(request.maxFile, 256);
}

TEST_F(ExportTest, DialogAnswersAreHeldToTheSaveContract) {
    fs::create_directory(dir.File("sub.d"));
    // The subtraction is unsigned, so the folder's path may be at most 251 characters long.
    const std::string room(255 - dir.Path().size() - 4, 'n'); // "<dir>/nnn.frm" is 255 long
    const struct {
        std::string answer;
        std::string written; // empty: nothing may be written
    } cases[] = {
        {"plain", "plain.frm"},
        {"frame.bin", "frame.bin"},
        {"sub.d/inner", "sub.d/inner.frm"}, // a dot in the folder is no extension
        {room + ".frm", room + ".frm"},
        {room + "x.frm", ""},  // 256 characters
        {room + "abc", ""},    // fits only before ".frm" is added
        {"missing/a.frm", ""}, // the folder must exist
        {"sub.d/", ""},        // a folder is no file name
    };
    // Refused answers also give 0, so the folder has to tell the cases apart. Each written file is
    // removed again because a refused case expects sub.d to be the only entry.
    for (const auto& c : cases) {
        ModelPtr model = OneTriangleModel();
        host.dialog.Answer(dir.File(c.answer));
        EXPECT_EQ(host.Export(model.get()), 0) << c.answer;
        if (c.written.empty()) {
            EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"sub.d"}) << c.answer;
            ExpectModelKept(model.get());
        } else {
            EXPECT_TRUE(fs::is_regular_file(dir.File(c.written))) << c.answer;
            fs::remove(dir.File(c.written));
        }
    }
}

// The dialog accepts these names and the writing fails, which gives -1 instead of 0. A file cannot
// take the place of a directory, and /proc takes no new files.
TEST_F(ExportTest, PathThatCannotBeWrittenFailsAndKeepsTheModel) {
    fs::create_directory(dir.File("taken.frm"));
    for (const std::string& path : {dir.File("taken.frm"), std::string("/proc/kest_export.frm")}) {
        ModelPtr model = OneTriangleModel();
        host.dialog.Answer(path);
        EXPECT_EQ(host.Export(model.get()), -1) << path;
        ExpectModelKept(model.get());
    }
    EXPECT_TRUE(fs::is_directory(dir.File("taken.frm")));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"taken.frm"}); // no temporary left
}

TEST_F(ExportTest, FailedWriteLeavesTheEarlierFileAsItWas) {
    // Written before the limit is lowered: at 17 bytes it would not fit under 16 itself.
    const std::string target = dir.Write("keep.frm", "an earlier export");
    // A file size limit makes the write itself fail part-way, even for root.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Lowering only the soft limit lets the test raise it again without privileges. This model's
    // frame takes 220 bytes, so 16 stops it early. SIGXFSZ has to be ignored, since by default it
    // ends the process before write can return an error.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ModelPtr model = OneTriangleModel();
    host.dialog.Answer(target);
    const int result = host.Export(model.get());
    // The limit holds for the whole process, so it is restored before the checks, whose output may
    // itself go to a file.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(result, -1);
    EXPECT_EQ(TempDir::Read(target), "an earlier export");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"keep.frm"});
    ExpectModelKept(model.get());
}

// The old content is far longer than the 220 new bytes. Writing over it without truncating would
// leave z bytes behind, and ParseFrameFile rejects anything after the last list.
TEST_F(ExportTest, ExportReplacesAnEarlierFileWhole) {
    const std::string target = dir.Write("again.frm", std::string(4096, 'z'));
    ModelPtr model = OneTriangleModel();
    host.dialog.Answer(target);
    ASSERT_EQ(host.Export(model.get()), 0);

    FrameFile frame;
    EXPECT_TRUE(ParseFrameFile(TempDir::Read(target), frame)); // no tail of the old bytes
    EXPECT_EQ(frame.VertexCount(), 3u);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"again.frm"});
    EXPECT_EQ(msModel_GetMeshCount(model.get()), 0);
}
