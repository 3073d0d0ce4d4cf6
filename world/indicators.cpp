/*
 * Keeps named indicators, each fixed to a world point or following the characters of one name, and
 * works out where their markers stand on the screen. The make calls only store settings and drop
 * the old markers; the next Update finds the targets, builds markers, runs the fades and bobbing,
 * and erases what has faded out. PlaceAll then projects the markers through Place, moves them off
 * the boxes kept clear and hands them out sorted. Place sets the angle a marker should have, and a
 * later Update turns it there.
 */
#include "world/indicators.h"

#include "core/math_constants.h"
#include "physics/world_object.h"
#include "world/kest_world.h"
#include "world/world_character.h"

#include <algorithm>
#include <cmath>
#include <functional>

// ---- markers

CIndicatorMarker::CIndicatorMarker(const CIndicatorMarker& other) : THandleListMember() { *this = other; }

// Assign deals with the base's part and the rest is copied by hand, so a new field must be added
// here too, or it is lost when Update moves the last marker into a gap. That move can be of a
// marker onto itself, hence the test.
CIndicatorMarker& CIndicatorMarker::operator=(const CIndicatorMarker& other) {
    if (&other == this) return *this;
    Assign(other);
    fadeRate = other.fadeRate;
    fade = other.fade;
    indicatorFade = other.indicatorFade;
    bobOffset = other.bobOffset;
    rising = other.rising;
    screenPoint = other.screenPoint;
    worldPoint = other.worldPoint;
    angle = other.angle;
    targetAngle = other.targetAngle;
    size = other.size;
    colour = other.colour;
    icon = other.icon;
    m_character = other.m_character;
    return *this;
}

void CIndicatorMarker::Attach(CWorldCharacter* character) {
    m_character = character;
    if (character) character->OwnerList().Add(this);
}

// ---- indicators

float HealthLeft(double health, float hurt) {
    // Written so that a health that is not a number also gives 0, and nothing is divided by 0.
    // Health 200 with 50 hurt gives 0.75.
    if (!(health > 0.0)) return 0.0f;
    return static_cast<float>((health - hurt) / health);
}

float HeadingDegrees(float u, float v) { return Vec2{u, v}.Heading() * kRadiansToDegreesRoughF; }

// Markers take a copy of the look when made. A later make call reaches them because it clears the
// markers, and the new ones copy the new settings.
void CIndicator::InitMarker(CIndicatorMarker& marker) const {
    marker.size = size;
    marker.colour = colour;
    marker.icon = icon;
}

// Existing markers are worked first and new ones made last, so a new marker is first faded and
// bobbed by the next call.
void CIndicator::Update(float dt) {
    fade += dt * fadeRate;
    if (fade > 1.0f) {
        fade = 1.0f;
        fadeRate = 0.0f;
    }
    for (std::size_t i = 0; i < markers.size();) {
        CIndicatorMarker& m = markers[i];
        // The difference is brought within half a turn so that the marker goes the short way: from
        // 170 to -170 it is -340, which becomes 20.
        float d = m.targetAngle - m.angle;
        while (d > 180.0f) d -= 360.0f;
        while (d < -180.0f) d += 360.0f;
        if (std::fabs(d) < 0.1f) {
            m.angle = m.targetAngle;
        } else {
            // Closes a share of the gap rather than turning at a fixed speed: with dt 0.02 a tenth
            // of it, so a gap of 20 degrees shrinks by 2. The snap below 0.1 ends what would
            // otherwise only creep closer.
            m.angle += 5.0f * dt * d;
            while (m.angle > 180.0f) m.angle -= 360.0f;
            while (m.angle < -180.0f) m.angle += 360.0f;
        }
        m.indicatorFade = fade;
        m.fade += dt * m.fadeRate;
        if (m.fade > 1.0f) {
            m.fade = 1.0f;
            m.fadeRate = 0.0f;
        }
        // Both tests are needed: a marker at 0 with a positive rate is only starting to fade in.
        if (m.fade <= 0.0f && m.fadeRate <= 0.0f) {
            // The last takes its place, and is worked at this index next.
            markers[i] = markers.back();
            markers.pop_back();
            continue;
        }
        const float a = bobHeight;
        if (a > 0.0f) {
            // Falls twice as fast as it rises. A bob height of 8 has a root of about 2, so it
            // rises at about 32 a second and falls at 64: a quarter of a second up, an eighth
            // down.
            const float v = m.rising ? a : -2.0f * a;
            m.bobOffset += dt * 2.0f * std::pow(a, 0.333f) * v;
            if (m.bobOffset < 0.0f) {
                m.bobOffset = 0.0f;
                m.rising = !m.rising;
            } else if (m.bobOffset > a) {
                m.bobOffset = a;
                m.rising = !m.rising;
            }
        }
        ++i;
    }
    if (positionFlag) {
        // True on the first update after a make or a load, when there are no markers yet;
        // afterwards the one marker is kept, with its angle and bobbing.
        if (markers.size() != 1) {
            markers.resize(1);
            InitMarker(markers[0]);
        }
        return;
    }
    UpdateCharacterMarkers();
}

void CIndicator::UpdateCharacterMarkers() {
    // std::less orders pointers to unrelated objects consistently, which a plain < does not
    // promise. Targets and view must be sorted by the same order.
    const std::less<const void*> before;
    std::sort(targets.begin(), targets.end(), before);
    // The markers present now, by their character's address, those without
    // one first; appended markers are not part of the view.
    std::vector<std::size_t> view(markers.size());
    // Indices are sorted, not the markers, and they stay good when adding a marker makes the
    // vector move its storage; references would not.
    for (std::size_t i = 0; i < view.size(); ++i) view[i] = i;
    std::stable_sort(view.begin(), view.end(), [&](std::size_t a, std::size_t b) {
        return before(markers[a].Character(), markers[b].Character());
    });
    std::size_t cursor = 0;
    for (CWorldCharacter* target : targets) {
        while (cursor < view.size() && !markers[view[cursor]].Character()) markers[view[cursor++]].fadeRate = -2.0f;
        if (cursor < view.size() && markers[view[cursor]].Character() == target) {
            ++cursor;
            continue;
        }
        markers.emplace_back();
        InitMarker(markers.back());
        markers.back().Attach(target);
    }
    // At -2 a second a full marker is gone in half a second, and Update then removes it.
    for (; cursor < view.size(); ++cursor) markers[view[cursor]].fadeRate = -2.0f;

    if (!healthFlag) return;
    for (CIndicatorMarker& m : markers) {
        CWorldCharacter* c = m.Character();
        const float f = c ? HealthLeft(c->HealthValue(), c->HurtTotal()) : 0.0f;
        // Mixed from the indicator's own colour, not the marker's last one, so repeated updates
        // don't add up. Full health shows that colour and none a dark red (0.75, 0, 0); at half,
        // (0.2, 1, 0.4) becomes (0.475, 0.5, 0.2). The alpha is left alone.
        m.colour.Set(colour.r * f + 0.75f * (1.0f - f), colour.g * f, colour.b * f, colour.a);
    }
}

void CIndicator::Place(const Matrix4& m, float screenW, float screenH) {
    for (CIndicatorMarker& marker : markers) {
        if (positionFlag) {
            marker.worldPoint = position;
        } else if (CWorldCharacter* c = marker.Character()) {
            // The marker stands at the top of the collision shape. One whose character is gone
            // skips this and keeps its last world point while it fades.
            const CWorldObject& object = c->WorldObject();
            const CCollisionShape* shape = object.shape;
            marker.worldPoint = {object.GetX(), object.GetY(), shape ? shape->z + shape->height : -1.0f};
        }
        const Vec3& p = marker.worldPoint;
        const float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        // The size of w without its sign: a point behind the eye would otherwise have x and y
        // flipped, and its marker would show on the wrong side.
        const float cw = std::fabs(m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]);
        float x = cx / cw;
        float y = cy / cw;
        // A point in the eye's plane projects nowhere: the marker stays where
        // it was rather than turning to no angle for good.
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        const bool outside = x < -1.0f || x > 1.0f || y < -1.0f || y > 1.0f;
        if (edgeFlag && outside) {
            marker.targetAngle = HeadingDegrees(-x, y);
            // Dividing both by the larger brings the point onto the screen's border along the line
            // from the centre: (2, 1) becomes (1, 0.5).
            const float larger = std::max(std::fabs(x), std::fabs(y));
            x /= larger;
            y /= larger;
        } else if (!edgeFlag || (std::fabs(x) <= 0.85f && std::fabs(y) <= 0.85f)) {
            marker.targetAngle = 0.0f;
        } else {
            // In the outer band k runs from 1 at 0.85 down to 0 at the border, so the marker turns
            // gradually and has its full heading when it reaches the edge. At x 0.925, y 0, k is
            // 0.5 and it turns half way.
            float k = 1.0f;
            if (std::fabs(x) > 0.85f) k *= (1.0f - std::fabs(x)) / 0.15f;
            if (std::fabs(y) > 0.85f) k *= (1.0f - std::fabs(y)) / 0.15f;
            float alpha = HeadingDegrees(-x, y);
            // Folded before scaling, or a heading of 350 would give 175 at half way instead of -5.
            if (alpha > 180.0f) alpha -= 360.0f;
            marker.targetAngle = (1.0f - k) * alpha;
        }
        // Rows count downwards while projected y points up, hence the flip: (0, 0.5) on an 800 ×
        // 600 screen is pixel (400, 150).
        marker.screenPoint = {(x + 1.0f) * 0.5f * screenW, screenH - (y + 1.0f) * 0.5f * screenH};
    }
}

// ---- the list

CIndicator& CIndicatorList::FindOrAdd(const std::string& name) {
    for (CIndicator& indicator : m_indicators)
        if (indicator.name == name) return indicator;
    return m_indicators.emplace_back(name);
}

namespace {

// These floors keep the division by time from reaching 0 or a negative time; a shorter time is
// refused before anything in the list changes.
constexpr float kMakeTimeFloor = 0.00001f;
constexpr float kKillTimeFloor = 0.0001f;

// The settings both make commands share; the fade stays as it was.
void Remake(CIndicator& ind, float time, float bobHeight, const ColorRGBA& colour, bool edge, float size,
            CTexture* icon) {
    // Since the fade is kept, making an indicator again while it fades out turns it back from
    // where it stands: at 0.4 with a time of 0.5 it is full after 0.3 seconds.
    ind.fadeRate = 1.0f / time;
    ind.bobHeight = bobHeight;
    ind.targets.clear();
    ind.size = size;
    ind.colour = colour;
    ind.edgeFlag = edge;
    ind.icon = icon;
    ind.markers.clear(); // each leaves its owner list
}

} // namespace

bool CIndicatorList::MakePositionIndicator(const std::string& name, float time, float bobHeight,
                                           const Vec3& position, const ColorRGBA& colour, bool edge, float size,
                                           CTexture* icon) {
    if (time < kMakeTimeFloor) return false;
    CIndicator& ind = FindOrAdd(name);
    Remake(ind, time, bobHeight, colour, edge, size, icon);
    ind.positionFlag = true;
    ind.position = position;
    ind.characterName.clear();
    ind.healthFlag = false;
    return true;
}

bool CIndicatorList::MakeCharacterIndicator(const std::string& name, float time, float bobHeight,
                                            const std::string& characterName, bool health,
                                            const ColorRGBA& colour, bool edge, float size, CTexture* icon) {
    if (time < kMakeTimeFloor) return false;
    CIndicator& ind = FindOrAdd(name);
    Remake(ind, time, bobHeight, colour, edge, size, icon);
    // Only the name is stored. Characters are looked up by each Update, so none has to exist yet
    // when the indicator is made.
    ind.positionFlag = false;
    ind.characterName = characterName;
    ind.healthFlag = health;
    return true;
}

// Only turns the fade downwards: the indicator stays in the list, and can be made again under its
// name, until Update finds it at 0. An unknown name gives false.
bool CIndicatorList::Kill(const std::string& name, float time) {
    if (time < kKillTimeFloor) return false;
    for (CIndicator& indicator : m_indicators) {
        if (indicator.name != name) continue;
        indicator.fadeRate = -1.0f / time;
        return true;
    }
    return false;
}

void CIndicatorList::Update(float dt) {
    // The action world's, whichever world this list belongs to.
    std::vector<CWorldCharacter*> candidates;
    if (g_ActionWorld) candidates = g_ActionWorld->Characters();
    for (std::size_t i = 0; i < candidates.size();) {
        if (candidates[i]->BodyParts().renderable->Owner()) {
            ++i;
            continue;
        }
        // The list is a local copy, so trimming it leaves the world's alone. Its order may change
        // freely, as targets are sorted by address later.
        candidates[i] = candidates.back();
        candidates.pop_back();
    }
    for (auto it = m_indicators.begin(); it != m_indicators.end();) {
        CIndicator& ind = *it;
        if (!ind.positionFlag) {
            // Found anew before each use, so no character pointer from an earlier update is
            // followed.
            ind.targets.clear();
            for (CWorldCharacter* c : candidates)
                if (c->CharacterName() == ind.characterName) ind.targets.push_back(c);
        }
        ind.Update(dt);
        // The rate is tested as well, since a newly made indicator may stand at 0 while about to
        // fade in.
        if (ind.fade <= 0.0f && ind.fadeRate <= 0.0f) it = m_indicators.erase(it);
        else ++it;
    }
}

namespace {

// Moves the point the shortest way out of every box grown by reach, in the
// window; twice over, since leaving one box may enter another.
void KeepOut(Vec2& p, float reach, const std::vector<ScreenBox>& boxes, float screenW, float screenH) {
    for (int pass = 0; pass < 2; ++pass)
        for (const ScreenBox& box : boxes) {
            const float left = box.left - reach, right = box.right + reach;
            const float top = box.top - reach, bottom = box.bottom + reach;
            // A point exactly on the grown box's side counts as out, so one just moved there is
            // not moved again by the same box.
            if (!(p.x > left && p.x < right && p.y > top && p.y < bottom)) continue;
            const Vec2 ways[] = {{left, p.y}, {right, p.y}, {p.x, top}, {p.x, bottom}};
            const Vec2* best = nullptr;
            float shortest = 0.0f;
            for (const Vec2& w : ways) {
                // Ways out that leave the window don't count, and with none left the point stays.
                // For a box 100 to 200 across and 50 to 90 down with reach 10, the point (150, 60)
                // is 60 from either side, 20 from the top and 40 from the bottom, so it goes to
                // (150, 40).
                if (w.x < 0.0f || w.x > screenW || w.y < 0.0f || w.y > screenH) continue;
                const float d = std::fabs(w.x - p.x) + std::fabs(w.y - p.y);
                if (!best || d < shortest) {
                    best = &w;
                    shortest = d;
                }
            }
            if (best) p = *best;
        }
}

} // namespace

// The pointers lead into the indicators' own marker vectors, so they hold only until an update, a
// make call or a load changes those.
std::vector<CIndicatorMarker*> CIndicatorList::PlaceAll(const Matrix4& m, float screenW, float screenH) {
    std::vector<CIndicatorMarker*> all;
    for (CIndicator& ind : m_indicators) {
        ind.Place(m, screenW, screenH);
        for (CIndicatorMarker& marker : ind.markers) {
            if (!m_keptClear.empty()) KeepOut(marker.screenPoint, marker.size, m_keptClear, screenW, screenH);
            all.push_back(&marker);
        }
    }
    // Highest on the screen first, so drawing in this order puts lower markers over higher ones.
    std::sort(all.begin(), all.end(), [](const CIndicatorMarker* a, const CIndicatorMarker* b) {
        return a->screenPoint.y < b->screenPoint.y;
    });
    return all;
}
