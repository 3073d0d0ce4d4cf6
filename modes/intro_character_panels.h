// The character screen's panels, shown over the intro until the character
// screen exists: the key C opens the view of the intro's player and, beside
// it, the preview of the bundled pebble (the stone the boulder beside the
// figure sheds) with the text box its description goes to, and closes them
// again. While they are open the intro's scene stands still, as play does
// behind a character screen.
//
// Ownership: the panels, the text box and the item description are this
// object's; the player is the intro world's and outlives it. The panels are
// children of the container given to Open until Close. Window thread only.
#pragma once

#include "modes/character_view.h"
#include "modes/model_preview.h"
#include "objects/items/item_desc.h"
#include "shell/gui/text_box_window.h"

#include <memory>

class CCharacter;
class CWidgetContainer;

class CIntroCharacterPanels {
public:
    // The key that opens and closes the panels.
    static constexpr int kToggleKey = 'C';

    CIntroCharacterPanels() = default;
    ~CIntroCharacterPanels() { Close(); }
    CIntroCharacterPanels(const CIntroCharacterPanels&) = delete;
    CIntroCharacterPanels& operator=(const CIntroCharacterPanels&) = delete;

    // Opens the panels in root for the player (nothing without one) or
    // closes them.
    void Toggle(CWidgetContainer& root, CCharacter* player);
    void Close();
    bool IsOpen() const { return m_view != nullptr; }

    CCharacterView* View() const { return m_view.get(); }
    CModelPreviewPanel* Preview() const { return m_preview.get(); }

private:
    CWidgetContainer* m_root = nullptr;
    CItemDesc m_item;
    CTextBoxWindow m_textBox;
    std::unique_ptr<CCharacterView> m_view;
    std::unique_ptr<CModelPreviewPanel> m_preview;
};
