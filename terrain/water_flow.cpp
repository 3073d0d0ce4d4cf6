// The terrain's water: a shallow-water height field in which each cell's
// column of water has a depth and a vertical speed, neighbouring surfaces
// pushing on each other, stepped on a fixed 0.025 s timer (the terrain's
// frame, in terrain.cpp, runs the timer).
//
// A step visits the whole grid five times in index order: (1) wet flags and,
// for active cells, the push of the four neighbours' surfaces on the speed,
// damped; (2) depths integrated; (3) cells drawn below 0 refilled from water
// up to 10 cells away, picked with the game's random source; (4) the ceiling
// of 9700 raw on active cells and their surfaces refreshed; (5) a cell is
// active when it or a neighbour is wet, and one that is not loses its water.
// Passes (4) and (5) touch only the cell itself and read flags the earlier
// passes wrote, so they run as one loop; the cells to refill are noted while
// integrating, in index order, since only integration makes depths negative.
#include "terrain/terrain.h"

#include "platform/random.h"

#include <cstdint>
#include <vector>

namespace {

// The coupling of neighbouring surfaces: gravity 39.81 × 500 × 0.5 / 500².
constexpr float kCoupling = 39.81f * kRawPerWorld * 0.5f / (kRawPerWorld * kRawPerWorld);
// The damping of the speed per step: 1 − 1.5 × dt.
constexpr float kDamping = 1.0f - 1.5f * CTerrain::kFlowStep;
// The highest water surface of an active cell, raw.
constexpr float kCeiling = 9700.0f;
constexpr int kRefillTries = 20;

// ±(1 to 10): the size from one random number, the sign from the next
// (odd is positive).
int RefillOffset() {
    const int size = KestRand() % 10 + 1;
    return (KestRand() % 2 != 0) ? size : -size;
}

} // namespace

void CTerrain::FlowWater() {
    const int w = m_width;
    const int h = m_height;
    if (w <= 0 || h <= 0) return;
    float* const depth = m_waterDepth.data();
    float* const speed = m_waterSpeed.data();
    const float* const ground = m_ground.data();
    std::int32_t* const wet = m_wet.data();
    std::int32_t* const active = m_active.data();

    // 1. Acceleration, from the depths before this step.
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const int c = col + row * w;
            const float hc = depth[c];
            wet[c] = hc > kWetDepth ? 1 : 0;
            if (!active[c]) continue;
            const float s = ground[c] + hc;
            // A neighbour beyond the edge takes the cell's own values.
            const int l = col > 0 ? c - 1 : c;
            const int r = col < w - 1 ? c + 1 : c;
            const int u = row > 0 ? c - w : c;
            const int d = row < h - 1 ? c + w : c;
            const float hl = depth[l], hr = depth[r], hu = depth[u], hd = depth[d];
            const float sl = ground[l] + hl, sr = ground[r] + hr;
            const float su = ground[u] + hu, sd = ground[d] + hd;
            const float force =
                kCoupling * ((hc + hr) * (sr - s) - (hl + hc) * (s - sl) + (hc + hd) * (sd - s) - (hu + hc) * (s - su));
            if (force != 0.0f) speed[c] += kFlowStep * force;
            speed[c] *= kDamping;
        }
    }

    // 2. Integration, noting the cells drawn below 0.
    std::vector<int>& overdrawn = m_overdrawn;
    overdrawn.clear();
    const int cells = m_cellCount;
    for (int c = 0; c < cells; ++c) {
        depth[c] += kFlowStep * speed[c];
        if (depth[c] < 0.0f) overdrawn.push_back(c);
    }

    // 3. Refill: an overdrawn cell takes what it lacks from water nearby
    // (a donor keeps at least three quarters of its depth), with the speed
    // it had; what 20 tries do not find is dropped. Donors never go below
    // 0, so the noted cells are all the refill has to visit.
    for (const int c : overdrawn) {
        float deficit = -depth[c];
        float v = speed[c];
        depth[c] = 0.0f;
        speed[c] = 0.0f;
        const int col = c % w;
        const int row = c / w;
        for (int tries = 0; tries < kRefillTries && deficit > 0.0f; ++tries) {
            const int dx = RefillOffset();
            const int dy = RefillOffset();
            const int tc = col + dx, tr = row + dy;
            if (tc < 0 || tr < 0 || tc >= w || tr >= h) continue;
            const int t = tc + tr * w;
            const float donor = depth[t];
            if (!(donor > 0.0f) || !(0.75f * donor >= -speed[t])) continue;
            if (donor > 4.0f * deficit) {
                depth[t] -= deficit;
                speed[t] += v;
                break;
            }
            const float take = 0.25f * donor;
            const float share = v * take / deficit;
            deficit -= take;
            v -= share;
            depth[t] -= take;
            speed[t] += share;
        }
    }

    // 4. and 5. The ceiling on cells active during this step, their
    // surfaces; then the new activity.
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const int c = col + row * w;
            if (active[c]) {
                if (ground[c] + depth[c] > kCeiling) {
                    depth[c] = kCeiling - ground[c];
                    speed[c] = 0.0f;
                }
                m_surface[static_cast<std::size_t>(c)] = ground[c] + depth[c];
            }
            const bool now = wet[c] || (col > 0 && wet[c - 1]) || (col < w - 1 && wet[c + 1]) ||
                             (row > 0 && wet[c - w]) || (row < h - 1 && wet[c + w]);
            active[c] = now ? 1 : 0;
            if (!now) {
                // Its surface stays as it was until it is active again.
                depth[c] = 0.0f;
                speed[c] = 0.0f;
            }
        }
    }
}
