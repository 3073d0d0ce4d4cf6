// The HUD stat panel of a running game: a small framed window at the bottom
// left of the screen that shows the player's paint as a vertical gauge
// (whose height grows with the paint capacity) named "Paint" over its top,
// the player's money as a shadowed "$:%d" line with the health left over
// it ("Health:72/100"), what the right button does with the skill in hand
// (its description's help text) beside the gauge's foot, and blinks its
// background red while the player's health is below 90 %. It slides out to
// the left when hidden and back in when shown, at 150 units a second; its
// lines fade with the slide, and a line the window's edge would cut waits
// unseen until it stands whole inside it again.
// Under a dialogue's window the lines it would cut across wait unseen: the
// window's title and words stay clear, and the lines stay where they are.
//
// Ownership: the playing mode owns the panel as a member, adds it to its
// widget root while it is entered and feeds it from the player every frame;
// the GUI root then draws and updates it after the mode. ReadStats only
// copies values: the panel keeps no pointer to the character. Window thread
// only.
#pragma once

#include "shell/gui/gui_window.h"

#include <string>
#include <vector>

class CCharacter;

class CHudStats : public CGuiWindow {
public:
    static constexpr float kWidth = 30.0f;
    // Height per unit of paint capacity (100 capacity: 34 high).
    static constexpr float kHeightPerPaint = 0.34f;
    // The money line stands this far above the panel's bottom edge.
    static constexpr float kMoneyLineRise = 340.0f;
    // A line of font set 1: the health line stands one over the money line
    // (under it, it lay over the title of a dialogue; in set 0 it reached
    // into the middle of the window, where the camera keeps the hero), the
    // gauge's name one over the panel's top, the right button's line in the
    // last beside the gauge.
    static constexpr float kSmallLineHeight = 18.0f;
    static constexpr float kSlideSpeed = 150.0f;
    // Hidden, the panel slides to this x.
    static constexpr float kHiddenX = -4.0f * kWidth;
    static constexpr float kBlinkBelow = 0.9f;
    static constexpr float kBlinkPhase = 0.2f;

    static const ColorRGBA kNormalBackground;
    static const ColorRGBA kBlinkBackground;
    static const ColorRGBA kFrame;
    static const ColorRGBA kGauge;
    static const ColorRGBA kMoneyShadow;
    static const ColorRGBA kMoneyText;

    // 30 × 34, framed, filled, no title bar, client clipped.
    CHudStats();

    // Copies the character's health and paint fractions, its money, its
    // health left (rounded up, never below 0) and "health", the help text
    // of the skill selected in its kit (empty without one) and the panel
    // height its paint capacity gives. A "health" or "paint max" of 0 or
    // less, or not a number, gives a fraction of 0, and the height is never
    // below 0; the money and the health are held to the int range before
    // they are truncated.
    void ReadStats(CCharacter& character);

    // The window's update, the low-health blink, the bottom edge kept on the
    // screen's, then the slide towards visible.
    void Update(float dt) override;
    // The window, the paint gauge, then the money line in font set 0 and
    // the health line, the gauge's name and the right button's line in set
    // 1, shadow first (hud_stats_draw.cpp).
    void Draw() override;
    // How far the panel stands in: 1 at x = 0, 0 hidden at kHiddenX. Its
    // lines are drawn at this opacity.
    float Shown() const;

    // The gauge's rectangle in the panel's own frame.
    struct Rect {
        float left, top, right, bottom;
    };
    Rect GaugeRect() const;
    // What the panel covers of the window, in window pixels as it stands:
    // the panel with its name over it, the money and health lines, and the
    // right button's line (none while it shows nothing). Markers keep out.
    std::vector<Rect> ScreenRects() const;

    // The panel's lines, each where it stands in window pixels.
    enum Line { kMoneyLine, kHealthLine, kNameLine, kButtonLine, kLineCount };
    Rect LineRect(Line line) const;
    // A box of the window (a dialogue's window) that the panel's lines keep
    // off: a line it would cut across is not drawn, and the gauge and the
    // window are. The lines stand where they stand; cleared, all show.
    void KeepLinesOff(const Rect& box) { m_cover = box; m_covered = true; }
    void ClearLinesCover() { m_covered = false; }
    // Whether the line is drawn: whole inside the window's width, and not
    // under the box kept off.
    bool LineShows(Line line) const;

    float healthFraction = 1.0f;
    float paintFraction = 0.0f;
    int money = 0;
    int health = 0;     // left
    int healthMost = 0; // the "health" attribute
    std::string rightButton; // the selected skill's help text
    bool flashOn = false;
    float flashTimer = 0.0f;
    bool visible = true; // the slide's target

private:
    Rect m_cover{};
    bool m_covered = false;
};
