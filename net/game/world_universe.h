// The session object of a running game, of the level editor and, until the
// front end exists, of the intro's scene: a session
// (net/dplay_universe.h) that owns the world being played or edited and
// registers it as the view context through which arriving views find their
// world. The world is built with the application's audio manager, so its
// camera moves the listener. It turns the session's players into
// characters: a player who joins gets a character in the world (the local
// player, id 0, also gets the world's camera), a player who leaves loses the
// first character it owns. Outside the level editor's network test play the
// game opens no session, so its registry stays the server of no connection:
// characters and obstacles register, and Update amounts to the connection
// monitor and the world's frame; a probe or test that hosts or joins shares
// the world with another process.
//
// Test play of the level editor hosts (HostWorld) or joins (JoinWorld) a
// session on this machine. The host shares its world itself first, so a
// joining end reads the level before the level's objects come over; the
// joining end gives up its own copies of the level's objects before each
// world frame and keeps only those the host shares. A joining player's
// character is dressed on the host as the session's figure
// (SetSessionFigure); a client dresses each character the host shares as the
// character file the host made it from (DressReplica), so the elder is the
// elder on both ends. Without a figure or a file they stay bare, as the
// probes want them. A client that cannot load a file the host names leaves
// later characters of that file bare; once kMaxMissingLooks files have failed
// it tries no new one.
//
// On a client the world is what the host shares, so what goes wrong in a
// frame comes from the host's data: files it names that this game lacks,
// characters it shares bare. A box at each would let the host stop this
// end's frame at will, so the boxes of the client's update (session and
// world) are gathered and each kind (its text) is shown once a session;
// the rest are counted in a log (HostFaults), a line a second a kind at
// most, as a host logs what its peers send wrong.
//
// Ownership: the world is a member, living exactly as long as the session
// object; destruction closes the session, then the world goes (its objects
// and its context leave the registry while it still exists), then the
// bases. The audio manager is the application's. Window thread only.
#pragma once

#include "net/dplay_universe.h"
#include "world/kest_world.h"
#include "world/replication/peer_faults.h"

#include <set>
#include <string>

class CCharacter;
class DirectSoundManager;
struct MessageBoxRecord;

class CWorldUniverse : public CDPlayUniverse {
public:
    // The application identifier every session object of the game shares.
    // It names the replication messages' form too: a build whose messages
    // differ has another, so copies of different builds neither list nor
    // join each other (the host refuses the connection).
    static const NetGuid kApplicationId;

    explicit CWorldUniverse(DirectSoundManager* audio);
    ~CWorldUniverse() override;
    CWorldUniverse(const CWorldUniverse&) = delete;
    CWorldUniverse& operator=(const CWorldUniverse&) = delete;

    // The session's own update, then (a world joined through JoinWorld)
    // DropUnsharedObjects, then the world's frame update.
    void Update(float dt);

    CKestWorld& GetWorld() { return m_world; }
    DirectSoundManager* Audio() const { return m_audio; }

    // Hosts on address and port (Host), then registers the world itself and
    // then its obstacles and characters, in that order, so a joining end
    // gets the level's name before the level's objects.
    bool HostWorld(const std::string& address, int port, const std::string& sessionName);
    // Unregisters the world's objects (a client shares none, and they could
    // not leave the registry once it is a client), then joins; while that
    // session is open, each Update keeps the world to what the host shares.
    bool JoinWorld(const std::string& address, int port);
    // On an open client: deletes the characters and obstacles of the world
    // that no view of the host holds (the level's own copies, and what the
    // host has not shared), so the world holds what the host shares.
    void DropUnsharedObjects();

    // The character file (.npc) a joining player's character is dressed as
    // on the host. Empty (the start): it stays bare.
    void SetSessionFigure(const std::string& npcFile) { m_figure = npcFile; }
    const std::string& SessionFigure() const { return m_figure; }
    // Dresses a character the session made as a character file (none: it
    // stays bare): the file's model and attributes, no controller (the host
    // moves it) and no scripts of its own. The local player's keeps the
    // file's name; any other gets the name followed by its owner id
    // ("player 1"), so scripts and the camera that look for the player by
    // name find the local one.
    // False when the file did not load (after the loader's box).
    bool DressSessionCharacter(CCharacter& character, const std::string& npcFile) const;
    // On a client: dresses a character the host shared as the file the host
    // named, unless that file failed to load here before.
    void DressReplica(CCharacter& character, const std::string& npcFile);
    // Files a client found missing or damaged at most; once it has found
    // this many, the host is naming files this game does not have, and the
    // client tries no new one.
    static constexpr std::size_t kMaxMissingLooks = 256;
    // The kinds of fault a client shows in a session at most; faults of
    // further kinds are only counted.
    static constexpr std::size_t kMaxToldFaults = 64;
    // What a client counted of the host's data beyond the first of each kind.
    const CPeerFaultLog& HostFaults() const { return m_hostFaults; }

protected:
    // A character for the player; player 0 (the local player) also gets the
    // world's camera, which follows it.
    void OnPlayerJoined(int playerId) override;
    // Deletes the first character the player owns, if any.
    void OnPlayerLeft(int playerId) override;
    // The next session shows each kind of the host's faults again.
    void OnSessionTerminated(const std::vector<std::uint8_t>& terminationData) override;

private:
    // The world registered as this registry's world context.
    CKestWorld* ContextWorld() const;
    // The boxes gathered in a client's update: a kind not shown yet this
    // session is shown, the rest counted.
    void TellHostFaults(const std::vector<MessageBoxRecord>& boxes);

    DirectSoundManager* const m_audio; // not owned
    CKestWorld m_world;
    std::string m_figure;
    bool m_sharedOnly = false; // joined through JoinWorld
    // Files a client could not load (tried once each).
    std::set<std::string> m_missingLooks;
    std::set<std::string> m_toldFaults; // the kinds shown this session
    CPeerFaultLog m_hostFaults{"Host Data Error", "the host"};
};
