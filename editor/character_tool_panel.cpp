/*
 * Turns mouse releases in the editor's character mode into edits of the world's characters and
 * spawn points. The two radio buttons write the shared tool variable, and OnMouse reads it to
 * choose the edit, after converting the cursor's pixel to a ground point. Placing a character
 * passes through a file dialog and NpcName, which reduces the chosen path to the name the loader
 * takes.
 */
#include "editor/character_tool_panel.h"

#include "characters/character.h"
#include "core/color_rgba.h"
#include "editor/level_editor.h"
#include "script/global_var.h"
#include "shell/file_handler.h"
#include "world/kest_world.h"

#include <vector>

// Both buttons point at the same variable, so choosing one tool drops the other.
CCharacterToolPanel::CCharacterToolPanel() : charactersButton(&tool, '1'), spawnPointsButton(&tool, '2') {
    charactersButton.value = kCharacters;
    spawnPointsButton.value = kSpawnPoints;
}

// Positions and pictures are set on the first call only; the buttons join the editor at each call,
// to be taken out again by Hide.
void CCharacterToolPanel::Show() {
    if (!built) {
        PlaceIconButtons({{&charactersButton, kFirstX, "modecharacter.tga"},
                          {&spawnPointsButton, kFirstX + CEditorIconButton::kSize, "characterspawn.tga"}});
        built = true;
    }
    AddToEditor({&charactersButton, &spawnPointsButton});
}

void CCharacterToolPanel::Hide() { RemoveFromEditor({&charactersButton, &spawnPointsButton}); }

// With folder "data/npc/", the choice "C:\game\data\npc\town\guard.npc" becomes "town/guard". The
// folder has to be written with "/", since the path is converted before the search.
std::string CCharacterToolPanel::NpcName(const std::string& chosen, const std::string& folder) {
    std::string path = chosen;
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos) path.erase(dot);
    for (char& c : path)
        if (c == '\\') c = '/';
    // An empty folder is kept from rfind, which would match at the end of the path and leave an
    // empty name.
    const std::size_t at = folder.empty() ? std::string::npos : path.rfind(folder);
    return at == std::string::npos ? path : path.substr(at + folder.size());
}

void CCharacterToolPanel::PlaceCharacter(float x, float y) {
    const std::string* folder = GetGlobalVarString("path_character");
    if (!folder) return;
    // The list ends with two nulls: the one written here and the literal's own.
    static const char kFilter[] = "NPC Files (*.npc)\0*.npc\0";
    const std::string chosen = CFileHandler::ListFolder("npc", kFilter, *folder, "Choose A Source File");
    if (chosen.empty()) return;
    const std::string name = NpcName(chosen, *folder);
    if (name.empty()) return;

    // Taken only once a name is settled, so a cancelled dialog leaves no undo step.
    editor->TakeUndoSnapshot();
    CKestWorld& world = editor->GetWorld();
    auto* character = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    if (!character) return;
    character->SetPosition(x, y);
    character->SetZ(0.0f);
    // A description that cannot be loaded (its loader has said why) leaves
    // no character behind: the level would name a file it cannot read.
    if (!character->LoadNpcFile(name)) {
        // The world made the character, so it is removed through the world rather than deleted
        // here.
        world.DeleteObject(character);
        return;
    }
    character->SetActive(false);
}

void CCharacterToolPanel::OnMouse(const MouseState& mouse, float, float) {
    const float wx = editor->CursorWorldX(static_cast<float>(mouse.x));
    const float wy = editor->CursorWorldY(static_cast<float>(mouse.y));
    CKestWorld& world = editor->GetWorld();
    if (tool == kCharacters) {
        if (mouse.LeftReleased()) {
            PlaceCharacter(wx, wy);
        } else if (mouse.RightReleased()) {
            std::vector<CWorldCharacter*> found;
            // Searches a square 0.01 wide with its far corner at the cursor; when several
            // characters overlap there, only the first found is deleted.
            world.FindCharactersInRect(found, wx - 0.01f, wy - 0.01f, wx, wy);
            if (found.empty()) return;
            editor->TakeUndoSnapshot();
            world.DeleteObject(found.front());
        }
    } else if (tool == kSpawnPoints) {
        if (mouse.LeftReleased()) {
            // Adding tests with the extra margin, removal below with 0: a point just outside an
            // existing one's radius can be too close for a new one, yet not count as a hit on the
            // old.
            if (world.IsNearSpawnPoint(wx, wy, kSpawnMargin)) return;
            editor->TakeUndoSnapshot();
            world.AddSpawnPoint(wx, wy);
        } else if (mouse.RightReleased()) {
            if (!world.IsNearSpawnPoint(wx, wy, 0.0f)) return;
            editor->TakeUndoSnapshot();
            world.RemoveSpawnPoint(wx, wy);
        }
    }
}

// The character panel's cursor marker.
void CCharacterToolPanel::Draw() { DrawCursorMarker(0.25f, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f)); }
