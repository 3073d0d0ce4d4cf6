/*
 * Runs the intro's timeline and the hand-over to the splash. Entering the mode loads pictures and
 * sounds into the sequence, each update advances its springs, sounds and clock, and leaving
 * releases the pictures. The mode then reads the sequence's clock and the input to decide whether
 * to offer a splash mode to the application's stack.
 */
#include "modes/intro_mode.h"

#include "audio/sound_manager.h"
#include "modes/internal/front_end_chain.h"
#include "modes/splash_mode.h"
#include "platform/keys.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"

#include <cmath>
#include <new>

bool FrontEndSkipWanted(const KeyboardState& keys, const MouseState& mouse) {
    return keys.Pressed(VK_SPACE) || keys.Pressed(VK_RETURN) || keys.Pressed(VK_ESCAPE) || mouse.LeftReleased();
}

void OfferFrontEndReplacement(CApplication* application, CGameMode* next) {
    CModeStack* stack = ModeStackOf(application);
    // Callers allocate with new (std::nothrow), so a failed allocation arrives here as null and no
    // change is requested.
    if (!next) return;
    if (!stack || stack->Count() == 0) {
        delete next; // nothing to replace: the request is dropped
        return;
    }
    stack->RequestChange(next);
}

CIntroSequence::CIntroSequence() {
    // At -0.5 both side strips are outside the window: Draw centres the left one at -0.25 + 0.75 *
    // -0.5 = -0.625 and the right one at 1.625. At the target of 1.0 both are centred at 0.5.
    m_springs[kLeftStrip].value = -0.5f;
    m_springs[kRightStrip].value = -0.5f;
}

CIntroSequence::~CIntroSequence() = default;

void CIntroSequence::Load(DirectSoundManager* audio) {
    if (const auto* folder = static_cast<const std::string*>(GetGlobalVar("path_texture", GVT_STRING)))
        for (int i = 0; i < 3; ++i) {
            m_pictureNames[i] = *folder + kPictureFiles[i];
            m_pictures[i] = GetTexture(m_pictureNames[i]);
        }
    if (const std::string* folder = GetGlobalVarString("path_sound"); folder && audio)
        for (int i = 0; i < kSoundCount; ++i) audio->LoadSound(&m_sources[i], *folder + kSoundFiles[i], 1, false);
    for (int i = 0; i < kSoundCount; ++i) {
        m_sources[i].AttachVoice(&m_voices[i]);
        m_armed[i] = true;
    }
}

void CIntroSequence::Release() {
    for (int i = 0; i < 3; ++i)
        if (m_pictures[i]) ReleaseTexture(m_pictureNames[i]);
}

void CIntroSequence::StepSpring(float h, Spring& spring, float force) {
    if (spring.velocity < kRest && std::fabs(spring.value - kTarget) < kRest) return;
    // The force keeps its size and only changes sign at the target. The damping uses the velocity
    // just increased, and the value moves by the damped result, so the order of these steps shapes
    // the motion. From value 0 and velocity 1.5 with h = 0.001, the velocity goes to 1.514, then
    // about 1.5057, and the value to about 0.0015.
    const float acceleration = spring.value > kTarget ? -force : force;
    spring.velocity += acceleration * h;
    spring.velocity -= kDamping * spring.velocity * h;
    spring.value += h * spring.velocity;
}

void CIntroSequence::Update(float dt) {
    const float t = m_elapsed;
    // Twenty steps of dt / 15 move a strip by 1.33 dt in all, and twenty of dt / 12 move a small
    // picture by 1.67 dt, so the springs run faster than the clock that starts them.
    for (int step = 0; step < kSubSteps; ++step)
        for (int i = 0; i < kSpringCount; ++i)
            if (kSpringStart[i] < t) StepSpring(i <= kRightStrip ? dt / 15.0f : dt / 12.0f, m_springs[i], kForce);
    for (int i = 0; i < kSoundCount; ++i)
        if (t > kSoundTime[i] && m_armed[i]) {
            m_voices[i].Play(false);
            m_armed[i] = false;
        }
    m_elapsed += dt;
}

bool CIntroMode::Enter() {
    m_sequence.Load(GetApplicationAudio());
    return true;
}

bool CIntroMode::Leave() {
    m_sequence.Release();
    return true;
}

bool CIntroMode::Draw() {
    FrontEndSpaceBegin();
    m_sequence.Draw();
    FrontEndSpaceEnd();
    return true;
}

bool CIntroMode::Update(float dt) {
    m_sequence.Update(dt);
    if (FrontEndSkipWanted(g_Keyboard, g_Mouse) || m_sequence.Elapsed() > kLength)
        OfferFrontEndReplacement(owner, new (std::nothrow) CSplashMode());
    return true;
}
