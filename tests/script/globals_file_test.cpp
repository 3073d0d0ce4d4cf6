#include "script/globals_file.h"
#include "platform/msgbox.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <locale>
#include <sstream>
#include <sys/resource.h>

namespace {

template <typename T>
void Set(GlobalVarTable& t, const std::string& name, int code, T value, bool saved = true) {
    ASSERT_TRUE(t.AddGlobalVar(name, code, saved));
    CLockGuard guard(t.Lock());
    std::memcpy(t.Find(name)->GetData(code), &value, sizeof value);
}

void SetText(GlobalVarTable& t, const std::string& name, const std::string& text, bool saved = true) {
    ASSERT_TRUE(t.AddGlobalVar(name, GVT_STRING, saved));
    *t.GetGlobalVarString(name) = text;
}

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
    std::string do_grouping() const override { return "\3"; }
};

class GlobalLocaleGuard {
public:
    explicit GlobalLocaleGuard(const std::locale& l) : m_old(std::locale::global(l)) {}
    ~GlobalLocaleGuard() { std::locale::global(m_old); }

private:
    std::locale m_old;
};

} // namespace

TEST(AddVarLine, WritesEveryTypeInItsOwnForm) {
    GlobalVarTable t;
    Set<std::int32_t>(t, "gfx_filters", GVT_INT, 1);
    Set<std::uint8_t>(t, "flag", GVT_BOOL, 1);
    Set<std::int8_t>(t, "c", GVT_CHAR, -3);
    Set<std::uint8_t>(t, "uc", GVT_UCHAR, 255);
    Set<std::int16_t>(t, "sh", GVT_SHORT, -32768);
    Set<std::uint16_t>(t, "ush", GVT_USHORT, 65535);
    Set<std::uint32_t>(t, "ui", GVT_UINT, 4294967295u);
    Set<std::int32_t>(t, "l", GVT_LONG, -12);
    Set<std::uint32_t>(t, "ul", GVT_ULONG, 2147483647u);
    Set<float>(t, "f", GVT_FLOAT, 0.1f);
    Set<double>(t, "d", GVT_DOUBLE, 1.0 / 3.0);
    Set<double>(t, "ld", GVT_LONG_DOUBLE, 1.5e20);
    Set<double>(t, "tiny", GVT_DOUBLE, 1e-7);
    SetText(t, "path_var", "Data/var/");
    SetText(t, "q", std::string("a\"b\\c\nd", 7));
    SetText(t, "odd \"name\\", "");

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
    Set<std::int32_t>(t, "mouse_x", GVT_INT, 4, false);
    t.AddGlobalVar("untyped", GVT_NONE, true);
    EXPECT_EQ(Line(t, "mouse_x"), "");
    EXPECT_EQ(Line(t, "untyped"), "");
}

TEST(AddVarLine, NumbersIgnoreThePlayersLocale) {
    GlobalLocaleGuard guard(std::locale(std::locale::classic(), new CommaPunct));
    GlobalVarTable t;
    Set<double>(t, "d", GVT_DOUBLE, 1234.5);
    Set<std::int32_t>(t, "i", GVT_INT, 1234567);
    EXPECT_EQ(Line(t, "d"), "add_var( \"d\", \"double\", 1234.5 );\n");
    EXPECT_EQ(Line(t, "i"), "add_var( \"i\", \"int\", 1234567 );\n");
}

TEST(SaveGlobalVars, WritesOneLinePerSavedVariableInNameOrder) {
    TempDir dir;
    const std::string path = dir.Write("kest_globals_test.qel", "old file\n");
    GlobalVarTable t;
    SetText(t, "path_var", "Data/var/");
    Set<std::int32_t>(t, "gfx_filters", GVT_INT, 1);
    Set<std::int32_t>(t, "mouse_x", GVT_INT, 4, false);
    Set<float>(t, "cam_fov", GVT_FLOAT, 45.0f);
    ClearMessageBoxJournal();
    ASSERT_TRUE(t.SaveGlobalVars(path));
    EXPECT_EQ(TempDir::Read(path), "add_var( \"cam_fov\", \"float\", 45 );\n"
                                   "add_var( \"gfx_filters\", \"int\", 1 );\n"
                                   "add_var( \"path_var\", \"string\", \"Data/var/\" );\n");
    EXPECT_TRUE(MessageBoxJournal().empty());

    GlobalVarTable empty;
    ASSERT_TRUE(empty.SaveGlobalVars(path));
    EXPECT_EQ(TempDir::Read(path), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()), 1);
}

TEST(SaveGlobalVars, AMissingFolderShowsTheCreateBoxAndMakesNoFolder) {
    TempDir dir;
    GlobalVarTable t;
    SetText(t, "path_var", "Data/var/");
    ClearMessageBoxJournal();
    const std::string path = dir.File("no_folder/kest_globals_test.qel");
    EXPECT_FALSE(t.SaveGlobalVars(path));
    EXPECT_FALSE(std::filesystem::exists(dir.File("no_folder")));
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "Could Not Create: " + path);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "CFileHandler::CreateFile( ) Error");
}

TEST(SaveGlobalVars, AWriteThatFailsHalfWayKeepsTheOldFile) {
    TempDir dir;
    const std::string good = "add_var( \"path_var\", \"string\", \"Data/var/\" );\n";
    const std::string path = dir.Write("kest_globals_test.qel", good);
    GlobalVarTable t;
    for (int i = 0; i < 500; ++i) SetText(t, "v" + std::to_string(i), std::string(100, 'x'));

    // The disk fills up after 16 KB: the write stops half way through the table.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 16 * 1024;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = t.SaveGlobalVars(path);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(TempDir::Read(path), good);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()), 1);
}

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
        {"int", 1e300, GVT_INT, 0}, // beyond 64 bits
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
        EXPECT_EQ(t.GetNumber("x"), c.stored) << c.type << " " << c.number;
        EXPECT_TRUE(v.saved);
    }

    GlobalVar text;
    ASSERT_TRUE(MakeAddVarRecord("", "none", true, "Data/var/", 0, text));
    EXPECT_EQ(text.name, "");
    EXPECT_EQ(text.Type(), GVT_STRING);
    EXPECT_EQ(*static_cast<std::string*>(text.GetData(GVT_STRING)), "Data/var/");
    ASSERT_TRUE(MakeAddVarRecord("s", "string", true, "", 0, text));
    EXPECT_EQ(text.Type(), GVT_STRING);

    // Mismatches leave the output alone.
    for (auto [type, isText] : {std::pair{"string", false}, {"int", true}, {"bool", true},
                                {"integer", false}, {"INT", false}, {"", false}}) {
        GlobalVar v;
        EXPECT_FALSE(MakeAddVarRecord("x", type, isText, "1", 1, v)) << type;
        EXPECT_EQ(v.Type(), 0);
    }
}
