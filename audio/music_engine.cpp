#include "audio/internal/music_engine.h"

#include "audio/internal/audio_result.h"
#include "audio/internal/music_decoder.h"
#include "audio/internal/music_segment.h"
#include "audio/internal/sound_buffer.h"
#include "core/math_constants.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cmath>

namespace {

std::int32_t TicksOf(float seconds) { return static_cast<std::int32_t>(seconds * kMusicTicksPerSecond); }

// The curve's shape: slow at both ends, fastest in the middle.
float SineShape(double t) { return static_cast<float>(0.5 - 0.5 * std::cos(kPi * t)); }

} // namespace

DMusicEngine::DMusicEngine(void* /*window*/, int outputRate) : m_outputRate(outputRate) {}

DMusicEngine::~DMusicEngine() { Shutdown(); }

std::int16_t DMusicEngine::Load(const std::string& path, bool /*midi*/) {
    std::int16_t id = -1;
    for (int i = 0; i < kMusicSlots && id < 0; ++i) {
        if (!m_slots[static_cast<std::size_t>(i)].segment) id = static_cast<std::int16_t>(i);
    }
    if (id < 0) return -1;
    // A failed load keeps nothing: the slot stays free for the next load.
    if (path.size() > kMaxMusicPath) return id;
    std::unique_ptr<MusicDecoder> decoder = OpenMusicDecoder(path, m_outputRate);
    if (!decoder) return id;
    Slot& slot = m_slots[static_cast<std::size_t>(id)];
    slot = Slot{};
    slot.segment = std::make_unique<MusicSegment>(std::move(decoder));
    return id;
}

void DMusicEngine::Unload(std::int16_t id) {
    if (!ValidId(id)) return;
    Slot& slot = m_slots[static_cast<std::size_t>(id)];
    if (!slot.segment) return;
    slot = Slot{};
}

std::int32_t DMusicEngine::Play(std::int16_t id, std::int16_t volume, bool loop, float fadeSeconds) {
    if (!ValidId(id) || !m_slots[static_cast<std::size_t>(id)].segment) {
        ShowMessageBox("Could not play given musicID, because musicID does not exist.", "DMusicEngine Error", MB_OK);
        return E_FAIL;
    }
    Slot& slot = m_slots[static_cast<std::size_t>(id)];
    slot.volumeGain = VolumeToGain(volume);
    // Once looped, a piece keeps looping on later plays.
    if (loop) slot.segment->SetRepeats(true);
    if (fadeSeconds > 0.0f) {
        SendVolumeCurve(slot, false, 0);
        SendVolumeCurve(slot, true, TicksOf(fadeSeconds));
    } else {
        slot.fading = false;
        slot.stopWhenFaded = false;
        slot.level = 1.0f;
    }
    // One piece plays at a time: a new one takes over from the others,
    // except that one fading out is let finish its fade.
    for (Slot& other : m_slots) {
        if (&other == &slot || !other.segment || !other.segment->IsPlaying()) continue;
        if (!(other.fading && other.stopWhenFaded)) other.segment->Stop();
    }
    ApplyGain(slot);
    return slot.segment->Play();
}

void DMusicEngine::Stop(std::int16_t id, float fadeSeconds) {
    if (!ValidId(id)) return;
    Slot& slot = m_slots[static_cast<std::size_t>(id)];
    if (!slot.segment) return;
    if (fadeSeconds <= 0.0f) {
        slot.fading = false;
        slot.segment->Stop();
        return;
    }
    SendVolumeCurve(slot, false, TicksOf(fadeSeconds));
    // The piece stops when the fade has been heard to its end.
    slot.stopWhenFaded = true;
}

MusicSegment* DMusicEngine::GetSegment(std::int16_t id) const {
    return ValidId(id) ? m_slots[static_cast<std::size_t>(id)].segment.get() : nullptr;
}

bool DMusicEngine::IsPlaying(std::int16_t id) const {
    const MusicSegment* s = GetSegment(id);
    return s && s->IsPlaying();
}

void DMusicEngine::Shutdown() {
    for (int i = 0; i < kMusicSlots; ++i) Unload(static_cast<std::int16_t>(i));
}

void DMusicEngine::SendVolumeCurve(Slot& slot, bool up, std::int32_t ticks) {
    // The curve starts from wherever the controller stands now.
    slot.from = slot.level;
    slot.to = up ? 1.0f : 0.0f;
    slot.elapsed = 0.0;
    slot.duration = ticks / kMusicTicksPerSecond;
    slot.curveTicks = ticks;
    slot.stopWhenFaded = false;
    slot.fading = ticks > 0;
    if (!slot.fading) slot.level = slot.to;
    ApplyGain(slot);
}

void DMusicEngine::ApplyGain(Slot& slot) {
    // The synthesizer's volume controller is heard as the square of its value.
    if (slot.segment) slot.segment->SetGain(slot.volumeGain * slot.level * slot.level);
}

void DMusicEngine::Update(double dt) {
    for (Slot& slot : m_slots) {
        if (!slot.segment) continue;
        if (slot.fading) {
            slot.elapsed += dt;
            const double t = slot.duration > 0.0 ? std::min(1.0, slot.elapsed / slot.duration) : 1.0;
            slot.level = slot.from + (slot.to - slot.from) * SineShape(t);
            if (t >= 1.0) {
                slot.fading = false;
                if (slot.stopWhenFaded) {
                    slot.stopWhenFaded = false;
                    slot.segment->Stop();
                }
            }
            ApplyGain(slot);
        } else if (slot.stopWhenFaded) {
            // A fade-out of zero ticks (shorter than one tick) ends at once.
            slot.stopWhenFaded = false;
            slot.segment->Stop();
        }
        slot.segment->Update();
    }
}

float DMusicEngine::ControllerLevel(std::int16_t id) const {
    return ValidId(id) ? m_slots[static_cast<std::size_t>(id)].level : 1.0f;
}

std::int32_t DMusicEngine::LastCurveTicks(std::int16_t id) const {
    return ValidId(id) ? m_slots[static_cast<std::size_t>(id)].curveTicks : 0;
}
