// The session object of a running game, of the level editor and, until the
// front end exists, of the intro's scene: a session (net/dplay_universe.h)
// that owns the world being played or edited and registers it as the view
// context through which arriving views find their world. The world is built
// with the application's audio manager, so its camera moves the listener.
// No session is ever opened here, so the registry stays the server of no
// connection: characters and obstacles register, and Update amounts to the
// connection monitor and the world's frame.
//
// Ownership: the world is a member, living exactly as long as the session
// object and going before the registry it unregisters from. The audio
// manager is the application's. Window thread only.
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

private:
    DirectSoundManager* const m_audio; // not owned
    CKestWorld m_world;
};
