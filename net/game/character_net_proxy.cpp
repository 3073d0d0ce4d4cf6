#include "net/game/character_net_proxy.h"

#include "characters/character.h"
#include "net/dplay_universe.h"
#include "net/game/world_universe.h"
#include "physics/rigid_body.h"
#include "world/kest_world.h"
#include "world/replication/view_registry.h"

#include <cmath>

namespace {

class CCharacterViewMaker : public CViewMaker {
public:
    std::unique_ptr<CViewBase> Create() override { return std::make_unique<CCharacterNetProxy>(); }
};

// Every character's view comes from here: characters/ sits below this folder.
const struct CharacterViewInstaller {
    CharacterViewInstaller() {
        SetCharacterViewFactory(
            [](CCharacter& character) -> std::unique_ptr<CViewBase> {
                return std::make_unique<CCharacterNetProxy>(&character, character.CreationValue());
            });
    }
} s_characterViews;

void Put16(std::uint8_t* at, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    at[0] = static_cast<std::uint8_t>(bits & 0xFF);
    at[1] = static_cast<std::uint8_t>(bits >> 8);
}

float Get16(const std::uint8_t* at) {
    const auto bits = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
    return static_cast<float>(static_cast<std::int16_t>(bits)) * 0.01f;
}

} // namespace

CViewMaker& GetCharacterViewMaker() {
    static CCharacterViewMaker maker;
    return maker;
}

void FollowWithCamera(CKestWorld& world, CCharacter& character) {
    // Bound to this very character: another of the same name (every joining
    // player's is the default figure) must not take the camera.
    world.FollowWithCamera(character, character.Name());
}

CCharacterNetProxy::CCharacterNetProxy() : CViewBase(GetCharacterViewMaker().Index()) {}

CCharacterNetProxy::CCharacterNetProxy(CCharacter* character, int ownerId)
    : CViewBase(GetCharacterViewMaker().Index()), m_character(character), m_listed(character), m_ownerId(ownerId) {}

std::int16_t CCharacterNetProxy::Hundredths(float value) {
    return ViewMessage::Hundredths(value);
}

std::uint8_t CCharacterNetProxy::LightByte(float level, float maximum) {
    if (!(maximum > 0.0f)) return 0;
    const double scaled = 255.0 * static_cast<double>(level) / static_cast<double>(maximum);
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 255.0) return 255;
    return static_cast<std::uint8_t>(scaled);
}

bool CCharacterNetProxy::IsPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(kMaxLookLength) || name.front() == '.') return false;
    if (name.find("..") != std::string::npos) return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.' || c == ' ';
        if (!plain) return false;
    }
    return true;
}

bool CCharacterNetProxy::Authoritative() const {
    const CViewRegistry* registry = Registry();
    return registry && registry->IsServer();
}

int CCharacterNetProxy::LocalPlayerId() const {
    const auto* session = dynamic_cast<const CDPlayUniverse*>(Registry());
    if (!session || !session->IsActive() || !session->HasClientObject()) return 0;
    return session->LocalPlayerId();
}

CKestWorld* CCharacterNetProxy::ReceivingWorld() const {
    CViewRegistry* registry = Registry();
    return registry ? dynamic_cast<CKestWorld*>(registry->GetContext(GetWorldContextId().id)) : nullptr;
}

bool CCharacterNetProxy::StillBound() {
    if (!m_character) return false;
    if (Authoritative()) return true; // the character unregisters, and so ends its views, as it goes
    // A receiving world may delete its characters (a level read clears
    // them): the view lets go of one its world no longer lists.
    CKestWorld* world = ReceivingWorld();
    if (world) {
        for (const CWorldCharacter* listed : world->Characters())
            if (listed == m_listed) return true;
    }
    m_character = nullptr;
    m_listed = nullptr;
    return false;
}

std::unique_ptr<NetMessage> CCharacterNetProxy::MakeUpdate() {
    if (!StillBound()) return nullptr;
    if (!Authoritative()) {
        // The owner's heartbeat; the authoritative end ignores it.
        if (LocalPlayerId() != m_ownerId) return nullptr;
        auto heartbeat = std::make_unique<NetMessage>(1 + kPositionBytes);
        heartbeat->replaceable = true;
        return heartbeat;
    }
    const float x = m_character->GetX();
    const float y = m_character->GetY();
    // Measured as a difference: beyond 128 units a float has no room for
    // lastX ± kMoveThreshold, and a standing character would seem to move.
    const bool moved = std::fabs(x - m_lastX) >= kMoveThreshold || std::fabs(y - m_lastY) >= kMoveThreshold;
    const float light = m_character->Emitter().level;
    const bool lightChanged = light != m_lastLight;
    // A look given after the Create left (a character is made, and so
    // shared, before its file is read) goes out once, in an update that
    // must arrive.
    std::string look = SendableLook();
    const bool lookChanged = look != m_look;
    if (moved || lightChanged || lookChanged)
        m_repeatsLeft = kRepeatUpdates;
    else if (m_repeatsLeft > 0)
        --m_repeatsLeft;
    else
        return nullptr;

    // The whole state: a newer update replaces it, so a lost one costs
    // nothing once the next arrives.
    const int lookBytes = lookChanged ? 1 + static_cast<int>(look.size()) : 0;
    auto payload = std::make_unique<NetMessage>(1 + kPositionBytes + 1 + lookBytes);
    payload->replaceable = !lookChanged;
    std::uint8_t* at = payload->data;
    *at++ = kPositionFlag | kLightFlag | (lookChanged ? kLookFlag : 0);
    m_lastX = x;
    m_lastY = y;
    float vx = 0.0f, vy = 0.0f;
    if (const CRigidBody* body = m_character->Body()) {
        vx = body->velocity.x;
        vy = body->velocity.y;
    }
    for (const float value : {x, y, vx, vy}) {
        Put16(at, Hundredths(value));
        at += 2;
    }
    m_lastLight = light;
    *at++ = LightByte(light, m_character->Emitter().maximum);
    if (lookChanged) {
        *at++ = static_cast<std::uint8_t>(look.size());
        for (const char c : look) *at++ = static_cast<std::uint8_t>(c);
        m_look = std::move(look);
    }
    return payload;
}

std::string CCharacterNetProxy::SendableLook() const {
    if (!m_character) return {};
    const std::string& look = m_character->Profile().npcName;
    return look.size() <= static_cast<std::size_t>(kMaxLookLength) ? look : std::string();
}

std::unique_ptr<NetMessage> CCharacterNetProxy::MakeCreate() {
    // The look goes in the Create; the update after it carries only state.
    const std::string look = SendableLook();
    m_look = look;
    const std::unique_ptr<NetMessage> update = MakeUpdate();
    const int updateSize = update ? update->size : 0;
    const int lookSize = static_cast<int>(look.size());
    auto payload = std::make_unique<NetMessage>(kOwnerBytes + 1 + lookSize + updateSize);
    const auto owner = static_cast<std::uint32_t>(m_ownerId);
    std::uint8_t* at = payload->data;
    for (int i = 0; i < kOwnerBytes; ++i) *at++ = static_cast<std::uint8_t>(owner >> (8 * i));
    *at++ = static_cast<std::uint8_t>(lookSize);
    for (const char c : look) *at++ = static_cast<std::uint8_t>(c);
    for (int i = 0; i < updateSize; ++i) *at++ = update->data[i];
    return payload;
}

void CCharacterNetProxy::ApplyCreate(const NetMessage& payload) {
    if (!payload.data || payload.size < kOwnerBytes || m_character) return;
    const std::uint8_t* p = payload.data;
    m_ownerId = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                          (static_cast<std::uint32_t>(p[2]) << 16) |
                                          (static_cast<std::uint32_t>(p[3]) << 24));
    // The look: a length byte and that many bytes, when more than the owner
    // came. One that runs past the end leaves the character bare and the
    // rest unread.
    int at = kOwnerBytes;
    bool whole = true;
    if (at < payload.size) {
        const int length = payload.data[at++];
        if (length > payload.size - at) {
            whole = false;
        } else {
            const std::string look(reinterpret_cast<const char*>(payload.data + at), static_cast<std::size_t>(length));
            if (IsPlainFileName(look)) m_look = look;
            at += length;
        }
    }
    CKestWorld* world = ReceivingWorld();
    if (!world) return;
    CWorldCharacter* made = world->MakeCharacter(m_ownerId);
    m_character = dynamic_cast<CCharacter*>(made);
    if (!m_character) {
        if (made) world->DeleteObject(made);
        return;
    }
    m_listed = made;
    if (auto* session = dynamic_cast<CWorldUniverse*>(Registry())) session->DressReplica(*m_character, m_look);
    if (m_ownerId == LocalPlayerId()) FollowWithCamera(*world, *m_character);
    if (!whole) return;
    const NetMessage update = NetMessage::Borrow(payload.data + at, payload.size - at);
    ApplyUpdate(update);
    // A player who joins late meets characters that have left their spawn
    // point: the replica starts where the Create says, on the ground there,
    // instead of being dragged across the level by the correction.
    if (update.size >= 1 + kPositionBytes && (update.data[0] & kPositionFlag)) {
        m_character->SetPosition(m_lastX, m_lastY);
        m_character->SetZ(world->GroundHeight(m_lastX, m_lastY));
    }
}

void CCharacterNetProxy::ApplyUpdate(const NetMessage& payload) {
    if (Authoritative() || !StillBound() || !payload.data || payload.size < 1) return;
    const std::uint8_t flags = payload.data[0];
    const bool position = (flags & kPositionFlag) != 0;
    const bool light = (flags & kLightFlag) != 0;
    const bool look = (flags & kLookFlag) != 0;
    const int needed = 1 + (position ? kPositionBytes : 0) + (light ? 1 : 0) + (look ? 1 : 0);
    if (payload.size < needed) return;
    // The look's bytes must fit too.
    const int lookAt = needed - 1;
    if (look && payload.size - needed < payload.data[lookAt]) return;

    const std::uint8_t* at = payload.data + 1;
    if (position) {
        const Vec2 place{Get16(at), Get16(at + 2)};
        const Vec2 velocity{Get16(at + 4), Get16(at + 6)};
        // The host repeats a state for a while after it last changed, in
        // case the first was lost; a repeat of the target the copy already
        // follows starts no new correction, so a copy whose target stands
        // settles as it would without the repeats.
        const CReplicaTarget& target = m_character->Replica();
        const bool repeat = m_hasTarget && place.x == m_lastX && place.y == m_lastY &&
                            velocity.x == target.Velocity().x && velocity.y == target.Velocity().y;
        m_lastX = place.x;
        m_lastY = place.y;
        m_hasTarget = true;
        if (!repeat) m_character->Replica().Receive(place, velocity, kCorrectionTime);
        at += kPositionBytes;
    }
    if (light) {
        const float l = static_cast<float>(*at) / 255.0f;
        m_lastLight = l;
        // The setter moves the current light by the same change.
        m_character->Emitter().SetLevel(l * m_character->Emitter().maximum);
        at += 1;
    }
    if (look) {
        const std::string name(reinterpret_cast<const char*>(at + 1), at[0]);
        if (IsPlainFileName(name) && name != m_look) {
            m_look = name;
            if (auto* session = dynamic_cast<CWorldUniverse*>(Registry())) session->DressReplica(*m_character, m_look);
            // Dressing names the character: the camera follows the local
            // player's by its new name.
            CKestWorld* world = ReceivingWorld();
            if (world && m_ownerId == LocalPlayerId()) FollowWithCamera(*world, *m_character);
        }
    }
}

void CCharacterNetProxy::ApplyDelete(const NetMessage&) {
    if (!StillBound()) return;
    if (CKestWorld* world = ReceivingWorld()) world->DeleteObject(m_listed);
    m_character = nullptr;
    m_listed = nullptr;
}
