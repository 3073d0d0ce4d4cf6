// The world's replication view: on the authoritative end it sends the name of
// the level the world holds whenever it changes; on a receiving end the view
// finds the local world (the context registered under the world context id),
// takes the name over and reads that level.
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

    CWorldNetView();

    // The level name with its terminating NUL while it differs from the one
    // last sent, else none; only while the view has a handler and a world.
    std::unique_ptr<NetMessage> MakeUpdate() override;
    std::unique_ptr<NetMessage> MakeCreate() override;
    std::unique_ptr<NetMessage> MakeDelete() override;
    // Takes the received level name over (a payload without its NUL is
    // ignored) and reads that level from path_level; ignored on the
    // authoritative end, which no peer tells what level to hold.
    void ApplyUpdate(const NetMessage& payload) override;
    // Finds the local world through the handler's registry, then applies the
    // payload as an update.
    void ApplyCreate(const NetMessage& payload) override;
    void ApplyDelete(const NetMessage& payload) override;
    bool WantsUpdates() const override;
    float UpdateInterval() const override { return kUpdateInterval; }

    CKestWorld* world = nullptr;
    std::string levelName; // the name last sent or received
};

// The world view's maker, built on first call.
CViewMaker& GetWorldViewMaker();
