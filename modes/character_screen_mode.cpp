/*
 * Lays five panels out over the game and links them into the mode's widget root while the mode is
 * entered. Enter and Leave undo each other, and both test the present state first, so a repeated
 * call neither links a panel twice nor unbalances the cursor count. The panels share state by
 * pointer: several write to the one text box, and the inventory also holds the model preview.
 */
#include "modes/character_screen_mode.h"

#include "characters/character.h"
#include "platform/window.h"
#include "shell/keyboard.h"
#include "shell/mode_stack.h"
#include "shell/screen.h"

#include <initializer_list>

namespace {

void Place(CWidget& widget, float x, float y, float width, float height) {
    widget.x = x;
    widget.y = y;
    widget.width = width;
    widget.height = height;
}

} // namespace

// Members are built in the order the class declares them, so textBox and modelPreview exist before
// the panels that keep their addresses. The skill panel's argument dereferences character at once.
CCharacterScreenMode::CCharacterScreenMode(CCharacter* character)
    : player(character), characterView(character), modelPreview(&textBox),
      inventory(character, &textBox, &modelPreview), skillPanel(&character->Attributes(), &textBox) {}

CCharacterScreenMode::~CCharacterScreenMode() {
    // The panels go with the members; the root must no longer link them.
    for (CWidget* panel : std::initializer_list<CWidget*>{&characterView, &modelPreview, &inventory, &textBox,
                                                          &skillPanel})
        if (widgetRoot.Contains(panel)) widgetRoot.RemoveChild(panel);
}

bool CCharacterScreenMode::Enter() {
    Place(modelPreview, 0.0f, 0.0f, 420.0f, 270.0f);
    Place(characterView, 420.0f, 0.0f, 380.0f, 270.0f);
    Place(inventory, 0.0f, 270.0f, 420.0f, 270.0f);
    // Only the position is given; the skill panel's size is not set here.
    skillPanel.x = 420.0f;
    skillPanel.y = 270.0f;
    const auto screenWidth = static_cast<float>(GetScreenWidth());
    const auto screenHeight = static_cast<float>(GetScreenHeight());
    // In an 800 by 600 window this gives x 20, y 540, width 760 and height 60, so the box starts
    // where the panels end.
    Place(textBox, kTextBoxInset, screenHeight - kTextBoxHeight, screenWidth - 2.0f * kTextBoxInset, kTextBoxHeight);
    textBox.defaultColor = ColorRGBA{1.0f, 1.0f, 1.0f};
    player->Kit().FillInventoryPanel(inventory);
    for (CWidget* panel : std::initializer_list<CWidget*>{&characterView, &modelPreview, &inventory, &textBox,
                                                          &skillPanel})
        if (!widgetRoot.Contains(panel)) widgetRoot.AddChild(panel);
    if (!m_cursorShown) PlatformShowCursorNested(true);
    m_cursorShown = true;
    return true;
}

bool CCharacterScreenMode::Leave() {
    for (CWidget* panel : std::initializer_list<CWidget*>{&characterView, &modelPreview, &inventory, &textBox,
                                                          &skillPanel})
        if (widgetRoot.Contains(panel)) widgetRoot.RemoveChild(panel);
    if (m_cursorShown) PlatformShowCursorNested(false);
    m_cursorShown = false;
    return true;
}

bool CCharacterScreenMode::Update(float) {
    // When owner has no mode stack, the key press does nothing.
    if (g_Keyboard.Pressed(kCloseKey))
        if (CModeStack* stack = ModeStackOf(owner)) stack->RequestPop();
    return true;
}
