// The world's replication view: on the authoritative end it sends the name of
// the level the world holds whenever it changes (an update that must
// arrive), and the world's time of day about once a second (an update a
// newer one replaces), so a receiving end draws its world at the host's
// hour; on a receiving end the view finds the local world (the context
// registered under the world context id), reads a level whose name differs
// from the one it last took, and sets its world's clock.
//
// Payload (Create and Update alike): the level name and its NUL; then f32
// clock time (minutes since the first midnight) and f32 clock rate (game
// minutes a real minute; 0 while the clock is paused), little-endian.
// Received bytes are outside input: a name without its NUL is no name, and
// a time or rate that is not a finite number within kMaxClockValue is not
// taken.
//
// The world makes its view through CKestWorld::MakeView; a receiving handler
// makes it through the world view maker. The maker's index travels in Create
// messages (1, the world view), so only the start-up initialiser in net/ that
// builds the makers in their order calls GetWorldViewMaker first. A view
// does not own its world. Views run on the window thread, under their
// registry's lock.
#pragma once

#include "world/replication/view_base.h"

#include <memory>
#include <string>

class CKestWorld;

class CWorldNetView : public CViewBase {
public:
    // The update interval, in seconds.
    static constexpr float kUpdateInterval = 0.05f;
    // Seconds between two updates that carry only the time of day.
    static constexpr float kClockInterval = 1.0f;
    static constexpr float kMaxClockValue = 1.0e7f;
    static constexpr int kClockBytes = 8;

    CWorldNetView();

    // The payload when the level name differs from the one last sent (to
    // arrive) or the clock was last sent kClockInterval ago or more (to be
    // replaced), else none; only on the authoritative end, while the view
    // has a handler and a world.
    std::unique_ptr<NetMessage> MakeUpdate() override;
    std::unique_ptr<NetMessage> MakeCreate() override;
    std::unique_ptr<NetMessage> MakeDelete() override;
    // Takes a received level name that differs from the last one over (a
    // payload without its NUL is ignored) and reads that level from
    // path_level, then sets the world's clock from the time and rate that
    // follow; ignored on the authoritative end, which no peer tells what
    // level to hold or what hour it is.
    void ApplyUpdate(const NetMessage& payload) override;
    // Finds the local world through the handler's registry, then applies the
    // payload as an update.
    void ApplyCreate(const NetMessage& payload) override;
    void ApplyDelete(const NetMessage& payload) override;
    bool WantsUpdates() const override;
    float UpdateInterval() const override { return kUpdateInterval; }

    CKestWorld* world = nullptr;
    std::string levelName; // the name last sent or received

private:
    std::unique_ptr<NetMessage> Payload(bool replaceable);

    bool m_levelTaken = false; // a receiving view has read a level
    bool m_clockSent = false;
    float m_clockSentAt = 0.0f; // on the handler's clock
};

// The world view's maker, built on first call.
CViewMaker& GetWorldViewMaker();
