#include "net/game/world_universe.h"

#include "characters/character.h"
#include "net/game/character_net_proxy.h"

// Fixed for the program: a session of this game knows another by it.
const NetGuid CWorldUniverse::kApplicationId = {0x5d, 0x1e, 0x7a, 0x2c, 0x84, 0x3b, 0x4f, 0x19,
                                                0xa6, 0x0c, 0x71, 0xe2, 0x9b, 0x48, 0xd3, 0x06};

CWorldUniverse::CWorldUniverse(DirectSoundManager* audio)
    : CDPlayUniverse(kApplicationId), m_audio(audio), m_world(audio) {
    RegisterContext(&m_world); // the world took the world context id in its constructor
}

CWorldUniverse::~CWorldUniverse() { Close(); }

void CWorldUniverse::Update(float dt) {
    CDPlayUniverse::Update(dt);
    m_world.Update(dt);
}

CKestWorld* CWorldUniverse::ContextWorld() const {
    return dynamic_cast<CKestWorld*>(GetContext(GetWorldContextId().id));
}

void CWorldUniverse::OnPlayerJoined(int playerId) {
    CKestWorld* world = ContextWorld();
    if (!world) return;
    auto* character = dynamic_cast<CCharacter*>(world->MakeCharacter(playerId));
    if (character && playerId == 0) FollowWithCamera(*world, *character);
}

void CWorldUniverse::OnPlayerLeft(int playerId) {
    if (CKestWorld* world = ContextWorld()) world->DeleteCharacterOfView(playerId);
}

void CWorldUniverse::OnSessionTerminated(const std::vector<std::uint8_t>&) {}
