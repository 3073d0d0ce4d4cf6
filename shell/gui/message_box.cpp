/*
 * Makes a heap-allocated button for each requested flag; a click or hot key writes that flag
 * through the button's pointer into the box's result. Nothing here resets result or closes the
 * box; both are left to the caller.
 */
#include "shell/gui/message_box.h"

#include "platform/keys.h"
#include "shell/keyboard.h"

namespace {

struct ButtonKind {
    int flag;
    const char* label;
    int hotKey;
};

// In the order they are made; the first made stands rightmost.
constexpr ButtonKind kKinds[] = {
    {CMessageBox::kCancel, "Cancel", VK_ESCAPE},
    {CMessageBox::kOk, "OK", VK_RETURN},
    {CMessageBox::kNo, "No", 'N'},
    {CMessageBox::kYes, "Yes", 'Y'},
};

constexpr float kButtonWidth = 75.0f;
constexpr float kButtonHeight = 25.0f;
constexpr float kButtonGap = 4.0f;

} // namespace

CMessageBoxButton::CMessageBoxButton(const char* label, int* resultOut, int flagValue, int key)
    : result(resultOut), flag(flagValue), hotKey(static_cast<unsigned char>(key)) {
    SetLabel(label);
    width = kButtonWidth;
    height = kButtonHeight;
    textHeight = 16.0f;
    CentreLabel();
}

void CMessageBoxButton::OnClick() {
    if (result) *result = flag;
}

void CMessageBoxButton::Update(float dt) {
    CTextButton::Update(dt);
    if (g_Keyboard.Pressed(hotKey)) OnClick();
}

CMessageBox::CMessageBox(const char* text, float w, float h, int flags) {
    SetTitle(text);
    hasTitleBar = true;
    draggable = true;
    width = w;
    height = h;
    for (const ButtonKind& kind : kKinds)
        if (flags & kind.flag) m_buttons[m_count++] = new CMessageBoxButton(kind.label, &result, kind.flag, kind.hotKey);
    const float clientW = GetClientWidth() - FrameInset();
    const float clientH = GetClientHeight() - GetTopInset();
    for (int i = 0; i < m_count; ++i) {
        // The gap is taken once, at the right edge: buttons 0 and 1 start at clientW - 79 and
        // clientW - 154, so neighbours touch.
        m_buttons[i]->x = clientW - kButtonWidth * static_cast<float>(i + 1) - kButtonGap;
        m_buttons[i]->y = clientH - kButtonHeight - kButtonGap;
        AddChild(m_buttons[i]);
    }
}

// The base window needs added widgets removed before it is destroyed, and the box owns its
// buttons.
CMessageBox::~CMessageBox() {
    for (int i = 0; i < m_count; ++i) {
        RemoveChild(m_buttons[i]);
        delete m_buttons[i];
    }
}

// The dispatch result is dropped: claiming the mouse even with the pointer off the box is what
// makes it modal.
bool CMessageBox::HitTest(const MouseState& mouse, float ox, float oy) {
    DispatchMouse(mouse, ox, oy);
    return true;
}
