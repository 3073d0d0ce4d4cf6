// Indicators: screen markers that scripts put over a point of the world or
// over every character of a given name. Each marked point gets a soft-edged
// arrow whose tip points at it, an optional icon above the arrow, a gentle
// bob, and fades in and out. With its edge flag set, a marker whose point
// leaves the view stays on the screen's border and turns towards the point;
// a character indicator can tint each marker by its character's health.
// A marker never stands under the boxes the game draws over the view (the
// HUD's panel and the clock, which the playing mode hands the list each
// frame): one that would is moved the shortest way out of them.
//
// The world owns one CIndicatorList: its third scene overlay (after the
// paint strokes, before the floating texts and the screen effects), updated
// once a frame after the stroke renderer. Scripts make and remove
// indicators with indicator_pos_make, indicator_char_make and
// indicator_kill (indicator_commands.cpp), on the action world's list.
//
// Ownership: the list owns its indicators, in creation order, and each
// indicator its markers. A marker of a character indicator is a member of
// its character's owner list (CWorldCharacter::OwnerList); that list is what
// ties the marker to the character, so a character that is destroyed
// detaches the marker, which then has no character and fades out at the
// last point it had. Targets are not owned. Icons belong to the texture
// library. Window thread only; indicators_draw.cpp holds the GL calls.
//
// The list's record, part of the saved game (little-endian, strings end in
// a NUL):
//   count int32, then count indicator records in list order:
//   name, fade rate f32, fade f32, bob height f32, position flag u8,
//   position 3 × f32 (position flag set) or character name + health flag u8
//   (flag clear), size f32, colour 4 × f32 (r, g, b, a), edge flag u8,
//   icon name (the texture library's name, path_texture included; empty for
//   none). Targets and markers are not saved.
#pragma once

#include "core/color_rgba.h"
#include "core/handle_list.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "scene/renderable.h"

#include <cstddef>
#include <iosfwd>
#include <list>
#include <string>
#include <vector>

class CTexture;
class CWorldCharacter;

// The smallest indicator record: empty names, a character indicator.
constexpr std::size_t kMinIndicatorRecordBytes = 38;

// One marked point of an indicator. Copies (and assignments) take every
// field and join the owner list of the original, so markers moving inside
// their indicator's vector keep their character.
class CIndicatorMarker : public THandleListMember {
public:
    CIndicatorMarker() = default;
    CIndicatorMarker(const CIndicatorMarker& other);
    CIndicatorMarker& operator=(const CIndicatorMarker& other);
    ~CIndicatorMarker() override = default;

    // The character whose owner list holds this marker, or null.
    CWorldCharacter* Character() const { return owner ? m_character : nullptr; }
    // Joins the character's owner list.
    void Attach(CWorldCharacter* character);

    // The colour's alpha × the marker's fade × its indicator's fade.
    float Alpha() const { return colour.a * fade * indicatorFade; }
    // The arrow in 2D pixels, its tip at the screen point; nothing when the
    // alpha is not above 0.
    void DrawArrow() const;
    // The icon, upright, above the arrow; nothing without an icon or alpha.
    void DrawIcon() const;

    float fadeRate = 2.0f;
    float fade = 0.0f;
    float indicatorFade = 1.0f;
    float bobOffset = 0.0f;   // pixels, 0..bob height
    bool rising = true;
    Vec2 screenPoint;         // pixels from the top left, y down; set when drawn
    Vec3 worldPoint;          // set when drawn
    float angle = 0.0f;       // degrees
    float targetAngle = 0.0f; // degrees, set when drawn
    float size = 30.0f;
    ColorRGBA colour{0.0f, 0.0f, 0.0f};
    CTexture* icon = nullptr;

private:
    CWorldCharacter* m_character = nullptr; // meaningful while in an owner list
};

class CIndicator {
public:
    explicit CIndicator(std::string indicatorName = std::string()) : name(std::move(indicatorName)) {}

    // Steps the fade, every marker's turn, fade and bob (markers faded out
    // go, the last taking their place), then gives a position indicator its
    // one marker, and a character indicator a marker for each target it
    // lacks one for, fading out those whose character is gone or not
    // reached, and the health tint.
    void Update(float dt);
    // Finds every marker's world point, screen point and target angle under
    // m (projection × model-view) on a W × H screen.
    void Place(const Matrix4& m, float screenW, float screenH);
    // Copies the size, colour and icon into the marker.
    void InitMarker(CIndicatorMarker& marker) const;
    // The record (see the header's comment). Save fails on a failed stream;
    // Load fails on a short record or an unterminated name and leaves the
    // indicator without targets or markers either way.
    bool Save(std::ostream& out) const;
    bool Load(std::istream& in);

    std::string name;
    float fadeRate = 0.0f;
    float fade = 0.0f;
    float bobHeight = 0.0f;
    bool positionFlag = true;
    Vec3 position;
    std::string characterName;
    bool healthFlag = false;
    std::vector<CWorldCharacter*> targets; // this frame's, not owned
    float size = 30.0f;
    ColorRGBA colour{0.0f, 0.0f, 0.0f};
    bool edgeFlag = true;
    CTexture* icon = nullptr;
    std::vector<CIndicatorMarker> markers;

private:
    void UpdateCharacterMarkers();
};

// The part of a character's health left, for the tint: (health − hurt) /
// health, and 0 when the health is not above 0.
float HealthLeft(double health, float hurt);
// The heading of (u, v) in degrees, 0 < h ≤ 360: the angle h for which
// (u, v) is a positive multiple of (sin h, −cos h): Vec2::Heading in
// degrees. (u, v) must not be 0.
float HeadingDegrees(float u, float v);

// A box of the window in pixels (origin at the top left, y down) that
// markers keep out of.
struct ScreenBox {
    float left, top, right, bottom;
};

class CIndicatorList : public CSceneOverlay {
public:
    CIndicatorList() = default;
    ~CIndicatorList() override = default;

    // Both false (nothing changed) for a time below 0.00001; otherwise the
    // indicator of that name (made when missing) takes the settings, fades
    // in at 1 / time a second from its present fade, and loses its markers.
    bool MakePositionIndicator(const std::string& name, float time, float bobHeight, const Vec3& position,
                               const ColorRGBA& colour, bool edge, float size, CTexture* icon);
    bool MakeCharacterIndicator(const std::string& name, float time, float bobHeight,
                                const std::string& characterName, bool health, const ColorRGBA& colour,
                                bool edge, float size, CTexture* icon);
    // Fades the first indicator of that name out at 1 / time a second;
    // false for a time below 0.0001 or no such indicator.
    bool Kill(const std::string& name, float time);
    // The first indicator of that name; a new one appended when missing.
    CIndicator& FindOrAdd(const std::string& name);

    // The action world's characters in a scene renderer are the candidates;
    // each indicator takes its targets among them and updates; those faded
    // out go.
    void Update(float dt);
    // Places every marker, then draws the arrows and then the icons in 2D
    // pixels, lower markers over higher ones. Sets no blending: the scene
    // renderer's overlay state blends.
    void Draw() override;
    // The markers of every indicator, placed under m, in drawing order
    // (increasing screen y). A marker whose arrow (its size about its point)
    // would reach into a box kept clear goes the shortest way, across, up
    // or down, that takes it out and keeps its point in the window.
    std::vector<CIndicatorMarker*> PlaceAll(const Matrix4& m, float screenW, float screenH);
    // The boxes markers keep out of from now on (none: markers stand where
    // they point).
    void KeepClearOf(std::vector<ScreenBox> boxes) { m_keptClear = std::move(boxes); }
    const std::vector<ScreenBox>& KeptClear() const { return m_keptClear; }
    void Clear() { m_indicators.clear(); }

    // Fails on a failed stream.
    bool Save(std::ostream& out) const;
    // Clears, then reads the record; false for a negative count, one larger
    // than the bytes left can hold, or a failing indicator record (those
    // read so far stay, the failing one included).
    bool Load(std::istream& in);

    const std::list<CIndicator>& Indicators() const { return m_indicators; }

private:
    std::list<CIndicator> m_indicators;
    std::vector<ScreenBox> m_keptClear;
};
