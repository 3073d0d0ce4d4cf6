/*
 * Ties a network session to the world it owns, so that players become characters and a joined
 * client's world follows its host. HostWorld and JoinWorld set m_sharedOnly, and Update reads it
 * to decide whether to prune the world against the view table before the world's frame. The
 * joining and leaving callbacks reach the world through the registered context. Message boxes
 * raised during a client's update go through m_toldFaults, which picks between showing and
 * counting.
 */
#include "net/game/world_universe.h"

#include "characters/character.h"
#include "net/game/character_net_proxy.h"
#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_net_view.h"
#include "platform/msgbox.h"
#include "world/replication/view_handler.h"
#include "world/world_entity.h"

#include <optional>
#include <set>
#include <vector>

// Fixed for the program: a session of this game knows another by it. Made
// anew whenever the replication messages change (last: the character's
// look and the world's time of day in their Creates and updates).
const NetGuid CWorldUniverse::kApplicationId = {0x5d, 0x1e, 0x7a, 0x2c, 0x84, 0x3b, 0x4f, 0x19,
                                                0xa6, 0x0c, 0x71, 0xe2, 0x9b, 0x48, 0xd3, 0x07};

CWorldUniverse::CWorldUniverse(DirectSoundManager* audio)
    : CDPlayUniverse(kApplicationId), m_audio(audio), m_world(audio) {
    RegisterContext(&m_world); // the world took the world context id in its constructor
}

// Close has to run here: a callback it makes can still reach this class's overrides and members,
// which are gone once the base destructor runs.
CWorldUniverse::~CWorldUniverse() { Close(); }

void CWorldUniverse::Update(float dt) {
    std::optional<MessageGathering> gathering;
    // Decided before the session update, so a session that ends during it still has this frame's
    // boxes gathered.
    if (HasClientObject() && IsActive()) gathering.emplace();
    CDPlayUniverse::Update(dt);
    if (m_sharedOnly) DropUnsharedObjects();
    m_world.Update(dt);
    if (gathering) {
        const std::vector<MessageBoxRecord> boxes = gathering->Take();
        // The gathering ends before TellHostFaults, whose own boxes are meant for the screen.
        gathering.reset();
        TellHostFaults(boxes);
    }
    // Runs on every update, client or not, so counts noted earlier can still be written after the
    // session has ended.
    m_hostFaults.Flush(ViewHandlerNow());
}

void CWorldUniverse::TellHostFaults(const std::vector<MessageBoxRecord>& boxes) {
    for (const MessageBoxRecord& box : boxes) {
        // Only the text makes a kind; caption and flags do not. With 64 kinds told, a 65th text is
        // noted under one fixed line, which bounds the number of texts a session can add to the
        // log.
        if (m_toldFaults.count(box.text)) {
            m_hostFaults.Note(box.text, ViewHandlerNow());
        } else if (m_toldFaults.size() < kMaxToldFaults) {
            m_toldFaults.insert(box.text);
            ShowMessageBox(box.text, box.caption, box.flags);
        } else {
            m_hostFaults.Note("Further faults of the host's data, of kinds not shown.", ViewHandlerNow());
        }
    }
}

CKestWorld* CWorldUniverse::ContextWorld() const {
    return dynamic_cast<CKestWorld*>(GetContext(GetWorldContextId().id));
}

void CWorldUniverse::OnPlayerJoined(int playerId) {
    CKestWorld* world = ContextWorld();
    if (!world) return;
    auto* character = dynamic_cast<CCharacter*>(world->MakeCharacter(playerId));
    if (!character) return;
    // The result is not tested: a character whose file fails still stays, and player 0's still
    // gets the camera.
    DressSessionCharacter(*character, m_figure);
    if (playerId == 0) FollowWithCamera(*world, *character);
}

void CWorldUniverse::OnPlayerLeft(int playerId) {
    if (CKestWorld* world = ContextWorld()) world->DeleteCharacterOfView(playerId);
}

void CWorldUniverse::OnSessionTerminated(const std::vector<std::uint8_t>&) { m_toldFaults.clear(); }

bool CWorldUniverse::HostWorld(const std::string& address, int port, const std::string& sessionName) {
    // Cleared before Host, so even a failed attempt ends the pruning left over from an earlier
    // join.
    m_sharedOnly = false;
    if (!Host(address, port, sessionName)) return false;
    // No player has joined yet, so no handler hears of this reordering.
    UnregisterAllViewables();
    RegisterViewable(&m_world);
    for (CWorldObstacle* obstacle : m_world.Obstacles()) RegisterViewable(obstacle->BodyParts().viewable);
    for (CWorldCharacter* character : m_world.Characters()) RegisterViewable(character->BodyParts().viewable);
    for (CWorldEntity* entity : m_world.Entities()) RegisterViewable(entity->BodyParts().viewable);
    return true;
}

bool CWorldUniverse::JoinWorld(const std::string& address, int port) {
    UnregisterAllViewables();
    m_toldFaults.clear();
    m_sharedOnly = Join(address, port);
    return m_sharedOnly;
}

void CWorldUniverse::DropUnsharedObjects() {
    // Before the session is open the host has shared nothing, and pruning then would empty the
    // world.
    if (!IsActive() || !HasClientObject()) return;
    // Holds addresses as untyped pointers, so the lookups below must cast to the same class as the
    // inserts: a base part of an object may lie at another address.
    std::set<const void*> shared;
    if (CViewHandler* handler = GetHandler(0)) {
        for (int i = 0; i < handler->ViewTableSize(); ++i) {
            if (auto* view = dynamic_cast<CCharacterNetProxy*>(handler->View(i)))
                shared.insert(view->Character());
            else if (auto* obstacleView = dynamic_cast<CObstacleNetView*>(handler->View(i)))
                shared.insert(obstacleView->Obstacle());
        }
    }
    // Both loops walk copies, because DeleteObject may change the world's own lists.
    for (CWorldCharacter* c : std::vector<CWorldCharacter*>(m_world.Characters()))
        if (!shared.count(dynamic_cast<CCharacter*>(c))) m_world.DeleteObject(c);
    for (CWorldObstacle* o : std::vector<CWorldObstacle*>(m_world.Obstacles()))
        if (!shared.count(dynamic_cast<CObstacle*>(o))) m_world.DeleteObject(o);
}

void CWorldUniverse::DressReplica(CCharacter& character, const std::string& npcFile) {
    // The limit is tested before any load, so once reached it also refuses a file that loaded
    // earlier.
    if (npcFile.empty() || m_missingLooks.count(npcFile) || m_missingLooks.size() >= kMaxMissingLooks) return;
    if (!DressSessionCharacter(character, npcFile)) m_missingLooks.insert(npcFile);
}

bool CWorldUniverse::DressSessionCharacter(CCharacter& character, const std::string& npcFile) const {
    if (npcFile.empty()) return true;
    // A file that fails has shown its box; the character stays as far as it came.
    const bool loaded = character.LoadNpcFile(npcFile);
    character.ClearControllers();
    character.Vitals().onDeathScript.clear();
    character.Vitals().onDamageScript.clear();
    // On a host the local id is 0. On client 1, a character named "player" with creation value 1
    // keeps its name, and the host's becomes "player 0".
    const int local = HasClientObject() ? LocalPlayerId() : 0;
    if (character.CreationValue() != local)
        character.SetName(character.Name() + " " + std::to_string(character.CreationValue()));
    return loaded;
}
