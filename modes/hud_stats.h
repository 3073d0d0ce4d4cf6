// The HUD stat panel of a running game: a small framed window at the bottom
// left of the screen that shows the player's paint as a vertical gauge
// (whose height grows with the paint capacity), the player's money as a
// shadowed "$:%d" line, and blinks its background red while the player's
// health is below 90 %. It slides out to the left when hidden and back in
// when shown, at 150 units a second.
//
// Ownership: the playing mode owns the panel as a member, adds it to its
// widget root while it is entered and feeds it from the player every frame;
// the GUI root then draws and updates it after the mode. ReadStats only
// copies values: the panel keeps no pointer to the character. Window thread
// only.
#pragma once

#include "shell/gui/gui_window.h"

class CCharacter;

class CHudStats : public CGuiWindow {
public:
    static constexpr float kWidth = 30.0f;
    // Height per unit of paint capacity (100 capacity: 34 high).
    static constexpr float kHeightPerPaint = 0.34f;
    // The money line stands this far above the panel's bottom edge.
    static constexpr float kMoneyLineRise = 340.0f;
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

    // Copies the character's health and paint fractions, its money and the
    // panel height its paint capacity gives. A "health" or "paint max" of 0
    // or less, or not a number, gives a fraction of 0, and the height is
    // never below 0; the money is held to the int range before it is
    // truncated.
    void ReadStats(CCharacter& character);

    // The window's update, the low-health blink, the bottom edge kept on the
    // screen's, then the slide towards visible.
    void Update(float dt) override;
    // The window, the paint gauge, then the money line in font set 0,
    // shadow first (hud_stats_draw.cpp).
    void Draw() override;

    // The gauge's rectangle in the panel's own frame.
    struct Rect {
        float left, top, right, bottom;
    };
    Rect GaugeRect() const;

    float healthFraction = 1.0f;
    float paintFraction = 0.0f;
    int money = 0;
    bool flashOn = false;
    float flashTimer = 0.0f;
    bool visible = true; // the slide's target
};
