// A block of marked-up text in a window: the world's dialogue prompts and
// the character screen's descriptions. The owner sets `text` and calls
// Reflow, which cuts it into lines of styled runs that fit the width; text
// taller than the window scrolls with the window's vertical bar.
//
// Markup: <size=N> (0.1 to 10), <color=NAME or RRGGBB>, <b> (outline),
// <s> (shadow), <br>, and </size>, </color>, </b>, </s>, which restore the
// defaults (tags do not nest). A backslash escapes the next character; \n
// breaks the line, and so does a line feed. Anything that is not a tag that
// changes something is shown as text.
#pragma once

#include "core/color_rgba.h"
#include "shell/gui/gui_window.h"

#include <string>
#include <vector>

struct TextRun {
    enum : int { kOutline = 1, kShadow = 2 };

    std::string text;
    ColorRGBA color;
    int style = 0;
    float charWidth = 0.0f; // monospaced: every character, blanks too
    float height = 0.0f;
    float width = 0.0f;     // characters x character width
};

struct TextLine {
    std::vector<TextRun> runs;
    float height = 0.0f;

    // The tallest run's height, or base when that is 0 (or there is no run).
    void UpdateHeight(float base);
};

class CTextBoxWindow;

// Draws the laid-out lines; the window's client container places and
// scrolls it.
class CTextBlock : public CWidget {
public:
    explicit CTextBlock(CTextBoxWindow* window) : m_window(window) {}
    void Draw() override;
    void Update(float) override {}

private:
    void DrawRun(const TextRun& run) const;
    CTextBoxWindow* m_window;
};

class CTextBoxWindow : public CGuiWindow {
public:
    CTextBoxWindow();
    ~CTextBoxWindow() override;

    // Lays the text out again from the default style, sets the content
    // height, and pulls the scroll offset back when it would show past the
    // end of the text.
    void Reflow();
    // A colour name or six hex digits (cut or padded with "0"; bad digits
    // count 0), alpha 1.
    static ColorRGBA ParseColor(const std::string& value);

    // The width the lines wrap at.
    float AvailableWidth() const;
    const std::vector<TextLine>& Lines() const { return m_lines; }

    std::string text;
    float margin = 10.0f;
    float lineSpacing = 4.0f;
    ColorRGBA defaultColor;
    float baseCharWidth = 10.0f;
    float baseLineHeight = 20.0f;

private:
    friend class CTextBlock;

    // Reflow's style while it runs.
    struct Style {
        ColorRGBA color;
        int bits = 0;
        float size = 1.0f;
    };

    void StyleRun(TextRun& run, const Style& style) const;
    void AppendChar(char c, bool dropLeadingBlank);
    // Reads the tag whose "<" stands at `at`; answers where reading goes on.
    // Linear in the text over a whole Reflow, however many "<" it holds.
    std::size_t ReadTag(std::size_t at);
    TextRun& FinishRun();
    void NewLine();

    CTextBlock m_block;
    std::vector<TextLine> m_lines;
    Style m_style;
    float m_penX = 0.0f;
    float m_penY = 0.0f;
    std::size_t m_closeAt = 0; // where ReadTag found the next ">" (the text's size: none)
};
