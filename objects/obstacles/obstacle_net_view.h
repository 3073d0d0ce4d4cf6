// The obstacle's replication view. On the authoritative end each connection
// holds one view of every obstacle (made by CObstacle::MakeView): its Create
// carries the shape's centre and the description's registry index, its
// Updates the centre and the body's velocity, sent at most every 0.1 s and
// only when the obstacle moved. On a receiving end the view made by the
// obstacle view maker builds the obstacle in the world registered as the
// world context, moves it as Updates arrive (the velocity is not applied:
// the next position follows soon) and deletes it on Delete.
//
// Payloads (little-endian): Create x, y (i16, hundredths), description index
// (16 bits); Update x, y, vx, vy (i16, hundredths). Values are truncated
// toward zero and clamped to the 16-bit range, so the payload covers centres
// from -327.68 to 327.67. Both ends must hold the same descriptions in the
// same registry order.
//
// The maker's index travels in Create messages (2, the obstacle view), so
// only the start-up initialiser in net/ that builds the makers in their
// order calls GetObstacleViewMaker first. A view does not own its obstacle;
// a receiving view looks its obstacle up in its world's list before every
// use, so an obstacle its world deleted (a level change) is let go. Views
// run on the window thread, under their registry's lock.
#pragma once

#include "world/replication/view_base.h"

#include <cstdint>
#include <memory>

class CKestWorld;
class CObstacle;

class CObstacleNetView : public CViewBase {
public:
    static constexpr float kUpdateInterval = 0.1f;
    static constexpr int kCreateBytes = 6;
    static constexpr int kUpdateBytes = 8;

    // Unbound without an obstacle (the receiving end's maker).
    explicit CObstacleNetView(CObstacle* obstacle = nullptr);

    // Authoritative end, bound: the Update payload when the centre moved
    // since the last one sent, else none.
    std::unique_ptr<NetMessage> MakeUpdate() override;
    // Authoritative end, bound to an obstacle with a description.
    std::unique_ptr<NetMessage> MakeCreate() override;
    std::unique_ptr<NetMessage> MakeDelete() override { return nullptr; }
    // Receiving end: moves the obstacle to the received centre. A payload
    // shorter than its layout is refused.
    void ApplyUpdate(const NetMessage& payload) override;
    // Makes the obstacle in the world context's world and binds to it.
    void ApplyCreate(const NetMessage& payload) override;
    // Deletes the bound obstacle and lets go of it.
    void ApplyDelete(const NetMessage& payload) override;
    bool WantsUpdates() const override { return CViewBase::WantsUpdates(); }
    float UpdateInterval() const override { return kUpdateInterval; }

    // value × 100, truncated toward zero and clamped to the 16-bit range
    // (0 for NaN).
    static std::int16_t Hundredths(float value);

    CObstacle* Obstacle() const { return m_obstacle; }
    float LastX() const { return m_lastX; }
    float LastY() const { return m_lastY; }

private:
    bool IsServerSide() const;
    // The world registered as the world context of the view's registry.
    CKestWorld* ContextWorld() const;
    // The bound obstacle while the context world still lists it; otherwise
    // the view lets go of it.
    CObstacle* LiveObstacle();

    CObstacle* m_obstacle = nullptr;
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
};

// The obstacle view's maker, built on first call.
CViewMaker& GetObstacleViewMaker();
