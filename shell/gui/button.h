// Push buttons. A caller learns of a click by deriving and overriding
// OnClick (or OnPress); nothing is polled from a button.
//
// A button goes pressed when the left button is held over it (a fresh press
// calls OnPress; a drag that enters it with the button held does not), and a
// release over it while pressed calls OnClick. Leaving it lets it go without
// a click at the next update.
#pragma once

#include "core/color_rgba.h"
#include "shell/gui/widget.h"

class CTexture;

class CButton : public CMouseTarget, public CWidget {
public:
    static constexpr float kBevel = 3.0f;

    CButton();

    // The current pointer lies strictly inside the button.
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    CWidget* GetWidget() override { return this; }
    virtual void OnPress() {}
    virtual void OnClick() {}

    // Drops the hover seen at this frame's dispatch; a button the pointer
    // has left is no longer pressed.
    void Update(float dt) override;
    // The bevelled face.
    void Draw() override;

    bool pressed = false;
    bool hover = false;
};

// A button with a one-line label drawn in the large font (set 0).
class CTextButton : public CButton {
public:
    static constexpr int kMaxLabel = 255;

    CTextButton();

    // Keeps at most 255 characters, then FitToLabel.
    void SetLabel(const char* text);
    const char* Label() const { return label; }
    int LabelLength() const;
    // Sizes the button round its label at the text position and height.
    void FitToLabel();
    // Centres the label in the button as it is now sized.
    void CentreLabel();
    void Draw() override;

    char label[kMaxLabel + 1] = {};
    float textX = 5.0f;
    float textY = 5.0f;
    float textHeight = 32.0f;
};

// A textured quad; the texture's corners are given by their coordinates.
class CImageWidget : public CWidget {
public:
    void Draw() override;
    void Update(float) override {}

    CTexture* texture = nullptr;
    float leftU = 0.0f;
    float topV = 0.0f;
    float rightU = 0.0f;
    float bottomV = 0.0f;
};

// A button showing an image inside its face (the editor's tool bars). The
// image is not linked into any container; the button draws it.
class CIconButton : public CButton {
public:
    CIconButton();

    // Icons always load at full detail, whatever the library's level.
    void SetImage(const char* name);
    void Draw() override;

    CImageWidget image;
};
