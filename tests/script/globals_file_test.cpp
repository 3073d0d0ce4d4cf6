/*
 * Checks how a GlobalVarTable is written out as add_var lines of QEL script and read back from
 * them. The first tests fill a table through small helpers, look at single lines and whole saved
 * files, and convert add_var arguments straight into records. The later ones use a fixture that
 * makes the global lock, without which loading does nothing, and they run texts or saved files
 * through the loader. Errors are seen through the message box journal, which outlives a table and
 * so has to be cleared before a test counts its boxes.
 */
#include "script/globals_file.h"
#include "platform/msgbox.h"
#include "tests/common/temp_dir.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <locale>
#include <sstream>
#include <sys/resource.h>
#include <tuple>

namespace {

// Declares the variable, then copies the raw bytes of value over its storage, with no conversion.
// T must therefore have exactly the size of the stored type: std::int32_t for GVT_LONG and double
// for GVT_LONG_DOUBLE. The template argument is spelled out in each call so that a literal such as
// 1 does not pick its own width.
template <typename T>
void SetVar(GlobalVarTable& t, const std::string& name, int code, T value, bool saved = true) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // without the variable.
    ASSERT_TRUE(t.AddGlobalVar(name, code, saved));
    CLockGuard guard(t.Lock());
    std::memcpy(t.Find(name)->GetData(code), &value, sizeof value);
}

void SetTextVar(GlobalVarTable& t, const std::string& name, const std::string& text, bool saved = true) {
    ASSERT_TRUE(t.AddGlobalVar(name, GVT_STRING, saved));
    *t.GetGlobalVarString(name) = text;
}

// Returns the line one variable would have in a saved file. The name must be in the table, since
// the result of Find is used unchecked. WriteAddVarLine is expected to return true even when it
// writes nothing, so an empty result means the variable has no line, not that writing failed.
std::string Line(const GlobalVarTable& t, const std::string& name) {
    CLockGuard guard(t.Lock());
    std::ostringstream out;
    EXPECT_TRUE(t.Find(name)->WriteAddVarLine(out));
    return out.str();
}

// A decimal comma and digit grouping, as many players' locales have.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The one character has the value 3, and its group size repeats: a stream using this locale
    // prints 1234567 as 1.234.567 and 1234.5 as 1.234,5.
    std::string do_grouping() const override { return "\3"; }
};

class GlobalLocaleGuard {
public:
    // std::locale::global returns the locale it replaces, so setting the new one and keeping the
    // old one is a single step. The destructor puts it back even when an ASSERT leaves the test
    // early.
    explicit GlobalLocaleGuard(const std::locale& l) : m_old(std::locale::global(l)) {}
    ~GlobalLocaleGuard() { std::locale::global(m_old); }

private:
    std::locale m_old;
};

} // namespace

TEST(AddVarLine, WritesEveryTypeInItsOwnForm) {
    GlobalVarTable t;
    SetVar<std::int32_t>(t, "gfx_filters", GVT_INT, 1);
    SetVar<std::uint8_t>(t, "flag", GVT_BOOL, 1);
    SetVar<std::int8_t>(t, "c", GVT_CHAR, -3);
    SetVar<std::uint8_t>(t, "uc", GVT_UCHAR, 255);
    SetVar<std::int16_t>(t, "sh", GVT_SHORT, -32768);
    SetVar<std::uint16_t>(t, "ush", GVT_USHORT, 65535);
    SetVar<std::uint32_t>(t, "ui", GVT_UINT, 4294967295u);
    SetVar<std::int32_t>(t, "l", GVT_LONG, -12);
    SetVar<std::uint32_t>(t, "ul", GVT_ULONG, 2147483647u);
    SetVar<float>(t, "f", GVT_FLOAT, 0.1f);
    SetVar<double>(t, "d", GVT_DOUBLE, 1.0 / 3.0);
    SetVar<double>(t, "ld", GVT_LONG_DOUBLE, 1.5e20);
    SetVar<double>(t, "tiny", GVT_DOUBLE, 1e-7);
    SetTextVar(t, "path_var", "Data/var/");
    SetTextVar(t, "q", std::string("a\"b\\c\nd", 7));
    SetTextVar(t, "odd \"name\\", "");

    const std::pair<const char*, const char*> cases[] = {
        {"gfx_filters", "add_var( \"gfx_filters\", \"int\", 1 );\n"},
        {"flag", "add_var( \"flag\", \"bool\", 1 );\n"},
        {"c", "add_var( \"c\", \"char\", -3 );\n"},
        {"uc", "add_var( \"uc\", \"unsigned char\", 255 );\n"},
        {"sh", "add_var( \"sh\", \"short\", -32768 );\n"},
        {"ush", "add_var( \"ush\", \"unsigned short\", 65535 );\n"},
        {"ui", "add_var( \"ui\", \"unsigned int\", -1 );\n"},
        {"l", "add_var( \"l\", \"long\", -12 );\n"},
        {"ul", "add_var( \"ul\", \"unsigned long\", 2147483647 );\n"},
        {"f", "add_var( \"f\", \"float\", 0.1 );\n"},
        {"d", "add_var( \"d\", \"double\", 0.333333 );\n"},
        {"ld", "add_var( \"ld\", \"long double\", 1.5e+20 );\n"},
        {"tiny", "add_var( \"tiny\", \"double\", 1e-07 );\n"},
        {"path_var", "add_var( \"path_var\", \"string\", \"Data/var/\" );\n"},
        {"q", "add_var( \"q\", \"string\", \"a\\\"b\\\\c\nd\" );\n"},
        {"odd \"name\\", "add_var( \"odd \\\"name\\\\\", \"string\", \"\" );\n"},
    };
    for (const auto& [name, line] : cases) EXPECT_EQ(Line(t, name), line) << name;

    // Unsaved and untyped variables have no line.
    SetVar<std::int32_t>(t, "mouse_x", GVT_INT, 4, false);
    // This one is marked as saved, so it is the missing type alone that leaves it without a line.
    t.AddGlobalVar("untyped", GVT_NONE, true);
    EXPECT_EQ(Line(t, "mouse_x"), "");
    EXPECT_EQ(Line(t, "untyped"), "");
}

TEST(AddVarLine, NumbersIgnoreThePlayersLocale) {
    // The locale owns the new facet and deletes it. The guard has to come before the calls of
    // Line, because a string stream takes the global locale at the moment it is constructed.
    GlobalLocaleGuard guard(std::locale(std::locale::classic(), new CommaPunct));
    GlobalVarTable t;
    SetVar<double>(t, "d", GVT_DOUBLE, 1234.5);
    SetVar<std::int32_t>(t, "i", GVT_INT, 1234567);
    EXPECT_EQ(Line(t, "d"), "add_var( \"d\", \"double\", 1234.5 );\n");
    EXPECT_EQ(Line(t, "i"), "add_var( \"i\", \"int\", 1234567 );\n");
}

TEST(SaveGlobalVars, WritesOneLinePerSavedVariableInNameOrder) {
    TempDir dir;
    // The file starts with other content, so the later comparison also shows that saving replaces
    // the text and does not add to it.
    const std::string path = dir.Write("kest_globals_test.qel", "old file\n");
    GlobalVarTable t;
    SetTextVar(t, "path_var", "Data/var/");
    SetVar<std::int32_t>(t, "gfx_filters", GVT_INT, 1);
    SetVar<std::int32_t>(t, "mouse_x", GVT_INT, 4, false);
    // Added last but expected first in the file, which shows that the order comes from the names
    // and not from the calls.
    SetVar<float>(t, "cam_fov", GVT_FLOAT, 45.0f);
    ClearMessageBoxJournal();
    ASSERT_TRUE(t.SaveGlobalVars(path));
    EXPECT_EQ(TempDir::Read(path), "add_var( \"cam_fov\", \"float\", 45 );\n"
                                   "add_var( \"gfx_filters\", \"int\", 1 );\n"
                                   "add_var( \"path_var\", \"string\", \"Data/var/\" );\n");
    EXPECT_TRUE(MessageBoxJournal().empty());

    GlobalVarTable empty;
    // Saving an empty table succeeds and leaves an empty file; the lines of the earlier save must
    // not stay behind.
    ASSERT_TRUE(empty.SaveGlobalVars(path));
    EXPECT_EQ(TempDir::Read(path), "");
    // Counts the directory entries from the first to the end iterator. Exactly one means that
    // saving left no helper file next to the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()), 1);
}

TEST(SaveGlobalVars, AMissingFolderShowsTheCreateBoxAndMakesNoFolder) {
    TempDir dir;
    GlobalVarTable t;
    SetTextVar(t, "path_var", "Data/var/");
    ClearMessageBoxJournal();
    const std::string path = dir.File("no_folder/kest_globals_test.qel");
    EXPECT_FALSE(t.SaveGlobalVars(path));
    EXPECT_FALSE(std::filesystem::exists(dir.File("no_folder")));
    // An ASSERT, because the lines below index the first box and must not run on an empty journal.
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "Could Not Create: " + path +
                                               "\nThe settings could not be saved because a folder of that path is "
                                               "missing. Make the folder, or install the game again.\nAny file of "
                                               "that name is as it was.");
    EXPECT_EQ(MessageBoxJournal()[0].caption, "CFileHandler::CreateFile( ) Error");
}

// Makes a real write fail by lowering the process's file size limit. The table has to be much
// larger than that limit: each line takes about 133 bytes, so 500 of them come to over 66,000
// bytes against 16,384.
TEST(SaveGlobalVars, AWriteThatFailsHalfWayKeepsTheOldFile) {
    TempDir dir;
    const std::string good = "add_var( \"path_var\", \"string\", \"Data/var/\" );\n";
    const std::string path = dir.Write("kest_globals_test.qel", good);
    GlobalVarTable t;
    for (int i = 0; i < 500; ++i) SetTextVar(t, "v" + std::to_string(i), std::string(100, 'x'));

    // The disk fills up after 16 KB: the write stops half way through the table.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards without special rights.
    small.rlim_cur = 16 * 1024;
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write returns an error instead, and that is the path under test.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the handler are restored. An ASSERT
    // here could leave the test with the limit still set, and it would then hold for every file
    // the process writes, including a test report.
    const bool saved = t.SaveGlobalVars(path);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    // The old content must survive whole, and the count below shows that no partly written file
    // stays beside it.
    EXPECT_EQ(TempDir::Read(path), good);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()), 1);
}

// Whole number types drop the fraction towards zero and then keep the low bits: 300 is 256 + 44,
// so a char holds 44; 40000 - 65536 gives -25536 for a short; 4294967297 is 2^32 + 1, so an int
// holds 1. After saturating at 64 bits, 1e300 has all its low 32 bits set and reads as -1, while
// -1e300 has them all clear and gives 0. A bool is a test against zero instead, so 0.5 becomes 1
// and is not cut to 0.
TEST(AddVarRecord, ConvertsTheValueToTheNamedType) {
    struct Case {
        const char* type;
        double number;
        int code;
        double stored; // as GetNumber reads it back
    } cases[] = {
        {"none", 2.5, GVT_DOUBLE, 2.5},
        {"bool", 0.5, GVT_BOOL, 1},
        {"bool", 0.0, GVT_BOOL, 0},
        {"bool", -3, GVT_BOOL, 1},
        {"char", 300, GVT_CHAR, 44},
        {"char", -1, GVT_CHAR, -1},
        {"unsigned char", -1, GVT_UCHAR, 255},
        {"short", 40000, GVT_SHORT, -25536},
        {"unsigned short", -1, GVT_USHORT, 65535},
        {"int", 2.9, GVT_INT, 2},
        {"int", -2.9, GVT_INT, -2},
        {"int", 4294967297.0, GVT_INT, 1},
        {"unsigned int", -1, GVT_UINT, 4294967295.0},
        {"long", -7.5, GVT_LONG, -7},
        {"unsigned long", 4294967295.0, GVT_ULONG, 4294967295.0},
        // Beyond 64 bits saturates, NaN is 0, before the cut to the type's bits.
        {"int", 1e300, GVT_INT, -1},
        {"unsigned int", -1e300, GVT_UINT, 0},
        {"short", std::nan(""), GVT_SHORT, 0},
        {"float", 0.1, GVT_FLOAT, static_cast<double>(0.1f)},
        {"float", 1e300, GVT_FLOAT, HUGE_VAL},
        {"double", 0.1, GVT_DOUBLE, 0.1},
        {"long double", -0.1, GVT_LONG_DOUBLE, -0.1},
    };
    for (const Case& c : cases) {
        GlobalVar v;
        ASSERT_TRUE(MakeAddVarRecord("x", c.type, false, "", c.number, v)) << c.type;
        GlobalVarTable t;
        {
            CLockGuard guard(t.Lock());
            t.Insert(v);
        }
        EXPECT_EQ(t.GetType("x"), c.code) << c.type << " " << c.number;
        // The comparison is exact. A float case must therefore expect the widened 0.1f, which is a
        // different double from 0.1.
        EXPECT_EQ(t.GetNumber("x"), c.stored) << c.type << " " << c.number;
        // A record made from add_var arguments is always marked as saved, so a variable declared
        // in a file is written again by the next save.
        EXPECT_TRUE(v.saved);
    }

    GlobalVar text;
    // An empty name is accepted, and "none" takes its type from the value: a string here, a double
    // for the number in the first case above.
    ASSERT_TRUE(MakeAddVarRecord("", "none", true, "Data/var/", 0, text));
    EXPECT_EQ(text.name, "");
    EXPECT_EQ(text.Type(), GVT_STRING);
    EXPECT_EQ(*static_cast<std::string*>(text.GetData(GVT_STRING)), "Data/var/");
    // The record still holds the string from the call before, so this also covers writing into one
    // already in use.
    ASSERT_TRUE(MakeAddVarRecord("s", "string", true, "", 0, text));
    EXPECT_EQ(text.Type(), GVT_STRING);

    // Mismatches leave the output alone.
    for (auto [type, isText] : {std::pair{"string", false}, {"int", true}, {"bool", true},
                                {"integer", false}, {"INT", false}, {"", false}}) {
        GlobalVar v;
        // Type names must match exactly here, and "INT" is refused. A globals file may still say
        // "INT" or "Int", so the case has to be folded before the name gets this far.
        EXPECT_FALSE(MakeAddVarRecord("x", type, isText, "1", 1, v)) << type;
        EXPECT_EQ(v.Type(), 0);
    }
}

namespace {

// Each test gets the global lock the program entry would have made.
class GlobalsFileTest : public ::testing::Test {
protected:
    // The journal is shared by all tests in the process, so boxes left by an earlier one would be
    // counted here if it were not cleared.
    void SetUp() override {
        CreateGlobalLock();
        ClearMessageBoxJournal();
    }
    // EmptyMissingAndBrokenFiles deletes the lock itself, so DeleteGlobalLock must cope with a
    // second call here.
    void TearDown() override { DeleteGlobalLock(); }

    // Loads text as a globals file into table.
    bool Load(GlobalVarTable& table, const std::string& text) {
        // Every call uses the same file name, so a test that loads several texts replaces the file
        // each time.
        return table.LoadGlobalVars(dir.Write("globals.qel", text));
    }
    // Joins each box into one "caption: text" string, so a single comparison covers the number of
    // boxes, their order and their wording.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const MessageBoxRecord& r : MessageBoxJournal()) out.push_back(r.caption + ": " + r.text);
        return out;
    }

    // A new fixture object is made for each test, so each one starts with its own folder.
    TempDir dir;
};

// Gives the whole table as text without touching the disk, so two tables can be compared as
// strings.
std::string Saved(const GlobalVarTable& t) {
    std::ostringstream out;
    t.Write(out);
    return out.str();
}

} // namespace

// Covers the two forms of the call: with a type name in any case, or with only a name and a value,
// where a number makes a double and a text makes a string.
TEST_F(GlobalsFileTest, DeclaresVariablesOfEveryForm) {
    GlobalVarTable t;
    ASSERT_TRUE(Load(t, "// the game's settings\n"
                        "add_var( \"path_var\", \"string\", \"Data/var/\" );\n"
                        "add_var( \"path_var\", \"string\", \"Data/other/\" );\n"
                        "add_var( \"gfx_filters\", \"INT\", 1 );\n"
                        "add_var( \"gfx_shadows\", \"Int\", 2.9 );\n"
                        "add_var( \"neg\", \"int\", -2.9 );\n"
                        "add_var( \"speed\", 2.5 );\n"
                        "add_var( \"name\", \"hero\" );\n"
                        "add_var( \"scale\", \"none\", 4 );\n"
                        "add_var( \"uc\", \"unsigned char\", -1 );\n"
                        "add_var( \"b\", \"bool\", 0.5 );\n"
                        "add_var( \"c\", \"char\", 300 );\n"
                        "add_var( \"ld\", \"long double\", 0.25 );\n"
                        "/* block comments too */ add_var( \"\", \"string\", \"\" );\n"));
    // The streamed part is evaluated only when the expectation fails, so Boxes()[0] is never
    // reached with an empty list.
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    EXPECT_EQ(*t.GetGlobalVarString("path_var"), "Data/var/"); // the first declaration stays
    const std::tuple<const char*, int, double> cases[] = {
        {"gfx_filters", GVT_INT, 1},  {"gfx_shadows", GVT_INT, 2}, {"neg", GVT_INT, -2},
        {"speed", GVT_DOUBLE, 2.5},   {"name", GVT_STRING, 0},     {"scale", GVT_DOUBLE, 4},
        {"uc", GVT_UCHAR, 255},       {"b", GVT_BOOL, 1},          {"c", GVT_CHAR, 44},
        {"ld", GVT_LONG_DOUBLE, 0.25}, {"", GVT_STRING, 0},
    };
    for (const auto& [name, code, number] : cases) {
        EXPECT_EQ(t.GetType(name), code) << name;
        // A string variable reads as the number 0, which is why the string rows expect it.
        EXPECT_EQ(t.GetNumber(name), number) << name;
    }
    EXPECT_EQ(*t.GetGlobalVarString("name"), "hero");
    CLockGuard guard(t.Lock());
    for (const GlobalVar& v : t.Records()) EXPECT_TRUE(v.saved) << v.name;
}

// Puts each faulty line between two good ones. The fault must show exactly one box and leave x
// undeclared, while both a and z get their values.
TEST_F(GlobalsFileTest, AFaultyLineShowsItsErrorAndTheRestStillLoads) {
    const std::pair<const char*, const char*> cases[] = {
        {"add_var( \"x\" );", "QEL add_var: Incorrect Number Of Args."},
        {"add_var( \"x\", \"int\", 1, 2 );", "QEL add_var: Incorrect Number Of Args."},
        {"add_var( 5, \"int\", 1 );", "QEL add_var: Arg 1 Not A Variable Name."},
        {"add_var( \"x\", 6, 1 );", "QEL add_var: Arg 2 Must Be A Standard Type String."},
        {"add_var( \"x\", \"int\", {1, 2} );",
         "QEL add_var: Global Variables Must Be Either A String Or Numerical Type."},
        {"add_var( \"x\", {1} );",
         "QEL add_var: Global Variables Must Be Either A String Or Numerical Type."},
        {"add_var( \"x\", \"integer\", 1 );", "QEL add_var: Var Does Not Match Type."},
        {"add_var( \"x\", \"string\", 1 );", "QEL add_var: Var Does Not Match Type."},
        {"add_var( \"x\", \"int\", \"1\" );", "QEL add_var: Var Does Not Match Type."},
        {"add_var( \"x\", \"\", 1 );", "QEL add_var: Var Does Not Match Type."},
    };
    for (const auto& [line, error] : cases) {
        ClearMessageBoxJournal();
        GlobalVarTable t;
        // Loading still returns true: the result tells that the file was run, not that every line
        // in it was accepted.
        ASSERT_TRUE(Load(t, std::string("add_var( \"a\", \"int\", 1 );\n") + line +
                                "\nadd_var( \"z\", \"int\", 2 );\n"));
        EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string("QEL Parsing Error: ") + error})) << line;
        // GetType gives 0 for a name that is not in the table.
        EXPECT_EQ(t.GetType("x"), 0) << line;
        EXPECT_EQ(t.GetNumber("a"), 1.0) << line;
        EXPECT_EQ(t.GetNumber("z"), 2.0) << line;
    }
}

// Duplicates are settled in two ways. Within one file the first declaration wins, but a file's
// variable replaces one the table held before loading, with its value, type and saved mark:
// gfx_filters turns from a string into an int. Variables the file does not name stay untouched.
TEST_F(GlobalsFileTest, AFileVariableReplacesTheTablesAndIsSavedAgain) {
    GlobalVarTable t;
    ASSERT_TRUE(t.AddGlobalVar("curr_directory", GVT_STRING, false));
    *t.GetGlobalVarString("curr_directory") = "/start/";
    ASSERT_TRUE(t.AddGlobalVar("gfx_filters", GVT_STRING, true));
    ASSERT_TRUE(t.AddGlobalVar("kept", GVT_INT, false));
    ASSERT_TRUE(Load(t, "add_var( \"curr_directory\", \"string\", \"/data/\" );\n"
                        "add_var( \"gfx_filters\", \"int\", 0 );\n"));
    EXPECT_EQ(*t.GetGlobalVarString("curr_directory"), "/data/");
    EXPECT_EQ(t.GetType("gfx_filters"), GVT_INT);
    EXPECT_EQ(t.GetType("kept"), GVT_INT);
    CLockGuard guard(t.Lock());
    EXPECT_TRUE(t.Find("curr_directory")->saved);
    EXPECT_FALSE(t.Find("kept")->saved);
}

TEST_F(GlobalsFileTest, ASavedFileLoadsBackToTheSameTable) {
    GlobalVarTable t;
    SetVar<std::uint8_t>(t, "a_bool", GVT_BOOL, 1);
    SetVar<std::int8_t>(t, "b_char", GVT_CHAR, -2);
    SetVar<std::uint8_t>(t, "c_uchar", GVT_UCHAR, 200);
    SetVar<std::int16_t>(t, "d_short", GVT_SHORT, -300);
    SetVar<std::uint16_t>(t, "e_ushort", GVT_USHORT, 60000);
    SetVar<std::int32_t>(t, "f_int", GVT_INT, -70000);
    // This is written as -1, and reading -1 back into 32 unsigned bits gives 4294967295 again.
    SetVar<std::uint32_t>(t, "g_uint", GVT_UINT, 4294967295u);
    // Written as a subtraction because 2147483648 does not fit in an int, so the lowest value
    // cannot be a plain int literal with a minus sign.
    SetVar<std::int32_t>(t, "h_long", GVT_LONG, -2147483647 - 1);
    SetVar<std::uint32_t>(t, "i_ulong", GVT_ULONG, 3000000000u);
    SetVar<float>(t, "j_float", GVT_FLOAT, 9.81f);
    SetVar<double>(t, "k_double", GVT_DOUBLE, 0.125);
    SetVar<double>(t, "l_ldouble", GVT_LONG_DOUBLE, -1.5e-20);
    SetTextVar(t, "m_text", std::string("a\"b\\c", 5));
    // Inside quotes both the line break and the two slashes are text; a reader that dropped
    // comments before looking at strings would lose the end of this value.
    SetTextVar(t, "n_lines", "one\ntwo\t// not a comment");
    SetTextVar(t, "odd \"name\\", "x");
    // These bytes are not valid UTF-8, so names and texts have to pass through as plain bytes with
    // no check or conversion of their encoding.
    SetTextVar(t, "\xe9t\xe9", "\xff\x80");
    SetVar<std::int32_t>(t, "unsaved", GVT_INT, 3, false);

    const std::string path = dir.File("kest_globals_test.qel");
    ASSERT_TRUE(t.SaveGlobalVars(path));
    const std::string text = TempDir::Read(path);
    EXPECT_NE(text.find("add_var( \"m_text\", \"string\", \"a\\\"b\\\\c\" );\n"), std::string::npos);

    GlobalVarTable back;
    ASSERT_TRUE(back.LoadGlobalVars(path));
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    EXPECT_EQ(back.GetType("unsaved"), 0);
    // This variable never reached the file, so it is taken out of the original before the two
    // tables are compared.
    t.Remove("unsaved");
    EXPECT_EQ(Saved(back), Saved(t));
    EXPECT_EQ(*back.GetGlobalVarString("m_text"), std::string("a\"b\\c", 5));

    // Saving what was loaded gives the same file again.
    ASSERT_TRUE(back.SaveGlobalVars(path));
    EXPECT_EQ(TempDir::Read(path), text);
}

TEST_F(GlobalsFileTest, ExtremeValuesOfEveryTypeComeBackFromTheSavedFile) {
    using F = std::numeric_limits<float>;
    using D = std::numeric_limits<double>;
    GlobalVarTable t;
    SetVar<std::uint8_t>(t, "bool_0", GVT_BOOL, 0);
    SetVar<std::int8_t>(t, "char_min", GVT_CHAR, -128);
    SetVar<std::int8_t>(t, "char_max", GVT_CHAR, 127);
    SetVar<std::uint8_t>(t, "uchar_max", GVT_UCHAR, 255);
    SetVar<std::int16_t>(t, "short_min", GVT_SHORT, -32768);
    SetVar<std::uint16_t>(t, "ushort_max", GVT_USHORT, 65535);
    SetVar<std::int32_t>(t, "int_min", GVT_INT, -2147483647 - 1);
    SetVar<std::int32_t>(t, "int_max", GVT_INT, 2147483647);
    SetVar<std::uint32_t>(t, "uint_max", GVT_UINT, 4294967295u);
    SetVar<std::int32_t>(t, "long_min", GVT_LONG, -2147483647 - 1);
    SetVar<std::uint32_t>(t, "ulong_max", GVT_ULONG, 4294967295u);
    // Floats and doubles come back as their six written digits read them;
    // a QEL number cannot be infinite, so a double's infinity comes back as
    // the largest double, and a value that is no number as 0.
    const std::tuple<const char*, int, double, double> reals[] = {
        {"f_max", GVT_FLOAT, F::max(), 3.40282e38f},
        {"f_lowest", GVT_FLOAT, F::lowest(), -3.40282e38f},
        {"f_tiny", GVT_FLOAT, F::denorm_min(), F::denorm_min()},
        {"f_inf", GVT_FLOAT, F::infinity(), F::infinity()},
        {"f_minus_inf", GVT_FLOAT, -F::infinity(), -F::infinity()},
        {"f_nan", GVT_FLOAT, F::quiet_NaN(), 0.0},
        {"d_max", GVT_DOUBLE, D::max(), 1.79769e308},
        {"d_tiny", GVT_DOUBLE, D::denorm_min(), 4.94066e-324},
        {"d_inf", GVT_DOUBLE, D::infinity(), 1.79769e308},
        {"ld_minus_inf", GVT_LONG_DOUBLE, -D::infinity(), -1.79769e308},
        {"ld_nan", GVT_LONG_DOUBLE, D::quiet_NaN(), 0.0},
    };
    // The last field is the value expected after loading and is not used until the checks below.
    // Float values travel through the table as doubles, and since they began as floats, casting
    // them back loses nothing. Float infinities do come back: the number in the file is finite but
    // beyond the range of a float, so converting it gives infinity again, as 1e300 does in
    // ConvertsTheValueToTheNamedType.
    for (const auto& [name, code, value, back] : reals) {
        if (code == GVT_FLOAT) SetVar<float>(t, name, code, static_cast<float>(value));
        else SetVar<double>(t, name, code, value);
    }
    std::string everyByte;
    // The counter is an int because a char cannot reach 256, and the loop would not end.
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
    // The length is given because building a string from a plain literal stops at the first zero
    // byte and would keep only the a.
    SetTextVar(t, "s_zero", std::string("a\0b", 3));
    SetTextVar(t, "s_every_byte", everyByte);
    SetTextVar(t, std::string("name\0with zero", 14), "x");
    SetVar<std::int32_t>(t, "zz_last", GVT_INT, 7); // every line before it must read

    const std::string path = dir.File("extremes.qel");
    ASSERT_TRUE(t.SaveGlobalVars(path));
    GlobalVarTable back;
    ASSERT_TRUE(back.LoadGlobalVars(path));
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    // Every variable in t is saved, so the counts must agree; a line that failed to read would
    // make the second one smaller.
    EXPECT_EQ(back.Records().size(), t.Records().size());
    for (const char* name : {"bool_0", "char_min", "char_max", "uchar_max", "short_min", "ushort_max", "int_min",
                             "int_max", "uint_max", "long_min", "ulong_max", "zz_last"}) {
        EXPECT_EQ(back.GetType(name), t.GetType(name)) << name;
        EXPECT_EQ(back.GetNumber(name), t.GetNumber(name)) << name;
    }
    for (const auto& [name, code, value, expected] : reals) {
        EXPECT_EQ(back.GetType(name), code) << name;
        EXPECT_EQ(back.GetNumber(name), expected) << name;
    }
    EXPECT_EQ(*back.GetGlobalVarString("s_zero"), std::string("a\0b", 3));
    EXPECT_EQ(*back.GetGlobalVarString("s_every_byte"), everyByte);
    EXPECT_EQ(*back.GetGlobalVarString(std::string("name\0with zero", 14)), "x");

    // What was read back is saved as the same file again.
    const std::string again = dir.File("again.qel");
    ASSERT_TRUE(back.SaveGlobalVars(again));
    GlobalVarTable third;
    ASSERT_TRUE(third.LoadGlobalVars(again));
    // The comparison is with back and not with t, whose infinities and NaN were already changed by
    // the first load. After that one change, saving and loading must keep the text stable.
    EXPECT_EQ(Saved(third), Saved(back));
}

TEST_F(GlobalsFileTest, NumbersReadTheSameUnderAnyLocale) {
    // Stays in force for the whole test, so it covers reading the numbers as well as writing them.
    GlobalLocaleGuard guard(std::locale(std::locale::classic(), new CommaPunct));
    GlobalVarTable t;
    ASSERT_TRUE(Load(t, "add_var( \"g\", \"float\", 9.81 );\nadd_var( \"n\", 1234567 );\n"));
    EXPECT_EQ(t.GetNumber("g"), static_cast<double>(9.81f));
    EXPECT_EQ(t.GetNumber("n"), 1234567.0);
    const std::string path = dir.File("out.qel");
    ASSERT_TRUE(t.SaveGlobalVars(path));
    // Without a type name n is a double, so its seven digits are cut to six on saving, and the
    // file would load back as 1234570. An int of the same value keeps all its digits.
    EXPECT_EQ(TempDir::Read(path), "add_var( \"g\", \"float\", 9.81 );\n"
                                   "add_var( \"n\", \"double\", 1.23457e+06 );\n");
}

// Runs four cases on one table, in order: the early ones must leave it unchanged, which is checked
// against the text taken at the start.
TEST_F(GlobalsFileTest, EmptyMissingAndBrokenFiles) {
    GlobalVarTable t;
    SetTextVar(t, "path_var", "Data/var/");
    const std::string before = Saved(t);

    // An empty file loads and changes nothing.
    EXPECT_TRUE(Load(t, ""));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Saved(t), before);

    // A missing file is shown and changes nothing.
    const std::string missing = dir.File("none.qel");
    EXPECT_FALSE(t.LoadGlobalVars(missing));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"QEL Parsing Error: Could Not Open " + missing + "."}));
    EXPECT_EQ(Saved(t), before);

    // A syntax error ends the run; what came before it is kept.
    ClearMessageBoxJournal();
    const std::string path = dir.Write("broken.qel", "add_var( \"a\", \"int\", 1 );\n"
                                                     "add_var( \"b\", \"int\" 2 );\n"
                                                     "add_var( \"c\", \"int\", 3 );\n");
    // A syntax error, here the missing comma in the second line, still returns true; only the box
    // shows it. A missing file returns false.
    EXPECT_TRUE(t.LoadGlobalVars(path));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"QEL Parsing Error: Error In " + path}));
    EXPECT_EQ(t.GetNumber("a"), 1.0);
    EXPECT_EQ(t.GetType("b"), 0);
    EXPECT_EQ(t.GetType("c"), 0);

    // Without the global lock the file is not read at all.
    ClearMessageBoxJournal();
    DeleteGlobalLock();
    EXPECT_FALSE(GlobalLockReady());
    // The refusal is silent: the caller gets false and no box, unlike with a missing file.
    EXPECT_FALSE(Load(t, "add_var( \"d\", \"int\", 1 );\n"));
    EXPECT_EQ(t.GetType("d"), 0);
    EXPECT_TRUE(Boxes().empty());
}

// Ties the test to values in the bundled settings, so changing one of these in that file means
// changing it here too.
TEST_F(GlobalsFileTest, TheBundledFileLoadsCleanly) {
    GlobalVarTable t;
    ASSERT_TRUE(t.LoadGlobalVars(SourcePath("Data/global_vars/kest_globals.qel")));
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    EXPECT_EQ(*t.GetGlobalVarString("path_var"), "Data/var/");
    EXPECT_EQ(t.GetType("gfx_shadows"), GVT_INT);
    // The match is exact, so the setting has to be stored as a float; a double holding -9.81 would
    // not be equal.
    EXPECT_EQ(t.GetNumber("env_gravity"), static_cast<double>(-9.81f));
}
