// The session object of a running game, of the level editor and, until the
// front end exists, of the intro's scene: a session
// (net/dplay_universe.h) that owns the world being played or edited and
// registers it as the view context through which arriving views find their
// world. The world is built with the application's audio manager, so its
// camera moves the listener. It turns the session's players into
// characters: a player who joins gets a character in the world (the local
// player, id 0, also gets the world's camera), a player who leaves loses the
// first character it owns. The game opens no session, so its registry stays
// the server of no connection: characters and obstacles register, and Update
// amounts to the connection monitor and the world's frame; a probe or test
// that hosts or joins shares the world with another process.
//
// Ownership: the world is a member, living exactly as long as the session
// object; destruction closes the session, then the world goes (its objects
// and its context leave the registry while it still exists), then the
// bases. The audio manager is the application's. Window thread only.
#pragma once

#include "net/dplay_universe.h"
#include "world/kest_world.h"

class DirectSoundManager;

class CWorldUniverse : public CDPlayUniverse {
public:
    // The application identifier every session object of the game shares.
    static const NetGuid kApplicationId;

    explicit CWorldUniverse(DirectSoundManager* audio);
    ~CWorldUniverse() override;
    CWorldUniverse(const CWorldUniverse&) = delete;
    CWorldUniverse& operator=(const CWorldUniverse&) = delete;

    // The session's own update, then the world's frame update.
    void Update(float dt);

    CKestWorld& GetWorld() { return m_world; }
    DirectSoundManager* Audio() const { return m_audio; }

protected:
    // A character for the player; player 0 (the local player) also gets the
    // world's camera, which follows it.
    void OnPlayerJoined(int playerId) override;
    // Deletes the first character the player owns, if any.
    void OnPlayerLeft(int playerId) override;
    // Nothing: the session has already been reset.
    void OnSessionTerminated(const std::vector<std::uint8_t>& terminationData) override;

private:
    // The world registered as this registry's world context.
    CKestWorld* ContextWorld() const;

    DirectSoundManager* const m_audio; // not owned
    CKestWorld m_world;
};
