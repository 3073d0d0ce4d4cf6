// The character panel on a flat level seen from above: the .npc name taken
// from the chosen path, a placed character inactive at the cursor, one
// deleted by a right release, a character whose description cannot be read
// not left behind, and spawn points added, refused and removed by distance.
#include "camera/camera_controller.h"
#include "tests/editor/panel_fixture.h"

#include "characters/character.h"
#include "editor/character_tool_panel.h"
#include "tests/common/temp_dir.h"

#include <filesystem>
#include <string>

using namespace editortest;

namespace {

class CharacterPanelTest : public AnsweredPanelTest {
protected:
    CLevelEditor& OpenPanel(int tool) { return OpenTool(&CLevelEditor::characterPanel, tool); }
    CCharacter* Character(std::size_t i) { return dynamic_cast<CCharacter*>(World().Characters().at(i)); }

};

} // namespace

// The name is the chosen path cut before its last ".", with "/" for "\",
// after the last place where path_character stands in it, else the whole
// path.
TEST(CharacterPanelName, FromTheChosenPath) {
    struct Case {
        const char* chosen;
        const char* name;
    } cases[] = {
        {"C:\\Levels\\Data\\characters\\guards\\ogre.npc", "guards/ogre"},
        {"Data/characters/ogre.old.npc", "ogre.old"},
        {"Data/characters/Data/characters/twice.npc", "twice"},
        {"/elsewhere/other.npc", "/elsewhere/other"},
        {"Data/characters/noextension", "noextension"},
        {"Data/characters/.npc", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.chosen);
        EXPECT_EQ(CCharacterToolPanel::NpcName(k.chosen, "Data/characters/"), k.name);
    }
}

// A left release places an inactive character of the chosen file at the
// cursor, loaded under its name below path_character; a right release
// deletes one of two overlapping characters; a cancelled dialog does
// nothing.
TEST_F(CharacterPanelTest, PlacingAndDeletingCharacters) {
    TempDir folder;
    std::filesystem::create_directories(folder.File("guards"));
    std::filesystem::copy_file("Data/characters/elder.npc", folder.File("guards/elder.npc"));
    *GetGlobalVarString("path_character") = folder.Path();
    CLevelEditor& editor = OpenPanel(CCharacterToolPanel::kCharacters);

    chooser.answer = "";
    ClickAt(5.0f, 5.0f);
    EXPECT_TRUE(World().Characters().empty());
    EXPECT_EQ(Snapshots(editor), 0);
    EXPECT_EQ(chooser.seen.title, "Choose A Source File");
    EXPECT_EQ(chooser.seen.initialDirectory, folder.Path());

    chooser.answer = folder.File("guards/elder.npc");
    for (float x : {6.0f, 6.2f}) ClickAt(x, 7.0f);
    ASSERT_EQ(World().Characters().size(), 2u);
    EXPECT_EQ(Snapshots(editor), 2);
    CCharacter* placed = Character(0);
    EXPECT_EQ(placed->Profile().npcName, "guards/elder");
    EXPECT_EQ(placed->Active(), 0);
    EXPECT_NEAR(placed->GetX(), 6.0f, 0.1f);
    EXPECT_NEAR(placed->GetY(), 7.0f, 0.1f);

    ClickAt(6.1f, 7.0f, true);
    EXPECT_EQ(World().Characters().size(), 1u) << "one character only";
    EXPECT_EQ(Snapshots(editor), 3);
    ClickAt(12.0f, 12.0f, true);
    EXPECT_EQ(Snapshots(editor), 3) << "nobody there";
}

// A file outside path_character names a whole path, which cannot be loaded:
// the character goes again (the snapshot stays), so the level never holds
// one it could not read back.
TEST_F(CharacterPanelTest, ACharacterThatCannotLoadIsNotKept) {
    TempDir elsewhere;
    std::filesystem::copy_file("Data/characters/elder.npc", elsewhere.File("elder.npc"));
    CLevelEditor& editor = OpenPanel(CCharacterToolPanel::kCharacters);
    chooser.answer = elsewhere.File("elder.npc");
    ClickAt(5.0f, 5.0f);
    EXPECT_TRUE(World().Characters().empty());
    EXPECT_EQ(Snapshots(editor), 1);
}

// With a spawn point at (8, 8) and a spawn radius of 1: a new one needs 2
// units, a removal less than 1.
TEST_F(CharacterPanelTest, SpawnPointsByDistance) {
    CLevelEditor& editor = OpenPanel(CCharacterToolPanel::kSpawnPoints);
    struct Case {
        float dx;
        bool right;
        std::size_t spawns; // afterwards
    } cases[] = {
        {1.5f, false, 1},  // too near to add
        {2.5f, false, 2},  // added at (10.5, 8)
        {-1.5f, true, 2},  // 0.5 beyond the radius: nothing removed
        {-0.5f, true, 1},  // (8, 8) removed
        {2.6f, false, 1},  // on the one left: refused
    };
    ASSERT_TRUE(World().AddSpawnPoint(8.0f, 8.0f));
    int snapshots = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dx << (k.right ? " right" : " left"));
        const std::size_t before = World().SpawnPoints().size();
        ClickAt(8.0f + k.dx, 8.0f, k.right);
        EXPECT_EQ(World().SpawnPoints().size(), k.spawns);
        if (World().SpawnPoints().size() != before) ++snapshots;
        EXPECT_EQ(Snapshots(editor), snapshots);
    }
    // Keys 1 and 2 choose the tools.
    for (int key : {'1', '2'}) {
        Keys({key});
        ASSERT_TRUE(Frame());
        Keys({});
        EXPECT_EQ(editor.characterPanel.tool, key == '1' ? CCharacterToolPanel::kCharacters
                                                         : CCharacterToolPanel::kSpawnPoints);
    }
}
