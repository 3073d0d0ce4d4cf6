// Floating texts: short-lived labels over the 3D view (damage numbers rising
// from a character, messages a script places, notes pinned to the screen).
// Each follows a world point, projected every frame, or sits at a screen
// position in pixels (x right, y down, z only ordering the drawing); it
// drifts with its velocity, fades in and out and goes when its time is up.
// Texts rising from the world never lie over one another or over a screen
// text: one that would is moved up (or down) a line at a time to a free
// place, and keeps that shift while it stays free (Visible); the same words
// made again where they were made, while they still show, are the text
// shown on longer rather than a second copy (Add).
//
// The world owns one CFloatingTextList, updates it while no dialogue holds
// the world and draws it as one of its scene renderer's overlays. Scripts add
// texts with floating_text_make; the list owns its records. Window thread
// only. The drawing (floating_text_draw.cpp) is the only part calling GL.
#pragma once

#include "core/color_rgba.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "scene/renderable.h"

#include <string>
#include <vector>

// One text. Whoever adds one names its text, size, colour, world flag,
// position, velocity, lifetime and fades (designated initialisers read
// well); the list works out the rest.
struct FloatingText {
    std::string text;     // never empty
    float drawX = 0.0f;   // top-left corner in pixels, set when placed
    float drawY = 0.0f;
    float size = 0.0f;    // a character cell is size × size pixels
    ColorRGBA colour;
    bool world = false;   // position is a world point; else screen pixels
    Vec3 position{};
    Vec3 velocity{};      // per second
    float lifetime = 0.0f;
    float timeLeft = 0.0f; // set from lifetime when added
    float fadeIn = 0.0f;  // seconds
    float fadeOut = 0.0f;
    float halfWidth = 0.0f; // set when added
    float halfHeight = 0.0f;
    float depth = 0.0f;   // drawing order, set when placed
    Vec3 origin{};        // where it was made, set when added
    float shift = 0.0f;   // pixels down (up when negative) clear of others, a world text's

    // The fade factor of this moment (1 without fades): age / fade-in while
    // fading in, then time left / fade-out while fading out.
    float Fade() const;
    // Finds the text's screen point and depth under m (projection ×
    // model-view) on a W × H screen, and its corner: centred on the point
    // for a world text, the point itself for a screen text. False when it
    // lies off the screen by more than its half extents, or when a world
    // point lies behind the eye (w at or below 0). Kept off `bar` rows at
    // the screen's top and bottom (a letter box's), a text reaching into
    // them stands just inside them; a world text reaching past the
    // screen's edge stands just inside it, whole.
    bool Place(const Matrix4& m, float screenW, float screenH, float bar = 0.0f);
};

class CFloatingTextList : public CSceneOverlay {
public:
    CFloatingTextList() = default;
    ~CFloatingTextList() override = default;

    // Appends the text, living its lifetime in seconds, not yet placed; half
    // width ((characters − 1) × 13.5 / 24 + 1) × size / 2, half height
    // size / 2. An empty text adds nothing. A world text whose words and
    // world point are those a living world text was made with gives that
    // one its lifetime afresh (its fade-in done) and adds nothing: a place
    // greeting the hero twice shows its name once.
    void Add(const FloatingText& text);
    // Moves and ages every text; those whose time left is no longer above 0
    // go, the others keep their order.
    void Update(float dt);
    // The texts on the screen under m, placed, by increasing depth (equal
    // depths in either order). The screen texts stand where they are put;
    // then each world text, in the order added, keeps its shift when that
    // leaves it on the screen and clear of the texts before it and of every
    // screen text, or takes the nearest clear one of up to four lines up or
    // down that stays on the screen (up first), or stands where it is put
    // when none is.
    // Every text stays off the bars kept clear (KeepOffBars).
    std::vector<FloatingText*> Visible(const Matrix4& m, float screenW, float screenH);
    // The share of the screen's height at its top and at its bottom that
    // bars drawn over the texts cover (a letter box's), which the texts
    // keep off from now on; 0 for none.
    void KeepOffBars(float share) { m_barShare = share; }
    // Those bars' rows on a screen h high.
    float BarRows(float screenH) const { return m_barShare * screenH; }
    // Reads the projection and model-view back, places the texts and draws
    // the visible ones in 2D pixels: each outlined in black four times, then
    // in its colour, font set 0 scaled to its size, with its fades.
    void Draw() override;

    // Every text goes at once (a game begun anew in the world).
    void Clear() { m_texts.clear(); }
    // While hidden nothing is drawn and the texts wait as they are: the
    // world hides them under a dialogue's window, which its translucent
    // boxes would otherwise show them through.
    void SetHidden(bool hidden) { m_hidden = hidden; }
    bool Hidden() const { return m_hidden; }

    const std::vector<FloatingText>& Texts() const { return m_texts; }

private:
    std::vector<FloatingText> m_texts;
    float m_barShare = 0.0f;
    bool m_hidden = false;
};
