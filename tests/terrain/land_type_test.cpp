// Land types: the queue and its order, indices and case rules, every key with
// its default and its value, colours from colorRGB, textures that fail to
// load, files broken half way, and hostile files and names.
#include "terrain/land_type.h"

#include "render/resource_list.h"
#include "render/texture.h"
#include "tests/render/image_fixtures.h"
#include "tests/terrain/land_type_fixture.h"

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The tests look only at whether this picture loads and under which name, never at its pixels, so
// any small valid image serves.
std::string SmallTga() {
    return fixture::Tga(2, 2, 32, [](int x, int y) { return fixture::Pattern(x, y); });
}

// The names come in list order, which is the order of loading, so a name's place here is also the
// index the land type should carry.
Names LoadedNames() {
    Names names;
    for (const auto& landType : g_LandTypeList) names.push_back(landType->name);
    return names;
}

// The file names of textures, folder stripped.
Names TextureFiles(const std::vector<CTexture*>& textures) {
    Names names;
    // For a name with no slash, rfind gives npos, and adding 1 wraps to 0, so the whole name is
    // kept. A file in a subfolder loses that too: sub/three.tga comes out as three.tga.
    for (const CTexture* t : textures) names.push_back(t->name.substr(t->name.rfind('/') + 1));
    return names;
}

// Alpha is checked at 1 as well, since neither colorRGB nor a plain number in these files gives
// one.
void ExpectColor(const ColorRGBA& c, float r, float g, float b) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

// The scalar keys with their fields, defaults and a value a file may set.
struct FloatKey {
    const char* key;
    // Being a pointer to member, this lets one table drive three things: the check of the
    // defaults, the text of the file that sets every key, and the check of what was read from it.
    // A new scalar key needs only a new row.
    float CLandType::*field;
    float byDefault;
    // This must differ from byDefault, or a key the parser ignored would still pass. The values
    // are also exact in binary and within six decimals, because they pass through std::to_string
    // and are compared with EXPECT_EQ: 0.375 is written as 0.375000 and reads back unchanged.
    float set;
};
const FloatKey kFloatKeys[] = {
    {"height_offset", &CLandType::height_offset, 0.0f, 0.125f},
    {"min_rad", &CLandType::min_rad, 1.0f, 0.5f},
    {"max_rad", &CLandType::max_rad, 1.0f, 2.5f},
    {"jitter", &CLandType::jitter, 0.1f, 0.75f},
    {"footprint_opacity", &CLandType::footprint_opacity, 0.5f, 0.25f},
    {"master_volume", &CLandType::master_volume, 1.0f, 0.5f},
    {"speed", &CLandType::speed, 1.0f, 1.5f},
    {"traction", &CLandType::traction, 1.0f, 0.25f},
    {"grav_mult", &CLandType::grav_mult, 1.0f, 2.0f},
    {"damage", &CLandType::damage, 0.0f, 4.0f},
    {"hardness", &CLandType::hardness, 1.0f, 9.0f},
    {"absorbency", &CLandType::absorbency, 0.0f, 0.375f},
    {"dig_mult", &CLandType::dig_mult, 1.0f, 3.0f},
    {"temperature", &CLandType::temperature, 300.0f, 250.0f},
};
struct IntKey {
    const char* key;
    // These fields are kest_long, and a pointer to member fits one type only, hence a second table
    // beside the float one.
    kest_long CLandType::*field;
    kest_long byDefault;
    kest_long set;
};
const IntKey kIntKeys[] = {
    {"random_rotation", &CLandType::random_rotation, 0, 1},
    {"footprints", &CLandType::footprints, 0, 3},
    {"paintable", &CLandType::paintable, 1, 0},
};

// Every field but name, index and the footprint colour at its default.
void ExpectDefaults(const CLandType& t) {
    // The footprint colour is left to ExpectFootprint because it has two starting values: black
    // once a file has been run without the key, brown when no file was read.
    EXPECT_TRUE(t.colors.empty());
    EXPECT_TRUE(t.textures.empty());
    EXPECT_TRUE(t.spec_intensities.empty());
    EXPECT_TRUE(t.spec_textures.empty());
    EXPECT_TRUE(t.particles.empty());
    EXPECT_EQ(t.sound_class, "");
    for (const FloatKey& k : kFloatKeys) EXPECT_EQ(t.*k.field, k.byDefault) << k.key;
    for (const IntKey& k : kIntKeys) EXPECT_EQ(t.*k.field, k.byDefault) << k.key;
}

void ExpectFootprint(const CLandType& t, float r, float g, float b) {
    EXPECT_FLOAT_EQ(t.footprintColor[0], r);
    EXPECT_FLOAT_EQ(t.footprintColor[1], g);
    EXPECT_FLOAT_EQ(t.footprintColor[2], b);
}

} // namespace

// Names are lowered on entry to the queue, and a name is refused if it is already waiting there or
// already in the loaded list. LoadLandType then empties the queue from its back.
TEST_F(LandTypeTest, QueueLoadsLastFirstAndNeverTriesANameTwice) {
    for (const char* name : {"alpha", "beta", "gamma"}) WriteLandType(name, "// nothing set\n");

    EXPECT_TRUE(LoadLandTypeIfNeeded("Alpha"));
    EXPECT_FALSE(LoadLandTypeIfNeeded("alpha"));
    EXPECT_TRUE(LoadLandTypeIfNeeded("beta"));
    EXPECT_TRUE(LoadLandTypeIfNeeded("MISSING"));
    EXPECT_TRUE(LoadLandTypeIfNeeded("gamma"));
    // The first two bytes are one UTF-8 letter outside ASCII and stay as they are, while the X
    // after them becomes x.
    EXPECT_TRUE(LoadLandTypeIfNeeded("\xC3\x84X")); // only A to Z are lowered
    EXPECT_EQ(g_PendingLandTypeNames, (Names{"alpha", "beta", "missing", "gamma", "\xC3\x84x"}));

    LoadLandType();
    EXPECT_TRUE(g_PendingLandTypeNames.empty());
    EXPECT_EQ(LoadedNames(), (Names{"\xC3\x84x", "gamma", "missing", "beta", "alpha"}));
    // An index is the position in the list, so it follows the order of loading and not the order
    // of queueing: alpha, queued first, ends at 4.
    for (size_t i = 0; i < g_LandTypeList.size(); ++i) EXPECT_EQ(g_LandTypeList[i]->index, static_cast<kest_long>(i));
    // The two missing files were reported, and joined the list all the same.
    EXPECT_EQ(Boxes("QEL Parsing Error"),
              (Names{"Could Not Open " + dir.Path() + "land_types/\xC3\x84x.qel.",
                     "Could Not Open " + dir.Path() + "land_types/missing.qel."}));

    EXPECT_EQ(FindLandType("alpha"), g_LandTypeList[4].get());
    // The lookup compares the name as given and in full: it lowers nothing, so callers must pass
    // the lowered form, and a mere beginning of a name finds nothing.
    EXPECT_EQ(FindLandType("Alpha"), nullptr);
    EXPECT_EQ(FindLandType("alph"), nullptr);
    // A name whose file was missing counts as loaded too, so it is not tried, or reported, a
    // second time.
    EXPECT_FALSE(LoadLandTypeIfNeeded("Missing"));
    EXPECT_FALSE(LoadLandTypeIfNeeded("BETA"));

    // Clearing leaves the queue alone; indices start again at 0.
    EXPECT_TRUE(LoadLandTypeIfNeeded("delta"));
    ClearLandTypes();
    EXPECT_TRUE(g_LandTypeList.empty());
    EXPECT_EQ(g_PendingLandTypeNames, Names{"delta"});
    // Accepted again, because the list that held beta has been cleared. It joins behind delta and
    // is therefore loaded first, at index 0.
    EXPECT_TRUE(LoadLandTypeIfNeeded("beta"));
    LoadLandType();
    EXPECT_EQ(LoadedNames(), (Names{"beta", "delta"}));
    EXPECT_EQ(g_LandTypeList[0]->index, 0);
}

TEST_F(LandTypeTest, DefaultsOfAnEmptyFileAndOfAMissingOne) {
    WriteLandType("bare", "");
    CLandType bare;
    EXPECT_TRUE(bare.ParseLandTypeFile("bare"));
    EXPECT_EQ(bare.name, "bare");
    // Parsing a file does not number the land type; the index is set only for those that join the
    // list through LoadLandType.
    EXPECT_EQ(bare.index, -1);
    ExpectDefaults(bare);
    ExpectFootprint(bare, 0.0f, 0.0f, 0.0f); // an absent footprint_color is black

    CLandType missing;
    EXPECT_FALSE(missing.ParseLandTypeFile("nowhere"));
    // The name is set even though the load fails, which is what lets a missing file's entry in the
    // list be found by name.
    EXPECT_EQ(missing.name, "nowhere");
    ExpectDefaults(missing);
    // Without a file the footprint colour keeps its initial brown; only a run of a file replaces
    // it, with black if the key is absent.
    ExpectFootprint(missing, 0.3f, 0.15f, 0.0f);
    EXPECT_TRUE(MessageBoxJournal().size() == 1u);
}

TEST_F(LandTypeTest, AFileThatSetsEveryKey) {
    dir.Write("textures/splat.tga", SmallTga());
    dir.Write("textures/shine.tga", SmallTga());
    // The colours cover both notations and their limits. A plain number holds red in its lowest
    // byte, so 1193046, which is 0x123456, gives red 0x56, green 0x34 and blue 0x12. With -1 all
    // bits are set, which is white.
    std::string text = "*colors = { colorRGB(1, 0.5, 0), 1193046, -1, colorRGB(2, -1, 0.2) };\n"
                       "*footprint_color = colorRGB(0, 0, 1);\n"
                       "*textures = { \"splat.tga\" };\n"
                       "*spec_textures = { \"shine.tga\" };\n"
                       "*particles = { \"dust_a\", \"dust_b\" };\n"
                       "*spec_intensities = { 0.25, 0.5 };\n"
                       "*sound_class = \"gravel\";\n";
    for (const FloatKey& k : kFloatKeys) text += "*" + std::string(k.key) + " = " + std::to_string(k.set) + ";\n";
    for (const IntKey& k : kIntKeys) text += "*" + std::string(k.key) + " = " + std::to_string(k.set) + ";\n";
    WriteLandType("full", text);
    CLandType t;
    ASSERT_TRUE(t.ParseLandTypeFile("full"));
    EXPECT_TRUE(MessageBoxJournal().empty());

    ASSERT_EQ(t.colors.size(), 4u);
    // Colour parts become whole bytes by cutting off, not rounding: 0.5 × 255 = 127.5 gives 127.
    ExpectColor(t.colors[0], 1.0f, 127.0f / 255.0f, 0.0f);
    ExpectColor(t.colors[1], 0x56 / 255.0f, 0x34 / 255.0f, 0x12 / 255.0f); // 0x123456
    ExpectColor(t.colors[2], 1.0f, 1.0f, 1.0f);
    // Parts outside 0 to 1 are clamped first, so 2 becomes 1 and -1 becomes 0; 0.2 × 255 gives 51.
    ExpectColor(t.colors[3], 1.0f, 0.0f, 51.0f / 255.0f);
    ExpectFootprint(t, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(TextureFiles(t.textures), Names{"splat.tga"});
    EXPECT_EQ(TextureFiles(t.spec_textures), Names{"shine.tga"});
    EXPECT_EQ(t.particles, (Names{"dust_a", "dust_b"}));
    EXPECT_EQ(t.spec_intensities, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(t.sound_class, "gravel");
    for (const FloatKey& k : kFloatKeys) EXPECT_EQ(t.*k.field, k.set) << k.key;
    for (const IntKey& k : kIntKeys) EXPECT_EQ(t.*k.field, k.set) << k.key;
}

TEST_F(LandTypeTest, TexturesThatFailAreLeftOutAndTheRestKeepTheirOrder) {
    dir.Write("textures/one.tga", SmallTga());
    dir.Write("textures/sub/three.tga", SmallTga());
    dir.Write("textures/shine.tga", SmallTga());
    WriteLandType("mud", "*textures = { \"one.tga\", \"two.tga\", \"sub/three.tga\" };\n"
                         "*spec_textures = { \"gone.tga\", \"shine.tga\" };\n");
    CLandType t;
    ASSERT_TRUE(t.ParseLandTypeFile("mud"));
    // A failed texture leaves no null entry behind, so the later ones move up: sub/three.tga,
    // third in the file, is at position 1.
    EXPECT_EQ(TextureFiles(t.textures), (Names{"one.tga", "three.tga"}));
    EXPECT_EQ(TextureFiles(t.spec_textures), Names{"shine.tga"});
    // The boxes show that the splat textures are loaded before the shine textures, and they name
    // each texture as the file wrote it.
    EXPECT_EQ(Boxes("QEL Parsing Error"), (Names{"Couldn't load two.tga texture in mud.qel.",
                                                 "Couldn't load gone.tga texture in mud.qel."}));

    // The level's resources get the splat textures without their folder,
    // not the shine textures.
    ResourceList list;
    list.AddKind("sound");
    // With one.tga listed beforehand, the result below also shows that a name already present is
    // not added twice.
    list.Add("texture", "one.tga");
    t.GetLandTypeTextureNames(list);
    ASSERT_NE(list.FindKind("texture"), nullptr);
    EXPECT_EQ(*list.FindKind("texture"), (Names{"one.tga", "three.tga"}));
    EXPECT_TRUE(list.FindKind("sound")->empty());
}

// The run stops at the broken statement: what ran before it stays, colours
// included, and the file still counts as read.
TEST_F(LandTypeTest, ASyntaxErrorHalfWayKeepsWhatRanBefore) {
    WriteLandType("broken", "*speed = 2;\n"
                            "*colors = { colorRGB(0, 1, 0) };\n"
                            "*footprint_color = colorRGB(1, 0, 0);\n"
                            "*traction = ;\n"
                            "*hardness = 5;\n");
    CLandType t;
    EXPECT_TRUE(t.ParseLandTypeFile("broken"));
    EXPECT_EQ(t.speed, 2.0f);
    ASSERT_EQ(t.colors.size(), 1u);
    ExpectColor(t.colors[0], 0.0f, 1.0f, 0.0f);
    ExpectFootprint(t, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(t.traction, 1.0f);
    // The file's 5 comes after the broken statement, so it never takes effect.
    EXPECT_EQ(t.hardness, 1.0f);
    EXPECT_EQ(Boxes("QEL Parsing Error"), Names{"Error In " + dir.Path() + "land_types/broken.qel"});
}

// An assignment of another kind of value fails as a statement (the run
// stops there, the field keeps its value); list elements of another kind are
// converted or skipped.
TEST_F(LandTypeTest, ValuesOfTheWrongKindAndVeryLongLists) {
    for (const char* text : {"*colors = \"red\";", "*textures = 5;", "*min_rad = \"big\";",
                             "*sound_class = 3;", "*random_rotation = { 1 };", "*footprint_color = \"x\";"}) {
        // Each text is to raise exactly one box, so those of the round before must go first.
        ClearMessageBoxJournal();
        WriteLandType("odd", text);
        CLandType odd;
        EXPECT_TRUE(odd.ParseLandTypeFile("odd")) << text;
        ExpectDefaults(odd);
        // The file was opened and run, if only to its first statement, so the colour is black and
        // not the brown of a missing file.
        ExpectFootprint(odd, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(Boxes("QEL Parsing Error"), Names{"Error In " + dir.Path() + "land_types/odd.qel"}) << text;
    }

    ClearMessageBoxJournal();
    // What happens to an odd element depends on the list. In colors and spec_intensities a string
    // counts as 0 and keeps its place, so "red" turns black. In particles and textures anything
    // but a string is dropped, and none of it raises a box.
    WriteLandType("mixed", "*colors = { \"red\", 255 }; *particles = { 1, \"p\", { 2 } };\n"
                           "*spec_intensities = { \"a\", 2 }; *textures = { 3 };\n");
    CLandType mixed;
    EXPECT_TRUE(mixed.ParseLandTypeFile("mixed"));
    EXPECT_TRUE(MessageBoxJournal().empty());
    ASSERT_EQ(mixed.colors.size(), 2u);
    ExpectColor(mixed.colors[0], 0.0f, 0.0f, 0.0f);
    ExpectColor(mixed.colors[1], 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(mixed.particles, Names{"p"});
    EXPECT_EQ(mixed.spec_intensities, (std::vector<float>{0.0f, 2.0f}));
    EXPECT_TRUE(mixed.textures.empty());

    constexpr int kLong = 5000;
    std::string colors = "*colors = { 255", particles = "*particles = { \"d0\"";
    // 65280 is 0xFF00, pure green, against 255, pure red, for the first element; checking both
    // ends below shows that neither is lost or moved.
    for (int i = 1; i < kLong; ++i) {
        colors += ", 65280";
        particles += ", \"d" + std::to_string(i) + "\"";
    }
    WriteLandType("long", colors + " };\n" + particles + " };\n");
    CLandType big;
    EXPECT_TRUE(big.ParseLandTypeFile("long"));
    ASSERT_EQ(big.colors.size(), static_cast<size_t>(kLong));
    ExpectColor(big.colors.front(), 1.0f, 0.0f, 0.0f);
    ExpectColor(big.colors.back(), 0.0f, 1.0f, 0.0f);
    ASSERT_EQ(big.particles.size(), static_cast<size_t>(kLong));
    EXPECT_EQ(big.particles.back(), "d" + std::to_string(kLong - 1));
}

// Names from level files and land type files go through the path resolver:
// nothing outside the two folders is read, and a refused name is a missing
// file. A missing folder variable fails the load after the table's box.
TEST_F(LandTypeTest, HostileNamesReachNothingOutsideTheirFolders) {
    // A picture that would load, put outside the folder on purpose: if it is missing from the
    // textures, its path was refused. The same goes for secret.qel, whose speed of 9 would show.
    dir.Write("outside.tga", SmallTga());
    dir.Write("textures/inside.tga", SmallTga());
    dir.Write("secret.qel", "*speed = 9;\n");
    const std::string longName(300, 'n');
    WriteLandType("hostile", "*textures = { \"../outside.tga\", \"" + dir.Path() +
                                 "outside.tga\", \"/etc/passwd\", \"" + longName +
                                 ".tga\", \"..\\\\outside.tga\", \"inside.tga\" };\n");
    CLandType t;
    EXPECT_TRUE(t.ParseLandTypeFile("hostile"));
    EXPECT_EQ(TextureFiles(t.textures), Names{"inside.tga"});
    // One box for each of the five refused names; the run goes on past them to inside.tga, the
    // last in the list.
    EXPECT_EQ(Boxes("QEL Parsing Error").size(), 5u);

    // The queue takes names of any form; they are refused only when LoadLandType tries to open
    // their files.
    for (const std::string& name : {std::string("../secret"), dir.Path() + "secret", longName, std::string("a\nb")})
        EXPECT_TRUE(LoadLandTypeIfNeeded(name)) << name;
    ClearMessageBoxJournal();
    LoadLandType();
    ASSERT_EQ(g_LandTypeList.size(), 4u);
    for (const auto& landType : g_LandTypeList) {
        EXPECT_EQ(landType->speed, 1.0f) << landType->name;
        // The brown footprint shows that no file was run for these entries, though each still
        // joined the list.
        ExpectFootprint(*landType, 0.3f, 0.15f, 0.0f);
    }
    const Names opened = Boxes("QEL Parsing Error");
    ASSERT_EQ(opened.size(), 4u);
    for (const std::string& text : opened) EXPECT_EQ(text.rfind("Could Not Open ", 0), 0u) << text;
    // Lowered, this is ../secret, which is in the list already although its file was refused.
    EXPECT_FALSE(LoadLandTypeIfNeeded("../SECRET"));

    GlobalVars().Remove("path_land_type");
    ClearMessageBoxJournal();
    CLandType orphan;
    EXPECT_FALSE(orphan.ParseLandTypeFile("hostile"));
    EXPECT_TRUE(orphan.textures.empty());
    EXPECT_EQ(Boxes("Global Var Error").size(), 1u);
    // Without the folder variable the load ends before any file is tried, so the only box is the
    // one about the variable.
    EXPECT_TRUE(Boxes("QEL Parsing Error").empty());
}
