// The character mode's tool panel. With the Characters tool (key 1) a left
// release asks for an .npc file in path_character and places an inactive
// character of it at the cursor, a right release deletes one character
// under the cursor; with the SpawnPoints tool (key 2) a left release adds a
// spawn point keeping the spawn radius plus 1 from the others, a right
// release removes one. Everything acts on releases; each change takes an
// undo snapshot first.
//
// The panel is a member of the editor and owns its two buttons; characters
// and spawn points belong to the world. Window thread only.
#pragma once

#include "editor/icon_buttons.h"
#include "editor/tool_panel.h"

#include <string>

class CCharacterToolPanel : public CEditorToolPanel {
public:
    enum : int { kCharacters = 0, kSpawnPoints = 1 };
    static constexpr float kSpawnMargin = 1.0f;
    static constexpr float kFirstX = 340.0f;

    CCharacterToolPanel();

    void Show() override;
    void Hide() override;
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    // The cursor's ground marker (drawn by the panel base).
    void Draw() override;

    // The description name of a chosen .npc path: cut before its last ".",
    // "\" read as "/", then the part after the last place where folder
    // stands in it (searched from the end), or the whole path.
    static std::string NpcName(const std::string& chosen, const std::string& folder);

    int tool = kCharacters;
    CToolRadioButton<int> charactersButton;
    CToolRadioButton<int> spawnPointsButton;
    bool built = false;

private:
    void PlaceCharacter(float x, float y);
};
