/*
 * Turns a world's level name and clock into one block of bytes and back. Sending runs from
 * MakeUpdate into Payload, which notes the send time that the next MakeUpdate tests; receiving
 * runs from ApplyCreate, which looks up the world, into ApplyUpdate. Both directions keep their
 * last name in levelName, and the registry's server flag decides which of them acts.
 */
#include "world/world_net_view.h"

#include "world/kest_world.h"
#include "world/replication/view_handler.h"
#include "world/replication/view_registry.h"
#include "world/world_clock.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

class CWorldViewMaker : public CViewMaker {
public:
    std::unique_ptr<CViewBase> Create() override { return std::make_unique<CWorldNetView>(); }
};

// The world's context id is taken before the program entry, as the world is
// the one context class.
const struct WorldContextIdMaker {
    WorldContextIdMaker() { GetWorldContextId(); }
} s_worldContextId;

} // namespace

CViewMaker& GetWorldViewMaker() {
    static CWorldViewMaker maker;
    return maker;
}

CWorldNetView::CWorldNetView() : CViewBase(GetWorldViewMaker().Index()) {}

std::unique_ptr<NetMessage> CWorldNetView::MakeUpdate() {
    if (!Handler() || !world) return nullptr;
    // A receiving end follows its host's world and tells it nothing.
    if (const CViewRegistry* registry = Registry(); registry && !registry->IsServer()) return nullptr;
    if (world->LevelName() != levelName) {
        // Stored before the call because Payload writes levelName, not the world's own name.
        levelName = world->LevelName();
        return Payload(false);
    }
    // The first clock goes out at once. After a send at 10.0, a call at 10.4 gives nothing and one
    // at 11.0 sends; fabs lets a time that jumped back, say to 3.0, send too.
    if (m_clockSent && std::fabs(ViewHandlerNow() - m_clockSentAt) < kClockInterval) return nullptr;
    return Payload(true);
}

std::unique_ptr<NetMessage> CWorldNetView::Payload(bool replaceable) {
    const CWorldClock& clock = world->Clock();
    const float fields[2] = {clock.time, clock.paused ? 0.0f : clock.rate};
    const int nameSize = static_cast<int>(levelName.size()) + 1;
    // The name "cave" takes 5 bytes with its NUL, so the payload is 13.
    auto payload = std::make_unique<NetMessage>(nameSize + kClockBytes);
    std::memcpy(payload->data, levelName.c_str(), static_cast<std::size_t>(nameSize));
    std::uint8_t* at = payload->data + nameSize;
    for (const float value : fields) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        // Shifting fixes the byte order whatever the machine: 1.0f, bits 0x3F800000, goes out as
        // 00 00 80 3F.
        for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    payload->replaceable = replaceable;
    m_clockSent = true;
    m_clockSentAt = ViewHandlerNow();
    return payload;
}

// Passes the same tests as an update, so it may answer null, and a payload it makes counts as the
// last one sent.
std::unique_ptr<NetMessage> CWorldNetView::MakeCreate() { return MakeUpdate(); }

std::unique_ptr<NetMessage> CWorldNetView::MakeDelete() { return nullptr; }

void CWorldNetView::ApplyUpdate(const NetMessage& payload) {
    if (!world || !payload.data || payload.size <= 0) return;
    // The authoritative end decides its level; a peer does not.
    if (CViewRegistry* registry = Registry(); registry && registry->IsServer()) return;
    // Received bytes: a name is taken only with its terminating NUL.
    const void* end = std::memchr(payload.data, 0, static_cast<std::size_t>(payload.size));
    if (!end) return;
    const std::string name(reinterpret_cast<const char*>(payload.data),
                           static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - payload.data));
    // Without m_levelTaken, a first payload with an empty name would match the initial levelName
    // and read nothing.
    if (!m_levelTaken || name != levelName) {
        levelName = name;
        m_levelTaken = true;
        // The reader takes the name through the path resolver; a level found
        // nowhere leaves the world as it is.
        world->ReadLevel(levelName, "");
    }
    const std::uint8_t* at = static_cast<const std::uint8_t*>(end) + 1;
    // A payload that ends after the name can still change the level, but leaves the clock alone.
    if (payload.data + payload.size - at < kClockBytes) return;
    float fields[2];
    for (float& value : fields) {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(*at++) << (8 * i);
        std::memcpy(&value, &bits, sizeof value);
        // Both values are checked before either is stored, so a bad rate also discards a good
        // time.
        if (!std::isfinite(value) || std::fabs(value) > kMaxClockValue) return;
    }
    CWorldClock& clock = world->Clock();
    clock.time = fields[0];
    clock.rate = fields[1];
    // The sender's pause arrives as rate 0, so the flag is cleared and the rate alone governs.
    clock.paused = false;
}

void CWorldNetView::ApplyCreate(const NetMessage& payload) {
    CViewRegistry* registry = Registry();
    if (registry) world = dynamic_cast<CKestWorld*>(registry->GetContext(GetWorldContextId().id));
    ApplyUpdate(payload);
}

void CWorldNetView::ApplyDelete(const NetMessage&) {}

bool CWorldNetView::WantsUpdates() const { return CViewBase::WantsUpdates(); }
