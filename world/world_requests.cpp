// What callers ask of the world's parts, answered here so that they reach
// the world and never its parts.
#include "world/kest_world.h"

#include "shell/screen.h"
#include "terrain/paint_items.h"
#include "world/internal/world_parts.h"

#include <algorithm>

void CKestWorld::AddStroke(CShape& stroke) {
    // A stroke these strokes already own is left alone, so handing it in again does not add it
    // twice.
    if (stroke.owner != m_strokes.get()) m_strokes->Add(&stroke);
}

void CKestWorld::ShowFloatingText(const FloatingText& text) { m_floatingTexts->Add(text); }

void CKestWorld::QueueSwirl(std::unique_ptr<CPaintSwirl> swirl) {
    // The capture has to come before the queueing, which moves the swirl away and leaves the
    // pointer here empty.
    swirl->CaptureFromTerrain(*m_terrain);
    m_terrain->QueuePaint(std::move(swirl));
}

// Tries each pushable but skip and keeps the smallest t from 0 to maxT, both ends included. With
// hits at 0.7, 0.3 and 0.3 the second is returned, as a tie keeps the earlier one. With no hit it
// returns null and leaves at untouched; at may be null when the caller needs no distance.
CPushable* CKestWorld::FirstPushableHit(const Vec3& start, const Vec3& direction, float maxT, const CPushable* skip,
                                        float* at) const {
    CPushable* nearest = nullptr;
    float nearestT = 0.0f;
    for (CPushable* pushable : *m_pushables) {
        if (pushable == skip) continue;
        const float t = pushable->SegmentHitModel(start, direction);
        // Written as a negated range so that a t that is not a number is passed over too.
        if (!(t >= 0.0f && t <= maxT)) continue; // a miss answers -1
        if (!nearest || t < nearestT) {
            nearest = pushable;
            nearestT = t;
        }
    }
    if (nearest && at) *at = nearestT;
    return nearest;
}

bool CKestWorld::LineOfSight(const Vec3& a, const Vec3& b) const {
    return m_sceneRenderer->PickAlongSegment(a.x, a.y, a.z, b.x, b.y, b.z, {});
}

void CKestWorld::HideCharacter(CWorldCharacter& character) { HideBody(character.BodyParts()); }

void CKestWorld::StartCameraOn(const std::string& name) { m_camera->StartOn(name); }

void CKestWorld::FollowWithCamera(CCameraSubject& character, const std::string& name) {
    m_camera->Follow(character, name);
}

void CKestWorld::SettleLook() {
    m_lightSprites->Update(0.0f);
    m_camera->Update(0.0f);
    ApplyTimeOfDay(m_clock->time);
    m_clock->Refresh();
}

void CKestWorld::ShowClock(int screenWidth, int screenHeight, float lowered) {
    m_clock->x = (static_cast<float>(screenWidth) - m_clock->width) * 0.5f;
    // At lowered 0 the clock stands on the window's bottom edge, at 1 it is wholly below it: 100
    // high in a window of 600, y runs from 500 to 600, and 0.25 gives 525. Values beyond that
    // range are clamped.
    m_clock->y = static_cast<float>(screenHeight) - m_clock->height * (1.0f - std::clamp(lowered, 0.0f, 1.0f));
    // The clock is added only if absent, so this can be called again just to move it.
    if (!m_widgets->Contains(m_clock.get())) m_widgets->AddChild(m_clock.get());
}

void CKestWorld::KeepMarkersClearOf(const std::vector<ScreenBox>& boxes) {
    std::vector<ScreenBox> clear = boxes;
    if (m_widgets->Contains(m_clock.get()))
        clear.push_back({m_clock->x, m_clock->y, m_clock->x + m_clock->width, m_clock->y + m_clock->height});
    // The words put on the screen (the road's hint) are read there: no
    // marker hides under them.
    const float w = static_cast<float>(GetScreenWidth()), h = static_cast<float>(GetScreenHeight());
    for (const FloatingText& text : m_floatingTexts->Texts()) {
        if (text.world) continue;
        FloatingText placed = text;
        // World texts were skipped above, so an identity matrix stands in for the camera's view. A
        // text that cannot be placed reserves no room.
        if (!placed.Place(IdentityMatrix4(), w, h, m_floatingTexts->BarRows(h))) continue;
        // Half sizes are doubled to span the whole text from its corner: drawX 100 and halfWidth
        // 30 keep 100 to 160 clear.
        clear.push_back({placed.drawX, placed.drawY, placed.drawX + 2.0f * placed.halfWidth,
                         placed.drawY + 2.0f * placed.halfHeight});
    }
    m_indicators->KeepClearOf(std::move(clear));
}

void CKestWorld::LeavePlay() {
    SetPlaying(false);
    m_indicators->Clear();
    m_screenEffects->Clear();
    // The clock may never have been shown, so it is looked for before removal; ShowClock puts it
    // back.
    if (m_widgets->Contains(m_clock.get())) m_widgets->RemoveChild(m_clock.get());
}

void CKestWorld::SetSmallSplats(bool on) { m_terrain->SetSmallSplats(on); }

void CKestWorld::SetPaintTiles(int paintWidth, int paintHeight, int tileSize) {
    m_terrain->SetPaintTiles(paintWidth, paintHeight, tileSize);
}

void CKestWorld::SetWaterTexture(CTexture* texture) { m_terrain->SetWaterTexture(texture); }

bool CKestWorld::AmbientOn() const { return m_sceneRenderer->lightManager.AmbientOn(); }

void CKestWorld::FadeAmbient(bool on, const ColorRGBA& colour, float seconds) {
    m_sceneRenderer->lightManager.SetAmbientOn(on);
    m_sceneRenderer->lightManager.SetAmbient(colour, seconds);
    // The light manager is given the seconds to fade over, while the world's own ambient gets the
    // final colour with no duration. Both receive the colour even when on is false.
    SetAmbient(colour);
}
