// A one-line text in the small font (set 1), optionally with a shadow. It
// takes neither the mouse nor focus.
#pragma once

#include "core/color_rgba.h"
#include "shell/gui/widget.h"

#include <string>

class CTextLabel : public CWidget {
public:
    // Keeps a copy and sizes the label to it at the current text height.
    void SetText(const char* text);
    const std::string& Text() const { return m_text; }

    void Draw() override;
    void Update(float) override {}

    ColorRGBA color;
    float textHeight = 16.0f;
    bool shadow = false;

private:
    std::string m_text;
};
