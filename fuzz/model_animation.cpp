// Model animation and shadow geometry from hostile models: the first 24
// bytes steer, the rest is a .dam file read as the model library reads it.
// An instance attached to a model that reads plays its animations at any
// weight, fade, speed (backwards too) and time the steering bytes give, for
// a few steps: its vertices stay within the reach of the model's frames.
// Then its silhouette and shadow volume from a light and an eye the bytes
// place: every edge joins two of its vertices and every point of the
// volume is finite.
#include "fuzz/support/fuzz_support.h"

#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "scene/silhouette.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr std::size_t kSteering = 24;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    if (size < kSteering) return 0;
    const std::uint8_t* steer = data;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + kSteering), size - kSteering));
    CModelDesc desc;
    if (!desc.Read(in) || desc.frames.empty()) return 0;
    CModelInstance instance;
    FUZZ_CHECK(desc.Attach(&instance));

    // Every blend of the frames lies within the largest coordinate they hold.
    float reach = 0.0f;
    bool finite = true;
    for (const CModelFrame& frame : desc.frames)
        for (const Vec3& p : frame.vertexList.positions) {
            finite = finite && Finite(p);
            reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        }
    const float slack = reach * 1e-3f + 1e-3f;

    const auto count = static_cast<std::int32_t>(desc.animations.size());
    for (int step = 0; step < 4; ++step) {
        const std::uint8_t* s = steer + step * 5;
        if (count > 0) {
            const std::int32_t index = s[0] % count;
            instance.SetAnimationWeight(index, static_cast<float>(s[1]) / 32.0f, static_cast<float>(s[2] & 15) / 8.0f);
            instance.SetAnimationSpeed(index, static_cast<float>(static_cast<std::int8_t>(s[3])) / 8.0f);
            if (s[2] & 0x80) instance.SetAnimationTime(index, static_cast<float>(s[4]) / 255.0f, true);
        }
        instance.animateFrames = 2;
        instance.Update(static_cast<float>(s[4]) / 128.0f);
        if (!finite) continue;
        for (const Vec3& p : instance.vertices.positions) {
            FUZZ_CHECK(Finite(p));
            FUZZ_CHECK(std::fabs(p.x) <= reach + slack && std::fabs(p.y) <= reach + slack &&
                       std::fabs(p.z) <= reach + slack);
        }
    }

    const auto place = [&](int at) {
        return Vec3{static_cast<float>(static_cast<std::int8_t>(steer[at])),
                    static_cast<float>(static_cast<std::int8_t>(steer[at + 1])), 50.0f};
    };
    const std::size_t vertices = instance.vertices.positions.size();
    std::vector<float> facing, weights;
    std::vector<std::uint32_t> edges;
    desc.FindSilhouette(&instance, place(20), facing, edges, weights, kOutlineThreshold);
    FUZZ_CHECK(facing.size() == static_cast<std::size_t>(desc.TriangleCount()) && edges.size() % 2 == 0);
    for (std::uint32_t v : edges) FUZZ_CHECK(v < vertices);

    ShadowVolumeRecord record;
    record.lightPosition = place(22);
    record.noCapsNeeded = (steer[23] & 1) != 0;
    desc.BuildShadowVolume(&instance, record);
    FUZZ_CHECK(record.sides.size() % 4 == 0);
    if (finite) {
        for (const Vec4& p : record.sides) FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        for (const Vec4& p : record.caps) FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    return 0;
}
