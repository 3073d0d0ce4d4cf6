/*
 * Checks a table of named, typed variables and the binary block it is saved as. The helpers add a
 * record and then write its value straight through the data pointer under the table's lock, while
 * Names and Written turn a table into a name list or a block, so that whole tables can be
 * compared. FillEveryType and kEveryTypeBlock belong together, a table and its exact bytes, and
 * the save tests write one, read the other or cut it short. Failed lookups warn through the shared
 * message box journal, which tests that count boxes clear first, and a failed read must leave the
 * table as it was.
 */
#include "script/global_var.h"
#include "platform/msgbox.h"
#include "tests/common/unseekable_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <streambuf>

namespace {

// Takes ints, so byte values above 0x7F need no cast at each use. Adding byte by byte keeps zeros,
// where building from a C string would stop at the first.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// T must be exactly as wide as the storage of the type code, because sizeof value bytes are copied
// without a check. The name must be new, or the assertion ends the helper before anything is
// written. The lock covers both the search and the copy.
template <typename T>
void Set(GlobalVarTable& t, const std::string& name, int code, T value, bool saved = true) {
    ASSERT_TRUE(t.AddGlobalVar(name, code, saved));
    CLockGuard guard(t.Lock());
    std::memcpy(t.Find(name)->GetData(code), &value, sizeof value);
}

void SetText(GlobalVarTable& t, const std::string& name, const std::string& text, bool saved = true) {
    ASSERT_TRUE(t.AddGlobalVar(name, GVT_STRING, saved));
    // A text record holds a live std::string, so it is assigned to; copying raw bytes over it
    // would break its ownership of its memory.
    CLockGuard guard(t.Lock());
    *static_cast<std::string*>(t.Find(name)->GetData(GVT_STRING)) = text;
}

// Copies the names out under the lock, so the caller can use the list after the lock is released.
std::vector<std::string> Names(const GlobalVarTable& t) {
    CLockGuard guard(t.Lock());
    std::vector<std::string> out;
    for (const GlobalVar& v : t.Records()) out.push_back(v.name);
    return out;
}

std::string Written(const GlobalVarTable& t) {
    std::ostringstream out;
    // ASSERT_TRUE needs a function returning void, so a failed write is noted here and the text is
    // still returned.
    EXPECT_TRUE(t.Write(out));
    return out.str();
}

// One variable of every type, all saved.
void FillEveryType(GlobalVarTable& t) {
    // The first letters run from a to m in the order of the type codes, so the table's sorting by
    // name puts codes 1 to 13 in order in the block.
    Set<std::uint8_t>(t, "a_bool", GVT_BOOL, 1);
    Set<std::int8_t>(t, "b_char", GVT_CHAR, -2);
    Set<std::uint8_t>(t, "c_uchar", GVT_UCHAR, 200);
    Set<std::int16_t>(t, "d_short", GVT_SHORT, -300);
    Set<std::uint16_t>(t, "e_ushort", GVT_USHORT, 60000);
    Set<std::int32_t>(t, "f_int", GVT_INT, -70000);
    Set<std::uint32_t>(t, "g_uint", GVT_UINT, 4294967295u);
    // GVT_LONG is stored in 4 bytes whatever the platform's long is, and GVT_LONG_DOUBLE below as
    // an 8-byte double.
    Set<std::int32_t>(t, "h_long", GVT_LONG, -5);
    Set<std::uint32_t>(t, "i_ulong", GVT_ULONG, 3000000000u);
    Set<float>(t, "j_float", GVT_FLOAT, 1.5f);
    Set<double>(t, "k_double", GVT_DOUBLE, 0.1);
    Set<double>(t, "l_ldouble", GVT_LONG_DOUBLE, -2.0);
    SetText(t, "m_text", "Data/var/");
}

// The bytes FillEveryType's table is saved as.
const std::string kEveryTypeBlock = Bytes({
    0x0D, 0, 0, 0,
    'a', '_', 'b', 'o', 'o', 'l', 0, 0x01, 0, 0, 0, 0x01,
    'b', '_', 'c', 'h', 'a', 'r', 0, 0x02, 0, 0, 0, 0xFE,
    'c', '_', 'u', 'c', 'h', 'a', 'r', 0, 0x03, 0, 0, 0, 0xC8,
    'd', '_', 's', 'h', 'o', 'r', 't', 0, 0x04, 0, 0, 0, 0xD4, 0xFE,
    'e', '_', 'u', 's', 'h', 'o', 'r', 't', 0, 0x05, 0, 0, 0, 0x60, 0xEA,
    'f', '_', 'i', 'n', 't', 0, 0x06, 0, 0, 0, 0x90, 0xEE, 0xFE, 0xFF,
    'g', '_', 'u', 'i', 'n', 't', 0, 0x07, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
    'h', '_', 'l', 'o', 'n', 'g', 0, 0x08, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF,
    'i', '_', 'u', 'l', 'o', 'n', 'g', 0, 0x09, 0, 0, 0, 0x00, 0x5E, 0xD0, 0xB2,
    'j', '_', 'f', 'l', 'o', 'a', 't', 0, 0x0A, 0, 0, 0, 0x00, 0x00, 0xC0, 0x3F,
    'k', '_', 'd', 'o', 'u', 'b', 'l', 'e', 0, 0x0B, 0, 0, 0,
        0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F,
    'l', '_', 'l', 'd', 'o', 'u', 'b', 'l', 'e', 0, 0x0C, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0x00, 0xC0,
    'm', '_', 't', 'e', 'x', 't', 0, 0x0D, 0, 0, 0, 'D', 'a', 't', 'a', '/', 'v', 'a', 'r', '/', 0,
});

} // namespace

TEST(GlobalVarTable, KeepsNamesInByteOrderWhateverTheInsertionOrder) {
    std::vector<std::string> names{"b", "a", "ab", "B", "\xe9t\xe9", "z"};
    // next_permutation ends at the last order, so only a sorted start takes the loop through all
    // 720 orders of the six names.
    std::sort(names.begin(), names.end());
    do {
        GlobalVarTable t;
        for (const std::string& n : names) ASSERT_TRUE(t.AddGlobalVar(n, GVT_INT, true));
        // Bytes compare as unsigned: 0xE9 comes after "z", where a signed comparison would put it
        // first.
        ASSERT_EQ(Names(t), (std::vector<std::string>{"B", "a", "ab", "b", "z", "\xe9t\xe9"}));
        CLockGuard guard(t.Lock());
        for (const std::string& n : names) EXPECT_NE(t.Find(n), nullptr) << n;
        // Near misses must not match: another case, a longer name that begins with a stored one,
        // and the empty name.
        EXPECT_EQ(t.Find("A"), nullptr);
        EXPECT_EQ(t.Find("abc"), nullptr);
        EXPECT_EQ(t.Find(""), nullptr);
    } while (std::next_permutation(names.begin(), names.end()));
}

TEST(GlobalVarTable, AddingATakenNameChangesNothing) {
    GlobalVarTable t;
    EXPECT_TRUE(t.AddGlobalVar("x", GVT_INT, false));
    EXPECT_FALSE(t.AddGlobalVar("x", GVT_STRING, true));
    EXPECT_EQ(t.GetType("x"), GVT_INT);
    CLockGuard guard(t.Lock());
    EXPECT_FALSE(t.Find("x")->saved);
    EXPECT_EQ(t.Records().size(), 1u);

    GlobalVar copy;
    copy.name = "x";
    copy.SetString("other");
    // Inserting a finished record follows the same rule as AddGlobalVar, and is called here with
    // the table's lock already held.
    EXPECT_FALSE(t.Insert(copy));
    EXPECT_EQ(t.Find("x")->Type(), GVT_INT);
}

TEST(GlobalVarTable, GetGlobalVarWantsTheExactNameAndType) {
    GlobalVarTable t;
    SetText(t, "path_model", "Data/models/");
    ClearMessageBoxJournal();

    auto* text = static_cast<std::string*>(t.GetGlobalVar("path_model", GVT_STRING));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "Data/models/");
    EXPECT_EQ(t.GetGlobalVarString("path_model"), text); // the stored text itself
    EXPECT_TRUE(MessageBoxJournal().empty());

    EXPECT_EQ(t.GetGlobalVar("path_model", GVT_INT), nullptr);
    EXPECT_EQ(t.GetGlobalVar("PATH_MODEL", GVT_STRING), nullptr);
    EXPECT_EQ(t.GetGlobalVarString("path_none"), nullptr);
    // Each of the three failed lookups leaves one box, the same for a wrong type, a wrong case and
    // a missing name.
    ASSERT_EQ(MessageBoxJournal().size(), 3u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "path_model does not exist or is of the incorrect type.");
    EXPECT_EQ(MessageBoxJournal()[0].caption, "Global Var Error");
    EXPECT_EQ(MessageBoxJournal()[0].flags, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(MessageBoxJournal()[1].text, "PATH_MODEL does not exist or is of the incorrect type.");
    EXPECT_EQ(MessageBoxJournal()[2].text, "path_none does not exist or is of the incorrect type.");

    // The pointer outlives any number of later insertions.
    for (int i = 0; i < 200; ++i) t.AddGlobalVar("v" + std::to_string(i), GVT_INT, true);
    *text += "x";
    // The text written through the old pointer is found again after 200 insertions, so growing the
    // table must not move a record's data.
    EXPECT_EQ(*t.GetGlobalVarString("path_model"), "Data/models/x");
}

TEST(GlobalVarTable, GetNumberReadsEveryTypeWithoutAMessage) {
    GlobalVarTable t;
    FillEveryType(t);
    ClearMessageBoxJournal();
    const std::pair<const char*, double> cases[] = {
        {"a_bool", 1.0},     {"b_char", -2.0},        {"c_uchar", 200.0},
        {"d_short", -300.0}, {"e_ushort", 60000.0},   {"f_int", -70000.0},
        {"g_uint", 4294967295.0}, {"h_long", -5.0},   {"i_ulong", 3000000000.0},
        {"j_float", 1.5},    {"k_double", 0.1},       {"l_ldouble", -2.0},
        {"m_text", 0.0},     {"missing", 0.0},
    };
    // Exact comparison is right here: a double holds every 32-bit integer and 1.5 without loss,
    // and 0.1 was stored as a double.
    for (const auto& [name, value] : cases) EXPECT_EQ(t.GetNumber(name), value) << name;
    EXPECT_EQ(t.GetType("m_text"), GVT_STRING);
    // Text and a missing name both read as 0.0; only the type tells them apart, and 0 means there
    // is no such variable.
    EXPECT_EQ(t.GetType("missing"), 0);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST(GlobalVarTable, RemoveAndClear) {
    GlobalVarTable t;
    for (const char* n : {"c", "a", "b"}) t.AddGlobalVar(n, GVT_INT, true);
    EXPECT_FALSE(t.Remove("d"));
    EXPECT_EQ(Names(t), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(t.Remove("b"));
    EXPECT_FALSE(t.Remove("b"));
    EXPECT_EQ(Names(t), (std::vector<std::string>{"a", "c"}));
    t.Clear();
    EXPECT_TRUE(Names(t).empty());
}

TEST(GlobalVarTable, CopiesAreDeep) {
    GlobalVarTable t;
    FillEveryType(t);
    Set<std::int32_t>(t, "z_unsaved", GVT_INT, 9, false);
    GlobalVarTable copy(t);
    // Equal blocks show equal saved records only; the unsaved one never reaches the block and is
    // looked up separately below.
    EXPECT_EQ(Written(copy), Written(t));
    *copy.GetGlobalVarString("m_text") = "changed";
    *static_cast<std::int32_t*>(copy.GetGlobalVar("f_int", GVT_INT)) = 1;
    EXPECT_EQ(*t.GetGlobalVarString("m_text"), "Data/var/");
    EXPECT_EQ(t.GetNumber("f_int"), -70000.0);
    {
        CLockGuard guard(copy.Lock());
        EXPECT_FALSE(copy.Find("z_unsaved")->saved);
    }

    GlobalVarTable other;
    other.AddGlobalVar("gone", GVT_STRING, true);
    other = t;
    // Assigning a table to itself must keep its contents; clearing the target before copying would
    // lose them all.
    other = other;
    EXPECT_EQ(Written(other), Written(t));
    // Assignment replaces the table rather than merging into it.
    EXPECT_EQ(other.GetType("gone"), 0);
}

TEST(GlobalVarTableSave, WritesTheGoldenBytes) {
    GlobalVarTable t;
    Set<std::int32_t>(t, "n", GVT_INT, 5);
    SetText(t, "s", "ab");
    // The layout is a 4-byte count, then for each record the name with a closing zero, a 4-byte
    // type code and the value, low byte first; a text value ends with a zero as well.
    EXPECT_EQ(Written(t), Bytes({0x02, 0, 0, 0, 'n', 0, 0x06, 0, 0, 0, 0x05, 0, 0, 0,
                                 's', 0, 0x0D, 0, 0, 0, 'a', 'b', 0}));

    GlobalVarTable every;
    FillEveryType(every);
    Set<std::int32_t>(every, "mouse_x", GVT_INT, 7, false); // never saved
    // The table holds 14 records, but the count is still 0x0D, since it covers the saved ones
    // only.
    EXPECT_EQ(Written(every), kEveryTypeBlock);
}

TEST(GlobalVarTableSave, ReadsTheGoldenBytesBack) {
    GlobalVarTable t;
    std::istringstream in(kEveryTypeBlock);
    ASSERT_TRUE(t.Read(in));
    // Read takes exactly the block's bytes and nothing beyond, so other data may follow in the
    // same stream.
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
    GlobalVarTable expected;
    FillEveryType(expected);
    EXPECT_EQ(Names(t), Names(expected));
    EXPECT_EQ(Written(t), kEveryTypeBlock);
    EXPECT_EQ(t.GetNumber("i_ulong"), 3000000000.0);
    EXPECT_EQ(*t.GetGlobalVarString("m_text"), "Data/var/");
    CLockGuard guard(t.Lock());
    for (const GlobalVar& v : t.Records()) {
        // The block has no field for the saved mark; whatever was read counts as saved.
        EXPECT_TRUE(v.saved);
        // In memory the type word also carries GVT_OWNS_STORAGE, which the file never shows: there
        // the bare code is written.
        EXPECT_EQ(v.TypeWord(), static_cast<std::uint32_t>(v.Type()) | GVT_OWNS_STORAGE);
    }
}

TEST(GlobalVarTableSave, AnAllUnsavedTableIsAZeroCount) {
    GlobalVarTable t;
    Set<std::int32_t>(t, "mouse_x", GVT_INT, 3, false);
    SetText(t, "curr_directory", "/home/", false);
    const std::string block = Written(t);
    EXPECT_EQ(block, Bytes({0, 0, 0, 0}));

    GlobalVarTable back;
    back.AddGlobalVar("old", GVT_INT, true);
    std::istringstream in(block);
    // A count of zero is a valid block, and reading it empties the table, so "old" is gone.
    EXPECT_TRUE(back.Read(in));
    EXPECT_TRUE(Names(back).empty());
}

TEST(GlobalVarTableSave, ABlockOutOfOrderIsSortedAndTheFirstOfANameWins) {
    const std::string block = Bytes({0x03, 0, 0, 0,
                                     'b', 0, 0x06, 0, 0, 0, 0x01, 0, 0, 0,
                                     'a', 0, 0x06, 0, 0, 0, 0x02, 0, 0, 0,
                                     'b', 0, 0x06, 0, 0, 0, 0x03, 0, 0, 0});
    GlobalVarTable t;
    std::istringstream in(block);
    // The repeated name is dropped without failing the read: "b" keeps 1 from its first record,
    // and the later 3 is ignored.
    ASSERT_TRUE(t.Read(in));
    EXPECT_EQ(Names(t), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(t.GetNumber("a"), 2.0);
    EXPECT_EQ(t.GetNumber("b"), 1.0);
}

TEST(GlobalVarTableSave, ATruncatedOrCorruptBlockFailsAndKeepsTheTable) {
    GlobalVarTable t;
    SetText(t, "keep", "me");
    const std::string before = Written(t);

    // Every cut short of the whole block fails, wherever it falls.
    for (std::size_t n = 0; n < kEveryTypeBlock.size(); ++n) {
        std::istringstream in(kEveryTypeBlock.substr(0, n));
        EXPECT_FALSE(t.Read(in)) << "cut at " << n;
        ASSERT_EQ(Written(t), before) << "cut at " << n;
    }

    const std::string corrupt[] = {
        // A count far beyond the bytes that follow.
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 0, 0x06, 0, 0, 0, 1, 0, 0, 0}),
        Bytes({0x02, 0, 0, 0, 'a', 0, 0x06, 0, 0, 0, 1, 0, 0, 0}),
        // A type code with its upper half set.
        Bytes({0x01, 0, 0, 0, 'a', 0, 0x06, 0, 0x01, 0, 1, 0, 0, 0}),
    };
    for (const std::string& block : corrupt) {
        std::istringstream in(block);
        EXPECT_FALSE(t.Read(in));
        // Records read before the fault must not show up in the table: it is the old one or, after
        // success, the whole new one.
        EXPECT_EQ(Written(t), before);
    }

    // Where the stream cannot tell its length, records are made only as they are read.
    UnseekableBuf buf(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 0, 0x06, 0, 0, 0, 1, 0, 0, 0}));
    std::istream in(&buf);
    EXPECT_FALSE(t.Read(in));
    EXPECT_EQ(Written(t), before);
}

TEST(GlobalVarTableSave, UnknownTypeCodesTravelWithoutAValue) {
    GlobalVarTable t;
    t.AddGlobalVar("odd", 99, true);
    t.AddGlobalVar("untyped", GVT_NONE, true);
    const std::string block = Written(t);
    // A code without a known storage size is written as name and code alone, and the next name
    // follows at once. The reader has to skip the value in the same cases, or it would lose its
    // place.
    EXPECT_EQ(block, Bytes({0x02, 0, 0, 0, 'o', 'd', 'd', 0, 99, 0, 0, 0,
                            'u', 'n', 't', 'y', 'p', 'e', 'd', 0, 0, 0, 0, 0}));
    GlobalVarTable back;
    std::istringstream in(block);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetType("odd"), 99);
    EXPECT_EQ(back.GetNumber("odd"), 0.0);
    // The type matches, but there is no value to point to, so the lookup still gives null.
    EXPECT_EQ(back.GetGlobalVar("odd", 99), nullptr);
}

TEST(GlobalVarTableSave, WriteReportsAFailedStream) {
    GlobalVarTable t;
    FillEveryType(t);
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(t.Write(out));
}

TEST(GlobalVarTable, DumpWritesOneLineOfEveryRecord) {
    GlobalVarTable empty;
    std::ostringstream none;
    empty.Dump(none);
    EXPECT_EQ(none.str(), "");

    GlobalVarTable t;
    FillEveryType(t);
    // A taken name cannot be added again, so both records go first; then Set puts them back with a
    // printable character and a fraction that needs rounding.
    t.Remove("b_char");
    t.Remove("k_double");
    Set<char>(t, "b_char", GVT_CHAR, 'Q');
    Set<double>(t, "k_double", GVT_DOUBLE, 1.0 / 3.0);
    std::ostringstream out;
    t.Dump(out);
    // Each record, the last one included, ends with a comma and four spaces. The two character
    // types print as raw characters, so 200 appears as the byte 0xC8, and fractions get a stream's
    // six digits.
    EXPECT_EQ(out.str(),
              "a_bool: 1,    b_char: Q,    c_uchar: \xc8,    d_short: -300,    e_ushort: 60000,    "
              "f_int: -70000,    g_uint: 4294967295,    h_long: -5,    i_ulong: 3000000000,    "
              "j_float: 1.5,    k_double: 0.333333,    l_ldouble: -2,    m_text: Data/var/,    ");
}
