/*
 * Toggle builds the character view and the item preview anew on each opening, sets the text box
 * under the preview, and hangs all three in the caller's container, which it remembers in m_root.
 * Close works from that pointer, so it does nothing when no panels are open.
 */
#include "modes/intro_character_panels.h"

#include "shell/gui/widget_container.h"

namespace {

// The bundled item the preview shows.
const char* const kPreviewItem = "pebble";

} // namespace

void CIntroCharacterPanels::Toggle(CWidgetContainer& root, CCharacter* player) {
    if (IsOpen()) {
        Close();
        return;
    }
    if (!player) return;
    // A file that fails has shown its box; the preview then shows nothing.
    if (m_item.fileName.empty()) m_item.LoadFile(kPreviewItem);

    m_view = std::make_unique<CCharacterView>(player);
    m_view->x = 40.0f;
    m_view->y = 60.0f;
    m_view->width = 260.0f;
    m_view->height = 340.0f;
    m_preview = std::make_unique<CModelPreviewPanel>(&m_textBox);
    m_preview->x = 320.0f;
    m_preview->y = 60.0f;
    m_preview->width = 200.0f;
    m_preview->height = 200.0f;
    m_preview->preview.item = m_item.model.empty() ? nullptr : &m_item;
    m_textBox.x = 320.0f;
    m_textBox.y = 270.0f;
    m_textBox.width = 200.0f;
    m_textBox.height = 130.0f;
    m_textBox.filled = true;
    m_textBox.text.clear();
    m_textBox.Reflow();

    m_root = &root;
    root.AddChild(m_view.get());
    root.AddChild(m_preview.get());
    root.AddChild(&m_textBox);
}

void CIntroCharacterPanels::Close() {
    if (!m_root) return;
    // The container was handed bare pointers, so the panels leave it before the resets below
    // delete them. The text box is a member and is only detached.
    m_root->RemoveChild(&m_textBox);
    m_root->RemoveChild(m_preview.get());
    m_root->RemoveChild(m_view.get());
    m_root = nullptr;
    m_preview.reset();
    m_view.reset();
}
