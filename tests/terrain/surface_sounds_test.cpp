// Surface sounds: add_move_sounds and add_impact_sounds through the binder
// (lists, replacement, `stride`, their errors), the class rule of
// PlaySurfaceSound, and the splash list read from the terrain sounds file.
#include "tests/terrain/contact_fixture.h"

#include "script/script_instance.h"
#include "tests/common/temp_dir.h"
#include "tests/common/source_dir.h"

#include <fstream>
#include <sstream>

using namespace contacttest;

namespace {

using Strings = std::vector<std::string>;

// Fixture that runs script text against the test's `contact`: the binder is handed its address, so
// what a script sets can be read straight from `contact` once `Run` returns.
class SurfaceSounds : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        // Added once per test: the same instance serves each later `Run`, so a second script meets
        // the lists the first one left.
        instance.Binders().push_back(std::make_unique<CTerrainContactBinder>(&contact));
    }
    void Run(const std::string& text) {
        std::istringstream in(text);
        instance.Run(in);
    }
    CScriptInstance instance;
};

} // namespace

TEST_F(SurfaceSounds, CommandsFillTheBoundContactsListsAndStride) {
    Run("add_move_sounds(\"grass\", \"a.wav\", \"b.wav\");"
        "add_impact_sounds(\"default\", \"thud.wav\");"
        "*stride = 2.5;");
    EXPECT_EQ(contact.moveSounds["grass"], (Strings{"a.wav", "b.wav"}));
    EXPECT_EQ(contact.impactSounds["default"], Strings{"thud.wav"});
    // 2.5 has an exact float form, so plain equality is enough here.
    EXPECT_EQ(contact.stride, 2.5f);
    EXPECT_TRUE(g_BoundContacts.empty()) << "unbound after the run";

    Run("add_move_sounds(\"grass\", \"c.wav\");");
    EXPECT_EQ(contact.moveSounds["grass"], Strings{"c.wav"}) << "a second list replaces the first";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SurfaceSounds, CommandErrorsLeaveTheListsAlone) {
    contact.impactSounds["grass"] = {"old.wav"};
    // The first command has a class but no file, the second a number after a valid name. Both
    // errors are expected, so the first must not end the script.
    Run("add_move_sounds(\"grass\");"
        "add_impact_sounds(\"grass\", \"a.wav\", 3);");
    EXPECT_EQ(Boxes(), (Strings{"QEL Parsing Error|QEL add_move_sounds: Requires 2 Or More Args.",
                                "QEL Parsing Error|QEL add_impact_sounds: All Args Must Be Strings."}));
    EXPECT_TRUE(contact.moveSounds.empty());
    // "a.wav" came before the bad argument, yet the old list stands: a command must check all its
    // arguments before it replaces anything.
    EXPECT_EQ(contact.impactSounds["grass"], Strings{"old.wav"});

    // The commands in a table run without the binder: no contact to fill.
    ClearMessageBoxJournal();
    CommandTable table;
    table.Register(AddMoveSoundsCommand, "add_move_sounds");
    PropertyBinder none;
    table.RunScriptText("add_move_sounds(\"grass\", \"a.wav\");", none);
    EXPECT_EQ(Boxes(), Strings{"QEL Parsing Error|QEL add_move_sounds: No Terrain Contact Bound."});
}

TEST_F(SurfaceSounds, PlaySurfaceSoundPicksTheClassThenDefault) {
    const SurfaceSoundMap map{{"grass", {"grass.wav"}}, {"default", {"default.wav"}}};
    const SurfaceSoundMap noDefault{{"rock", {"rock.wav"}}};
    CLandType rock;
    rock.sound_class = "rock";
    CLandType silent; // empty class
    // An empty class is not the same as an unlisted one: "rock" has no list in `map` and falls
    // back to "default", while an empty class or a null land type stays silent even though
    // "default" exists.
    const struct {
        const SurfaceSoundMap* map;
        const CLandType* land;
        Strings played;
    } cases[] = {
        {&map, land, {"grass.wav"}},
        {&map, &rock, {"default.wav"}},
        {&map, &silent, {}},
        {&map, nullptr, {}},
        {&noDefault, land, {}},
    };
    for (const auto& c : cases) {
        // Sounds add up in the journal, so without this the second case would still see
        // "grass.wav" from the first.
        audio.sounds.clear();
        PlaySurfaceSound(*c.map, c.land, {1.0f, 2.0f, 3.0f}, 0.184f);
        EXPECT_EQ(audio.Files(), c.played);
    }
    audio.sounds.clear();
    PlaySurfaceSound(map, land, {1.0f, 2.0f, 3.0f}, 0.184f);
    EXPECT_EQ(audio.sounds[0].volume, -2000) << "master_volume 0.5 × 0.184 = 0.092";
    EXPECT_EQ(audio.sounds[0].position.z, 3.0f);
}

TEST_F(SurfaceSounds, SplashListReadFromTheTerrainSoundsFile) {
    TempDir dir;
    EXPECT_FALSE(SetupSurfaceSplash(dir.Path() + "terrain_sounds.qel"));
    EXPECT_EQ(Boxes(), Strings{"QEL Parsing Error|Could Not Open " + dir.Path() + "terrain_sounds.qel."});
    EXPECT_TRUE(g_SplashSounds.empty());

    // The shipped file names sounds that ship.
    const std::string data = SourcePath("Data/");
    // Drops the box from the failed open above, which would otherwise fail the check for no boxes
    // below.
    ClearMessageBoxJournal();
    EXPECT_TRUE(SetupSurfaceSplash(data + "var/terrain_sounds.qel"));
    EXPECT_TRUE(Boxes().empty());
    // Asserted before the loop, which would pass without checking a single file if the list were
    // empty.
    ASSERT_EQ(g_SplashSounds.size(), 2u);
    for (const std::string& name : g_SplashSounds) EXPECT_TRUE(std::ifstream(data + "sounds/" + name).good()) << name;
}
