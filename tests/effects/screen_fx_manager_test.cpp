// Screen effects without a window: the filter registry, making effects from
// parameter text, fades, kills, moves and the update, and the saved section
// with each filter's own record.
#include "effects/screen_fx_manager.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// A filter that records what the manager does to it, with one key of each
// kind and a key that is bound but never saved.
struct Probe {
    std::vector<std::string> updates; // instance name: dt, in call order
    // Counted in the probe's destructor, so a test can tell a replaced or killed effect from one
    // that merely left the list.
    int destroyed = 0;
};
// Global because the manager owns the probes and destroys them, and the record has to outlive
// them. SetUp resets it before each fixture test.
Probe g_probe;

class CProbeFX : public CScreenFX {
public:
    ~CProbeFX() override { ++g_probe.destroyed; }
    void Draw(float) override {}
    // std::to_string prints six decimals, so an update of 0.5 on "c" is recorded as "c:0.500000",
    // the form the order test compares with.
    void Update(float dt) override { g_probe.updates.push_back(instanceName + ":" + std::to_string(dt)); }

    // Tests check these defaults: 7 is what an effect made without parameter text must hold, and
    // "dflt" ends the section that the load test cuts short.
    kest_long number = 7;
    float amount = 0.25f;
    std::string label = "dflt";
    float unsaved = 0.0f;

protected:
    // The order of these calls is the order of the values in the saved record. The bound-only key
    // stands between two saved ones on purpose: if it were written, the bytes of amount and label
    // would shift and the section test would fail.
    void ListKeys(CScreenFXKeys& keys) override {
        keys.AddInt("number", &number);
        keys.AddFloat("unsaved", &unsaved, CScreenFXKeys::BoundOnly);
        keys.AddFloat("amount", &amount);
        keys.AddString("label", &label);
    }
};

// Registers the probe during static initialization, before any test runs, so MakeEffect and Load
// find it by this name like the real filters.
const TScreenFXRegistrar<CProbeFX> s_probe("probe fx");

// Gives null for a null effect as well as for another filter's, so a test that dereferences the
// result directly relies on the effect being there.
CProbeFX* ProbeOf(CScreenFX* fx) { return dynamic_cast<CProbeFX*>(fx); }

// Names come out in list order, which is also the order of updates, so comparing the whole vector
// checks both which effects exist and where they stand.
std::vector<std::string> Names(const CScreenFXManager& m) {
    std::vector<std::string> out;
    for (const auto& fx : m.Effects()) out.push_back(fx->instanceName);
    return out;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and can't stand in a function
// that returns a string.
std::string Saved(const CScreenFXManager& m) {
    std::ostringstream out;
    EXPECT_TRUE(m.Save(out));
    return out.str();
}

bool LoadFrom(CScreenFXManager& m, const std::string& bytes) {
    std::istringstream in(bytes);
    return m.Load(in);
}

// Little-endian pieces of a saved section.
std::string U32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// Copies the float's bytes as the host holds them, so the expected sections match only on a
// little-endian machine.
std::string F32(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// Appends the terminating zero that ends each string in a section; an empty string is thus one
// zero byte, not nothing.
std::string Str(const std::string& s) { return s + std::string(1, '\0'); }

class ScreenFXManagerTest : public ::testing::Test {
protected:
    // Log mode makes message boxes land in a journal that a test can read. The probe record is
    // reset here because the previous test's manager destroys its effects after that test's body
    // and so still adds to the count.
    void SetUp() override {
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        g_probe = Probe{};
    }
    CScreenFXManager manager;
};

} // namespace

// Counts by name and not by the registry's size, since the probe filter of this program is
// registered there too.
TEST(ScreenFXRegistry, EveryFilterOnceUnderItsExactName) {
    for (const char* name :
         {"boss pic", "wash", "letter box", "contrast", "difference", "blur", "break", "heat", "woozy", "paint"}) {
        int count = 0;
        for (const CScreenFXFactory* f : GetScreenFXRegistry()) count += f->Name() == name;
        EXPECT_EQ(count, 1) << name;
        const auto fx = CreateScreenFX(name);
        ASSERT_NE(fx, nullptr) << name;
        EXPECT_EQ(fx->TypeName(), name);
        EXPECT_EQ(fx->strength, 0.0f);
        EXPECT_EQ(fx->WorkTexture(0), nullptr); // textures come with the first draw
    }
    // The lookup is exact: another case, a missing space or an empty name gives null and not a
    // near match.
    EXPECT_EQ(CreateScreenFX("Wash"), nullptr);
    EXPECT_EQ(CreateScreenFX("letterbox"), nullptr);
    EXPECT_EQ(CreateScreenFX(""), nullptr);
}

TEST_F(ScreenFXManagerTest, MakeBindsKeysAndReplacesAnEffectOfTheSameName) {
    ASSERT_TRUE(manager.MakeEffect("a", "probe fx", ""));
    ASSERT_TRUE(manager.MakeEffect("b", "probe fx", "*number = 3; *amount = 0.5; *label = \"hi\"; *unsaved = 2;"));
    CProbeFX* b = ProbeOf(manager.FindEffect("b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->number, 3);
    EXPECT_EQ(b->amount, 0.5f);
    EXPECT_EQ(b->label, "hi");
    EXPECT_EQ(b->unsaved, 2.0f);
    EXPECT_EQ(ProbeOf(manager.FindEffect("a"))->number, 7); // defaults without text

    // Replacing "a" deletes the old one and appends the new one at strength 0.
    manager.SetFade("a", 0.0f, 0.8f);
    ASSERT_TRUE(manager.MakeEffect("a", "probe fx", "*number = 9;"));
    EXPECT_EQ(g_probe.destroyed, 1);
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"b", "a"}));
    // The fade with time 0 had put the old "a" at 0.8, so 0 here shows a new object and not the
    // old one given new parameters.
    EXPECT_EQ(manager.FindEffect("a")->strength, 0.0f);
    EXPECT_EQ(manager.FindEffect("a")->fadeRate, 0.0f);

    // A broken text still makes the effect; keys set before the fault stay.
    ASSERT_TRUE(manager.MakeEffect("c", "probe fx", "*number = 4; this is not QEL"));
    // The 4 was assigned before the parser met the fault; a text rejected as a whole would have
    // left the default 7.
    EXPECT_EQ(ProbeOf(manager.FindEffect("c"))->number, 4);
    EXPECT_FALSE(MessageBoxJournal().empty());
}

// What a letter box's bars cover, as a share of the window's height, for
// what is drawn under them to keep off: nothing till it shows, its size
// once it does, at most half the window, the wider of two; other filters
// cover no bars.
TEST_F(ScreenFXManagerTest, TheBarsALetterBoxCovers) {
    ASSERT_TRUE(manager.MakeEffect("glow", "wash", ""));
    manager.SetFade("glow", 0.0f, 1.0f);
    EXPECT_EQ(manager.BarShare(), 0.0f);
    ASSERT_TRUE(manager.MakeEffect("bars", "letter box", "*size = 0.12;"));
    EXPECT_EQ(manager.BarShare(), 0.0f) << "at strength 0";
    manager.SetFade("bars", 0.0f, 0.3f);
    // Strength only decides whether the bars count, not how wide they are: at strength 0.3 the
    // share is the full 0.12, not 0.036.
    EXPECT_FLOAT_EQ(manager.BarShare(), 0.12f);
    ASSERT_TRUE(manager.MakeEffect("wide", "letter box", "*size = 0.8;"));
    manager.SetFade("wide", 0.0f, 1.0f);
    // The size 0.8 is held to 0.5, which then wins over the 0.12 of the other letter box.
    EXPECT_FLOAT_EQ(manager.BarShare(), 0.5f);
}

TEST_F(ScreenFXManagerTest, UnknownFilterChangesNothing) {
    ASSERT_TRUE(manager.MakeEffect("a", "probe fx", ""));
    manager.SetFade("a", 0.0f, 0.6f);
    // The filter has to be looked up before the old effect of that name is removed. Otherwise a
    // mistyped filter would cost the caller the running "a" with its strength of 0.6.
    EXPECT_FALSE(manager.MakeEffect("a", "no such filter", "*number = 1;"));
    ASSERT_EQ(manager.Effects().size(), 1u);
    EXPECT_EQ(manager.FindEffect("a")->strength, 0.6f);
    EXPECT_EQ(g_probe.destroyed, 0);
}

TEST_F(ScreenFXManagerTest, FadesAsTable) {
    struct Case {
        const char* what;
        float start, startRate, time, target;
        int updates;                 // of 0.25 s each
        float strength, rate;        // afterwards
    };
    // A timed fade sets the rate to (target - strength) / time: from 0 to 1 over 2 s gives 0.5, so
    // two updates reach 0.25. The ninth update would reach 1.125, so the cap sets 1 and clears the
    // rate. A fade that stops at its own target keeps its rate. Only the fade at once holds the
    // strength at 0 from below; a timed one may go on to -0.5.
    const Case cases[] = {
        {"two seconds to 1: half a second in", 0.0f, 0.0f, 2.0f, 1.0f, 2, 0.25f, 0.5f},
        {"two seconds to 1: at 1 exactly the rate stays", 0.0f, 0.0f, 2.0f, 1.0f, 8, 1.0f, 0.5f},
        {"two seconds to 1: past 1 the cap stops it", 0.0f, 0.0f, 2.0f, 1.0f, 9, 1.0f, 0.0f},
        {"at once to 0.7 keeps the old rate", 0.0f, 0.3f, 0.0f, 0.7f, 0, 0.7f, 0.3f},
        {"at once to 3 is held at 1", 0.2f, 0.0f, 0.0f, 3.0f, 0, 1.0f, 0.0f},
        {"at once below 0 is held at 0", 0.5f, 0.0f, 0.0f, -2.0f, 0, 0.0f, 0.0f},
        {"towards 2 stops at 1 and clears the rate", 0.0f, 0.0f, 1.0f, 2.0f, 3, 1.0f, 0.0f},
        {"reaching the target keeps the rate", 0.0f, 0.0f, 1.0f, 0.5f, 8, 0.5f, 0.5f},
        {"a negative target goes below 0 and stays", 0.5f, 0.0f, 1.0f, -0.5f, 8, -0.5f, -1.0f},
        {"down to a target holds there", 1.0f, 0.0f, 1.0f, 0.25f, 8, 0.25f, -0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.Clear();
        ASSERT_TRUE(manager.MakeEffect("fx", "probe fx", ""));
        CScreenFX* fx = manager.FindEffect("fx");
        // Start values go in before SetFade, which works out the rate from the current strength
        // and, with time 0, leaves the existing rate alone.
        fx->strength = c.start;
        fx->fadeRate = c.startRate;
        ASSERT_TRUE(manager.SetFade("fx", c.time, c.target));
        EXPECT_EQ(fx->fadeTarget, c.target); // never clamped
        for (int i = 0; i < c.updates; ++i) manager.Update(0.25f);
        // The same pointer must still be listed: an effect at or below strength 0 is removed only
        // if it was marked for it, and a fade doesn't mark it.
        ASSERT_EQ(manager.FindEffect("fx"), fx);
        EXPECT_NEAR(fx->strength, c.strength, 1e-5f);
        EXPECT_NEAR(fx->fadeRate, c.rate, 1e-5f);
    }
    EXPECT_FALSE(manager.SetFade("nobody", 1.0f, 1.0f));
}

TEST_F(ScreenFXManagerTest, KillsAsTable) {
    struct Case {
        const char* what;
        float start, time;
        float stillThereAfter; // seconds at which it still lives (-1: none)
        float goneAfter;       // seconds by which it is gone (0: at once)
    };
    // The timed kill falls from 0.8 at 0.4 per second: 0.04 is left after 1.9 s, and by 2.1 s it
    // has passed 0. A rate reckoned to the target of -1 would be 0.9 per second and end it before
    // 0.9 s.
    const Case cases[] = {
        {"time 0 removes at once", 0.8f, 0.0f, -1.0f, 0.0f},
        {"a tiny time removes at once", 0.8f, 0.000005f, -1.0f, 0.0f},
        {"0.8 over 2 s fades out and goes", 0.8f, 2.0f, 1.9f, 2.1f},
        {"strength 0 goes at the next update", 0.0f, 2.0f, -1.0f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.Clear();
        // A bystander at strength 0 through all the updates: it shows that only an effect marked
        // by a kill is removed at zero.
        ASSERT_TRUE(manager.MakeEffect("keep", "probe fx", ""));
        ASSERT_TRUE(manager.MakeEffect("fx", "probe fx", ""));
        manager.FindEffect("fx")->strength = c.start;
        ASSERT_TRUE(manager.KillEffect("fx", c.time));
        if (c.goneAfter == 0.0f) {
            EXPECT_EQ(manager.FindEffect("fx"), nullptr);
        } else {
            EXPECT_EQ(manager.FindEffect("fx")->fadeTarget, -1.0f);
            EXPECT_TRUE(manager.FindEffect("fx")->removeAtZero);
            float t = 0.0f;
            // The half step of 0.05 keeps rounding in the summed t from adding or dropping an
            // update: for 1.9 this runs 19 times. With -1 it doesn't run at all.
            for (; t + 0.05f <= c.stillThereAfter + 1e-4f; t += 0.1f) manager.Update(0.1f);
            if (c.stillThereAfter > 0.0f) {
                ASSERT_NE(manager.FindEffect("fx"), nullptr);
                EXPECT_GT(manager.FindEffect("fx")->strength, 0.0f);
            }
            while (t < c.goneAfter - 1e-4f) {
                manager.Update(0.1f);
                t += 0.1f;
            }
            EXPECT_EQ(manager.FindEffect("fx"), nullptr);
        }
        EXPECT_EQ(Names(manager), std::vector<std::string>{"keep"});
    }
    // Both ways through a kill, at once and timed, must report an unknown name.
    EXPECT_FALSE(manager.KillEffect("nobody", 0.0f));
    EXPECT_FALSE(manager.KillEffect("nobody", 1.0f));
}

TEST_F(ScreenFXManagerTest, KillAtOnceTakesTheFirstOfTwoEqualNames) {
    manager.MakeEffect("x", "probe fx", "");
    manager.MakeEffect("y", "probe fx", "");
    // Renamed directly, since making a second "x" would replace the first.
    manager.FindEffect("y")->instanceName = "x"; // as a loaded section can leave it
    // Marks the effect that FindEffect returns; the survivor's strength of 0 then shows that the
    // kill took that same one.
    manager.FindEffect("x")->strength = 0.3f;
    ASSERT_TRUE(manager.KillEffect("x", 0.0f));
    ASSERT_EQ(manager.Effects().size(), 1u);
    EXPECT_EQ(manager.Effects().front()->strength, 0.0f);
}

TEST_F(ScreenFXManagerTest, MoveAndUpdateOrder) {
    for (const char* name : {"a", "b", "c"}) manager.MakeEffect(name, "probe fx", "");
    // True moves to the back, the end updated last, and false to the front. The others keep their
    // relative order.
    EXPECT_TRUE(manager.MoveEffect("a", true));
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_TRUE(manager.MoveEffect("a", false));
    EXPECT_TRUE(manager.MoveEffect("c", false));
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_TRUE(manager.MoveEffect("b", true)); // already at the back
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_FALSE(manager.MoveEffect("d", true));

    manager.Update(0.5f);
    EXPECT_EQ(g_probe.updates, (std::vector<std::string>{"c:0.500000", "a:0.500000", "b:0.500000"}));
    manager.Clear();
    EXPECT_TRUE(manager.Effects().empty());
    EXPECT_EQ(g_probe.destroyed, 3);
}

TEST_F(ScreenFXManagerTest, SavedSectionOfOneEffect) {
    manager.MakeEffect("boss", "probe fx", "*number = -2; *amount = 1.5; *label = \"pic.tga\"; *unsaved = 9;");
    CScreenFX* fx = manager.FindEffect("boss");
    fx->strength = 0.4f;
    fx->fadeRate = 0.3f;
    fx->fadeTarget = 1.0f;
    fx->removeAtZero = true;
    // A section is the effect count, then for each effect the filter name, instance name,
    // strength, fade rate, fade target and one byte for removeAtZero, followed by the filter's
    // saved keys. The 9 given to the bound-only key must not appear.
    const std::string expected = U32(1) + Str("probe fx") + Str("boss") + F32(0.4f) + F32(0.3f) + F32(1.0f) +
                                 std::string(1, '\1') + U32(static_cast<std::uint32_t>(-2)) + F32(1.5f) +
                                 Str("pic.tga");
    EXPECT_EQ(Saved(manager), expected);

    CScreenFXManager other;
    // Loading replaces what the manager held, so this effect must be gone afterwards.
    other.MakeEffect("gone", "probe fx", "");
    ASSERT_TRUE(LoadFrom(other, expected));
    ASSERT_EQ(Names(other), std::vector<std::string>{"boss"});
    CProbeFX* loaded = ProbeOf(other.FindEffect("boss"));
    EXPECT_EQ(loaded->strength, 0.4f);
    EXPECT_EQ(loaded->fadeRate, 0.3f);
    EXPECT_EQ(loaded->fadeTarget, 1.0f);
    EXPECT_TRUE(loaded->removeAtZero);
    EXPECT_EQ(loaded->number, -2);
    EXPECT_EQ(loaded->amount, 1.5f);
    EXPECT_EQ(loaded->label, "pic.tga");
    EXPECT_EQ(loaded->unsaved, 0.0f); // bound, not saved

    // Still fading after the load.
    other.Update(1.0f);
    EXPECT_NEAR(other.FindEffect("boss")->strength, 0.7f, 1e-6f);
}

TEST_F(ScreenFXManagerTest, EachFilterKeepsItsOwnRecord) {
    struct Case {
        const char* filter;
        const char* parameters;
        std::string record; // after the base record
    };
    // Colours are stored with red in the lowest byte, then green, then blue. A green of 0.5
    // becomes 127, as 127.5 is cut and not rounded. The rows with empty text pin each filter's
    // defaults, such as scale 1 and size 0.1.
    const Case cases[] = {
        {"boss pic", "*tex = \"boss.tga\"; *scale = 0.5; *fade = 1; *move = 2;",
         Str("boss.tga") + F32(0.5f) + U32(1) + U32(2)},
        {"boss pic", "", Str("") + F32(1.0f) + U32(0) + U32(0)},
        {"wash", "*color = colorRGB(1, 0.5, 0); *variance = 0.25; *additive = 1;",
         U32(255 + 127 * 256) + F32(0.25f) + U32(1)},
        {"wash", "", U32(0) + F32(0.0f) + U32(0)},
        {"letter box", "*color = colorRGB(0, 0, 1); *size = 0.2;", U32(255 << 16) + F32(0.2f)},
        {"letter box", "", U32(0) + F32(0.1f)},
        {"contrast", "*contrast = 2; *bias = -0.5;", F32(2.0f) + F32(-0.5f)},
        {"contrast", "", F32(1.0f) + F32(0.0f)},
        {"difference", "*intensity = 1;", U32(1)},
        {"difference", "", U32(0)},
        // Keys bound for the parameter text only, or none: the base record alone.
        {"paint", "*contrast = 2; *bias = 0.5; *preblend = 1; *postblend = 1; *blurs = 4;", ""},
        {"blur", "", ""},
        {"break", "", ""},
        {"heat", "", ""},
        {"woozy", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " with \"" + c.parameters + "\"");
        manager.Clear();
        ASSERT_TRUE(manager.MakeEffect("fx", c.filter, c.parameters));
        const std::string base = Str(c.filter) + Str("fx") + F32(0.0f) + F32(0.0f) + F32(0.0f) + std::string(1, '\0');
        const std::string bytes = Saved(manager);
        EXPECT_EQ(bytes, U32(1) + base + c.record);

        CScreenFXManager other;
        ASSERT_TRUE(LoadFrom(other, bytes));
        // Saving again what was loaded must give the same bytes, which catches a key that is read
        // in another order or type than it was written.
        EXPECT_EQ(Saved(other), bytes);
        EXPECT_EQ(other.FindEffect("fx")->TypeName(), c.filter);
    }
}

TEST_F(ScreenFXManagerTest, LoadRefusesBadSections) {
    manager.MakeEffect("one", "probe fx", "");
    manager.MakeEffect("two", "probe fx", "");
    const std::string good = Saved(manager);
    // The search starts one byte into the first record, after the four bytes of the count, so it
    // passes the first filter name and finds the second.
    const std::size_t secondRecord = good.find(Str("probe fx"), 4 + 1);
    ASSERT_NE(secondRecord, std::string::npos);

    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        // The effects left after the load: records read whole before a fault stay, while "old" is
        // gone even when the load fails.
        std::vector<std::string> left;
    };
    const std::string longName(256, 'n');
    // In the offsets, 4 is the count, 9 is "probe fx" with its zero and the last 4 is "one" with
    // its zero. The count of 101 is refused before any record is read: otherwise the two good
    // records behind it would be left. The bytes of the short count need an explicit length,
    // because they contain a zero.
    const Case cases[] = {
        {"no effects clears the manager", U32(0), true, {}},
        {"101 effects are refused", U32(101) + good.substr(4), false, {}},
        {"no count", std::string("\1\0", 2), false, {}},
        {"an unknown filter", U32(1) + Str("nothing") + good.substr(4 + 9), false, {}},
        {"a filter name without its end", U32(1) + "probe", false, {}},
        {"a filter name too long", U32(1) + Str(longName), false, {}},
        {"the second record cut in its own record", good.substr(0, good.size() - 2), false, {"one"}},
        {"the second record cut in its name", good.substr(0, secondRecord + 9 + 2), false, {"one"}},
        {"an instance name too long", U32(1) + Str("probe fx") + Str(longName) + good.substr(4 + 9 + 4), false, {}},
        {"the whole section", good, true, {"one", "two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScreenFXManager target;
        target.MakeEffect("old", "probe fx", "");
        EXPECT_EQ(LoadFrom(target, c.bytes), c.loads);
        EXPECT_EQ(Names(target), c.left);
    }
}

TEST_F(ScreenFXManagerTest, SaveReportsFailure) {
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    // Even an empty manager writes its count, so a broken stream is reported here too.
    EXPECT_FALSE(manager.Save(broken));
    manager.MakeEffect("fx", "probe fx", "");
    EXPECT_FALSE(manager.Save(broken));

    // A name too long to be read back is not written.
    CProbeFX* fx = ProbeOf(manager.FindEffect("fx"));
    fx->instanceName = std::string(256, 'n');
    std::ostringstream out;
    EXPECT_FALSE(manager.Save(out));
    fx->instanceName = "fx";
    fx->label = std::string(256, 'l');
    // This empties the text but doesn't clear error flags, so the last save can succeed only if
    // the refusals left the stream in a good state.
    out.str("");
    EXPECT_FALSE(manager.Save(out));
    // 255 characters is the longest string that may be saved, one less than the length refused
    // above and on loading.
    fx->label = std::string(255, 'l');
    out.str("");
    EXPECT_TRUE(manager.Save(out));
}
