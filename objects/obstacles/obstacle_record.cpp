// The obstacle's record in level and save files (laid out in obstacle.h).
#include "objects/obstacles/obstacle.h"

#include "objects/obstacles/obstacle_desc.h"
#include "platform/binstream.h"

#include <cmath>
#include <istream>
#include <ostream>

namespace {

bool ReadFinite(std::istream& in, float& v) { return bin::ReadF32(in, v) && std::isfinite(v); }

} // namespace

bool CObstacle::Save(std::ostream& out) const {
    const std::string descName = DescName();
    float divisor = m_desc ? m_desc->life : -1.0f;
    const float fraction = divisor != 0.0f ? life / divisor : 0.0f;
    if (!(bin::WriteString(out, descName) && bin::WriteF32(out, GetX()) && bin::WriteF32(out, GetY())))
        return false;
    if (!CWorldObject::Save(out)) return false;
    bool ok = bin::WriteString(out, typeName) && bin::WriteF32(out, fraction) &&
              bin::WriteU8(out, lifetimeActive ? 1 : 0);
    if (ok && lifetimeActive) ok = bin::WriteF32(out, lifetimeLeft);
    ok = ok && bin::WriteF32(out, hideLifeInitial) && bin::WriteF32(out, hideLife) && bin::WriteF32(out, hideTime) &&
         bin::WriteF32(out, hiddenTime) && bin::WriteF32(out, hideArea) && bin::WriteU32(out, savedIgnoreMask);
    if (ok && emitter) {
        const float light = emitter->maximum > 0.0f ? emitter->level / emitter->maximum : 0.0f;
        ok = bin::WriteF32(out, light);
    }
    if (!ok) return false;
    if (!m_links.Save(out)) return false;
    return bin::WriteU8(out, 0);
}

bool CObstacle::Load(std::istream& in) {
    std::string descName;
    if (!bin::ReadString(in, descName, kObstacleNameMaxBytes)) return false;
    const CObstacleDesc* desc = ObstacleDescRegistry::Find(descName);
    if (!desc || !desc->IsValid()) return false;
    float x = 0.0f, y = 0.0f;
    if (!(ReadFinite(in, x) && ReadFinite(in, y))) return false;
    SetUp(*desc, x, y);
    if (!CWorldObject::Load(in)) return false;
    // Both places are written from the one shape centre. A world object
    // record elsewhere would move a shape made far away, whose corners have
    // rounded together there, and save a size its own place never has.
    if (GetX() != x || GetY() != y) return false;

    float fraction = 0.0f;
    std::uint8_t timed = 0;
    if (!(bin::ReadString(in, typeName, kObstacleNameMaxBytes) && ReadFinite(in, fraction) &&
          bin::ReadU8(in, timed) && timed <= 1))
        return false;
    // A life past the largest float would be saved as an infinite fraction,
    // which no record holds.
    if (!std::isfinite(fraction * desc->life)) return false;
    life = fraction * desc->life;
    lifetimeActive = timed != 0;
    if (lifetimeActive && !ReadFinite(in, lifetimeLeft)) return false;
    float storedHiddenTime = 0.0f;
    if (!(ReadFinite(in, hideLifeInitial) && ReadFinite(in, hideLife) && ReadFinite(in, hideTime) &&
          ReadFinite(in, storedHiddenTime) && ReadFinite(in, hideArea) && bin::ReadU32(in, savedIgnoreMask)))
        return false;
    hiddenTime = storedHiddenTime;
    if (emitter) {
        float light = 0.0f;
        if (!ReadFinite(in, light)) return false;
        // Likewise a light level past the largest float.
        const float level = light * emitter->maximum;
        if (!std::isfinite(level) || !std::isfinite(level / emitter->maximum)) return false;
        emitter->SetLevel(level);
    }
    if (!m_links.Load(in)) return false;
    std::uint8_t end = 1;
    if (!bin::ReadU8(in, end) || end != 0) return false;
    ResumeHiding(storedHiddenTime, ignoreMask);
    return true;
}

void CObstacle::ResumeHiding(float storedHiddenTime, std::uint32_t loadedIgnoreMask) {
    // Saved while shrinking, hidden or growing: the stored shape is smaller
    // than when hiding began. Hiding anew from it would take that small
    // shape (and the every-bit ignore mask) as the one to grow back to.
    if (!(hideLifeInitial > 0.0f) || hideLife > 0.0f || !(ShapeArea() < hideArea)) return;
    if (loadedIgnoreMask == 0xFFFFFFFFu) {
        hideState = kHideHidden;
        hiddenTime = storedHiddenTime;
        AddCategoryFlags(kCategorySensing);
    } else {
        hideState = kHideGrowing;
    }
}
