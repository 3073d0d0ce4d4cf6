// Splitting description files into "#" entries.
#include "script/ded_parser.h"

#include "platform/msgbox.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Keeps every entry the base parser hands over, in order, so a test can compare the whole split at
// once. It can also refuse one entry, to show what a refusal does to the parse.
class Collector : public CDedParser {
public:
    std::vector<std::pair<std::string, std::string>> entries;
    // At -1 nothing is refused, since a size is never negative.
    int refuseAt = -1;   // index of the entry to refuse

    bool HandleEntry(const std::string& name, const std::string& text) override {
        // The size before the append is the index of the entry in hand. With refuseAt at 1 the
        // first entry is stored, and the second is reported and left out.
        if (static_cast<int>(entries.size()) == refuseAt) {
            ReportError("Unknown Entry " + name + ".");
            return false;
        }
        entries.emplace_back(name, text);
        return true;
    }
};

using Entries = std::vector<std::pair<std::string, std::string>>;

// The entry reader as the description's rules put it, a byte at a time: the
// reference the parser's bulk reads must match.
bool NameByte(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Compares from the second byte on, because the caller has already taken the first; a one-byte
// marker such as "#" matches without reading. A mismatching byte is consumed, so callers note
// their position beforehand. The end of the stream reads as a negative value and so counts as a
// mismatch.
bool FollowsByBytes(std::istream& in, const std::string& text) {
    for (std::size_t i = 1; i < text.size(); ++i)
        if (in.get() != static_cast<unsigned char>(text[i])) return false;
    return true;
}

// Reads one entry in three steps: skip to the marker, take name bytes, then take text up to the
// separator. False means no further entry, and name and text are then not to be used.
bool ReadEntryByBytes(std::istream& in, const std::string& marker, const std::string& separator, std::string& name,
                      std::string& text) {
    for (;;) {
        if (in.eof()) return false;
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) return false;
        if (c != static_cast<unsigned char>(marker[0])) continue;
        const std::streampos after = in.tellg();
        if (FollowsByBytes(in, marker)) break;
        // Goes back to just after the marker's first byte, so an overlapping start is not missed.
        // With marker "\n##" and input "\n\n##", the first line feed fails on the second, which is
        // then read again as a start.
        in.seekg(after);
    }
    name.clear();
    for (;;) {
        const int c = in.get();
        // A name that runs into the end is no entry, so "#a" alone gives nothing.
        if (c == std::char_traits<char>::eof()) return false;
        if (!NameByte(c)) {
            // The byte that ends the name belongs to the text: "#x hello" gives "x" and " hello",
            // with the space.
            in.unget();
            break;
        }
        name += static_cast<char>(c);
    }
    text.clear();
    for (;;) {
        const int c = in.get();
        // Unlike a name, a text may run to the end; the entry is complete.
        if (c == std::char_traits<char>::eof()) return true;
        if (c != static_cast<unsigned char>(separator[0])) {
            text += static_cast<char>(c);
            continue;
        }
        const std::streampos after = in.tellg();
        if (FollowsByBytes(in, separator)) {
            // Steps back over the separator's first byte so that it stays unread. A next marker
            // such as "\n##" begins with that same line feed and could not match without it.
            in.seekg(after - static_cast<std::streamoff>(1));
            return true;
        }
        in.seekg(after);
        in.clear();
        text += static_cast<char>(c);
    }
}

// Switches its markers after each entry as the character and region parsers
// do, through the marker pairs given.
class Switcher : public CDedParser {
public:
    using Markers = std::vector<std::pair<std::string, std::string>>;
    // The list must not be empty, since Use takes its index modulo the size. The first pair has to
    // be in place before Parse starts.
    explicit Switcher(Markers markers) : m_markers(std::move(markers)) { Use(0); }
    Entries entries;
    bool HandleEntry(const std::string& name, const std::string& text) override {
        entries.emplace_back(name, text);
        // The size after the append is the next entry's index, so entry i is read under pair i.
        // The parser has to take up changed markers between two entries.
        Use(entries.size());
        return true;
    }
    // The pairs repeat in a circle: with three of them, the entry at index 3 uses pair 0 again.
    void Use(std::size_t i) {
        m_entryMarker = m_markers[i % m_markers.size()].first;
        m_separator = m_markers[i % m_markers.size()].second;
    }
    const Markers& MarkerPairs() const { return m_markers; }

private:
    Markers m_markers;
};

}  // namespace

// Only a "#" right after a line feed starts a new entry; one further along a line stays text. The
// separator's line feed is dropped from the text before it, but a carriage return is kept. A byte
// outside the name set directly after "#" gives an entry with an empty name.
TEST(DedParser, SplitsEntries) {
    const struct {
        std::string text;
        Entries expected;
    } rows[] = {
        {"abc#x hello", {{"x", " hello"}}},
        {"#a\n#b\n", {{"a", ""}, {"b", "\n"}}},
        {"#a b#c", {{"a", " b#c"}}},
        {"#a", {}},                                            // the name ends the file
        {"#on_damage(x)\nhit();", {{"on_damage", "(x)\nhit();"}}},
        {"", {}},
        {"no entries at all\n", {}},
        {"pre\n#one 1\n#two 2\n", {{"one", " 1"}, {"two", " 2\n"}}},
        {"#a line\n  #indented\n\"str\n#b\" x", {{"a", " line\n  #indented\n\"str"}, {"b", "\" x"}}},
        {"#a\r\ntext\r\n#b x", {{"a", "\r\ntext\r"}, {"b", " x"}}},
        {"#\xe9x\n#Mixed_Case9 y", {{"", "\xe9x"}, {"Mixed_Case9", " y"}}},
        {"#a\n\n#b", {{"a", "\n"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        Collector c;
        std::istringstream in(row.text);
        EXPECT_TRUE(c.Parse(in));
        EXPECT_EQ(c.entries, row.expected);
    }
}

TEST(DedParser, ReadsWhatAByteByByteReaderReads) {
    // Random texts of the bytes that matter (markers, line feeds, name and
    // other bytes, a NUL, a high byte), under the plain markers and under
    // the character and region parsers' switching ones: the entries are
    // those of the reader that takes a byte at a time.
    const Switcher::Markers kinds[] = {
        {{"#", "\n#"}},
        {{"\n##", "\n##"}, {"#", "\n#"}},
        {{"\n#", "\n#"}, {"#", "\n##"}, {"\n##", "\n#"}},
    };
    // Line feeds and "#" stand in twice, 4 of 13 draws, so whole and broken markers turn up often.
    const char bytes[] = {'#', '#', '\n', '\n', 'a', 'Z', '_', '7', ' ', '\r', '(', '\0', '\xe9'};
    unsigned seed = 12345;
    // A fixed seed and wrapping unsigned arithmetic make the same texts on every run, so a failure
    // can be repeated. The upper 16 bits are used.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string text(next() % 40, ' ');
        for (char& c : text) c = bytes[next() % sizeof bytes];
        for (const Switcher::Markers& markers : kinds) {
            Switcher parser(markers);
            std::istringstream in(text);
            ASSERT_TRUE(parser.Parse(in));
            Entries expected;
            std::istringstream ref(text);
            std::string name, body;
            for (std::size_t i = 0;; ++i) {
                // Picks the pair just as Switcher::Use does; otherwise the two readers would split
                // by different markers.
                const auto& [marker, separator] = markers[i % markers.size()];
                if (!ReadEntryByBytes(ref, marker, separator, name, body)) break;
                expected.emplace_back(name, body);
            }
            ASSERT_EQ(parser.entries, expected) << "text: " << ::testing::PrintToString(text);
        }
    }
}

// The second entry is refused, so the first stays collected and the third is never offered. Just
// one box appears, captioned with the name given to SetFileName.
TEST(DedParser, RefusedEntryStopsTheParse) {
    Collector c;
    c.refuseAt = 1;
    c.SetFileName("test.ded");
    ClearMessageBoxJournal();
    std::istringstream in("#one 1\n#two 2\n#three 3");
    EXPECT_FALSE(c.Parse(in));
    EXPECT_EQ(c.entries, (Entries{{"one", " 1"}}));
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "DED Parsing Error In test.ded");
    EXPECT_EQ(MessageBoxJournal()[0].text, "Unknown Entry two.");
    EXPECT_EQ(MessageBoxJournal()[0].flags, unsigned(MB_OK | MB_ICONWARNING));
}

TEST(DedParser, LoadsFiles) {
    TempDir dir;
    Collector c;
    // Text before the first marker, here the header line, belongs to no entry.
    EXPECT_TRUE(c.Load(dir.Write("a.ded", "// header\n#first\nline 1\n#second\nline 2\n")));
    EXPECT_EQ(c.entries, (Entries{{"first", "\nline 1"}, {"second", "\nline 2\n"}}));

    Collector missing;
    ClearMessageBoxJournal();
    EXPECT_FALSE(missing.Load(dir.File("none.ded")));
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    // The caption names no file here: SetFileName was not called on this parser, and the failed
    // open leaves the name empty.
    EXPECT_EQ(MessageBoxJournal()[0].caption, "DED Parsing Error In ");
    EXPECT_EQ(MessageBoxJournal()[0].text, "Could Not Open File.");

    // On Linux a folder opens like a file and fails only when read.
    Collector folder;
    ClearMessageBoxJournal();
    EXPECT_FALSE(folder.Load(dir.Path()));
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "Could Not Open File.");
}
