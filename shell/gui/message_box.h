// The in-game modal box: a window whose title bar shows a short text, with
// up to four buttons along the bottom (Cancel, OK, No, Yes; the first made
// stands rightmost). The caller polls `result` for the flag of the button
// chosen, by a click or by its hot key. While the box is in a container no
// older sibling gets the mouse.
#pragma once

#include "shell/gui/button.h"
#include "shell/gui/gui_window.h"

class CMessageBoxButton : public CTextButton {
public:
    CMessageBoxButton(const char* label, int* result, int flag, int hotKey);

    void OnClick() override;
    // A newly pressed hot key clicks the button too.
    void Update(float dt) override;

    int* result;
    int flag;
    unsigned char hotKey;
};

class CMessageBox : public CGuiWindow {
public:
    enum : int { kYes = 1, kNo = 2, kOk = 4, kCancel = 8 };
    static constexpr int kMaxButtons = 4;

    CMessageBox(const char* text, float width, float height, int flags);
    ~CMessageBox() override;

    bool HitTest(const MouseState& mouse, float ox, float oy) override;

    int ButtonCount() const { return m_count; }
    CMessageBoxButton* Button(int i) const { return i >= 0 && i < m_count ? m_buttons[i] : nullptr; }

    int result = 0;

private:
    CMessageBoxButton* m_buttons[kMaxButtons] = {};
    int m_count = 0;
};
