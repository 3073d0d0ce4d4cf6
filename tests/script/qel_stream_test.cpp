// The script stream behaves as a standard string stream does for every
// operation the readers use, including in failed states: that behaviour is
// what the readers' backtracking is built on.
#include "script/internal/qel_stream.h"

#include "platform/random.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Holds our stream and a standard one over the same text. The test applies each operation to both
// and then compares their states, so the standard library supplies the expected result.
struct Mirror {
    ScriptStream ours;
    std::istringstream std;
    // The classic locale keeps '.' as the decimal point of the reference stream, whatever global
    // locale the process has set.
    explicit Mirror(const std::string& text) : ours(text), std(text) { std.imbue(std::locale::classic()); }

    void ExpectSameState(const std::string& step) {
        ASSERT_EQ(ours.Eof(), std.eof()) << step;
        ASSERT_EQ(ours.Fail(), std.fail()) << step;
        ASSERT_EQ(ours.Good(), std.good()) << step;
    }
};

}  // namespace

TEST(QelStream, MatchesStandardStreamUnderRandomOperations) {
    // The byte \xff has to come back from Get as 255: taken as a signed char it would be -1, the
    // usual end marker.
    const char* texts[] = {"", "a", "12 -3.5e2x", "-", ".", "+.5e-3", "1e", "1e+", "007.25", "5.", "-a",
                           "1.2.3", "0x1p3", ".e5", "1e999", "-1e999", "  42", "abc\xff\x80"};
    KestSeedRandom(7);
    for (const char* text : texts) {
        for (int round = 0; round < 60; ++round) {
            Mirror m(text);
            std::string trail = std::string("text '") + text + "'";
            // Positions for op 3 to seek to. A failed stream tells -1 and that is stored too, so
            // seeks to an invalid position are also compared.
            std::vector<ScriptStreamPos> told;
            for (int op = 0; op < 14; ++op) {
                const int which = KestRand() % 6;
                trail += " op" + std::to_string(which);
                switch (which) {
                case 0: ASSERT_EQ(m.ours.Get(), m.std.get()) << trail; break;
                case 1: m.ours.Unget(); m.std.unget(); break;
                case 2: {
                    const ScriptStreamPos a = m.ours.Tell();
                    ASSERT_EQ(a, static_cast<ScriptStreamPos>(m.std.tellg())) << trail;
                    told.push_back(a);
                    break;
                }
                case 3: {
                    const ScriptStreamPos p = told.empty() ? 0 : told[KestRand() % told.size()];
                    m.ours.Seek(p);
                    m.std.seekg(std::streampos(p));
                    break;
                }
                case 4: m.ours.Clear(); m.std.clear(); break;
                case 5: {
                    // Both targets start equal because a read on an already failed stream leaves
                    // its target untouched; the comparison then checks that ours does the same.
                    double a = 123.0, b = 123.0;
                    m.ours.ExtractNumber(a);
                    m.std >> b;
                    ASSERT_EQ(a, b) << trail;
                    break;
                }
                }
                m.ExpectSameState(trail);
            }
        }
    }
}

TEST(QelStream, NumberExtraction) {
    const struct {
        const char* text;
        double value;
        bool fail;
        int next;  // the character read next after clearing the state
    } rows[] = {
        {".5", 0.5, false, ScriptStream::kEnd}, {"5.x", 5.0, false, 'x'},
        {"-2.5e3;", -2500.0, false, ';'},        {"-a", 0.0, true, 'a'},
        {".", 0.0, true, ScriptStream::kEnd},    {"1e;", 0.0, true, ';'},
        {"1.2.3", 1.2, false, '.'},              {"1e999", 1.7976931348623157e308, true, ScriptStream::kEnd},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ScriptStream s(row.text);
        // No row expects -1, so a failed read must store its result (0, or the largest double on
        // overflow) to pass.
        double v = -1.0;
        s.ExtractNumber(v);
        EXPECT_EQ(v, row.value);
        EXPECT_EQ(s.Fail(), row.fail);
        // On a failed stream Get would only yield the end marker. Once cleared, it shows where the
        // number stopped: "1e;" has used up the '1' and the 'e', so ';' comes next.
        s.Clear();
        EXPECT_EQ(s.Get(), row.next);
    }
}
