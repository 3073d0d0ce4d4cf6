// The character screen: a mode over the game that shows the player's figure
// (top right), the selected carried item's model (top left), the list of
// carried items (bottom left), the skill panel (bottom right) and, along the
// window's bottom 60 pixels, the text box in which the panels write item
// descriptions, attribute help and hints. The four panels fill the 800 by 540
// area above the text box whatever the window's size; only the text box
// follows the window, 20 pixels in from each side.
//
// Building the screen builds its skill panel, which turns the player's
// experience into levels and skill points. Each Enter lays the panels out,
// fills the item list from the player's carried items again and shows the
// cursor; Leave hides it again, so the cursor count comes back to where it
// was. A newly pressed Escape closes the screen (a pop), dropping any mode
// another party queued in the same frame; holding it closes it once.
//
// Ownership: the mode owns the five panels as members, linked into its
// widget root only while it is entered. The player is the world's and must
// outlive the screen: the mode beneath holds the world still while the
// screen is open. Window thread only.
#pragma once

#include "modes/character_view.h"
#include "modes/inventory_panel.h"
#include "modes/model_preview.h"
#include "modes/skill_panel.h"
#include "platform/keys.h"
#include "shell/game_mode.h"
#include "shell/gui/text_box_window.h"

class CCharacter;

class CCharacterScreenMode : public CGameMode {
public:
    const char* Name() const override { return "character screen"; }
    static constexpr int kCloseKey = VK_ESCAPE;
    static constexpr float kTextBoxInset = 20.0f;
    static constexpr float kTextBoxHeight = 60.0f;

    // player: the living player; never null.
    explicit CCharacterScreenMode(CCharacter* player);
    ~CCharacterScreenMode() override;

    bool Enter() override;
    bool Leave() override;
    // The panels are drawn by the GUI root after the mode.
    bool Draw() override { return true; }
    bool Update(float dt) override;

    CCharacter* player; // not owned
    CTextBoxWindow textBox;
    CCharacterView characterView;
    CModelPreviewPanel modelPreview;
    CInventoryPanel inventory;
    CSkillPanel skillPanel;

private:
    bool m_cursorShown = false; // Enter added one to the cursor count
};
