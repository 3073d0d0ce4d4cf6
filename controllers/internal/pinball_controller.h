// "pinball": turns its character into a ball for "time" seconds. It is
// launched towards ("x", "y") and rolls at the constant speed "impulse"
// whatever it hits (bounces change only its direction), leaves a goo mark
// on the ground every frame, spawns "particle" on its owner every frame and,
// with "player" set, curves towards the ground point under the mouse pointer
// with the strength "steering". When its time runs out it stops the body and
// queues its own pop. The default time 0 runs one frame.
//
// While it runs the owner is a ball: body mass "mass", restitution 0.95, no
// ground friction, hardness "hardness" and no collision-damage cap. The
// start saves the owner's values (both friction coefficients) and the
// destructor gives them back; a pinball that never started gives nothing.
// The roller pushes one on top of itself to attack and resumes when it pops.
//
// Ownership: the character owns the controller; each goo mark goes to the
// owner's terrain, which draws and deletes it. Window thread only.
#pragma once

#include "characters/controller.h"
#include "core/vector.h"

#include <cstdint>
#include <string>

class CTexture;
struct MouseState;

class CPinballController : public CController {
public:
    using CController::CController;
    ~CPinballController() override;

    // Binds x, y, mass, hardness, impulse, steering, time, player and
    // particle; a successful run starts the ball (save, replace, launch).
    bool ParseParameters(const std::string& text, const std::string& source) override;
    // Reads the program's mouse.
    void Update(float dt) override;
    // One frame with the given mouse: the quiet steering record, the curve,
    // the constant speed, the particle, the goo mark and the time.
    void Update(float dt, const MouseState& mouse);

    float time = 0.0f;
    float savedMass = -1.0f;
    float savedRestitution = -1.0f;
    float savedStaticFriction = 0.0f;
    float savedKineticFriction = 0.0f;
    float savedHardness = 0.0f;
    float savedDamageCap = 0.0f;
    float impulse = 1.0f;
    float steering = 50.0f;
    std::int32_t player = 0;
    std::string particle;

    static constexpr float kRestitution = 0.95f;
    static constexpr float kGooSize = 3.0f;
    // The goo texture under path_texture.
    static constexpr const char* kGooTexture = "decals/goo_02.tga";

private:
    void Launch(const Vec2& towards, float mass, float hardness);
    // The side force towards the pointer's ground point.
    void Curve(const MouseState& mouse);
    void LeaveGoo();

    bool m_started = false;
    // The goo texture (the library's), looked up at the first mark.
    CTexture* m_gooTexture = nullptr;
    bool m_gooLooked = false;
};
