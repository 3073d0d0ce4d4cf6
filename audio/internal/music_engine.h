// The music engine: 255 music slots, each holding one loaded piece with its
// own volume. Loading takes the first free slot and answers its index, the
// music id (0 to 254) that scripts keep. Fades move a volume controller
// along a sine-shaped curve and are heard as they go; a fade-out stops the
// piece when it ends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class MusicSegment;

constexpr int kMusicSlots = 255;
// Fade lengths are music time: 1536 ticks to the second, truncated.
constexpr double kMusicTicksPerSecond = 1536.0;
// Longest music path the engine accepts.
constexpr std::size_t kMaxMusicPath = 259;

class DMusicEngine {
public:
    // The window meant something to the old synthesizer only; the output
    // rate is the device's mixing rate, at which MIDI music is rendered.
    DMusicEngine(void* window, int outputRate);
    ~DMusicEngine();
    DMusicEngine(const DMusicEngine&) = delete;
    DMusicEngine& operator=(const DMusicEngine&) = delete;

    // The id of the slot taken, -1 when all are taken. A file that cannot be
    // played leaves the slot empty (and free) but its id is answered all the
    // same; playing it reports the missing id. The MIDI flag is not needed:
    // the file's first bytes say what it is.
    std::int16_t Load(const std::string& path, bool midi);
    void Unload(std::int16_t id);
    // Volume in hundredths of a decibel (0 full); fade in seconds.
    std::int32_t Play(std::int16_t id, std::int16_t volume, bool loop, float fadeSeconds);
    void Stop(std::int16_t id, float fadeSeconds);
    MusicSegment* GetSegment(std::int16_t id) const;
    bool IsPlaying(std::int16_t id) const;
    void Shutdown();

    // Moves the fades on and keeps every playing piece streaming.
    void Update(double dt);

    // A slot's volume controller, 0 to 1 (1 when nothing is fading).
    float ControllerLevel(std::int16_t id) const;
    // The length in ticks of the slot's current or last fade curve.
    std::int32_t LastCurveTicks(std::int16_t id) const;

private:
    struct Slot {
        std::unique_ptr<MusicSegment> segment;
        float volumeGain = 1.0f;
        float level = 1.0f; // the volume controller, 0 to 1
        // The fade under way: from -> to over duration seconds.
        bool fading = false;
        float from = 1.0f, to = 1.0f;
        double elapsed = 0.0, duration = 0.0;
        bool stopWhenFaded = false;
        std::int32_t curveTicks = 0;
    };

    static bool ValidId(std::int16_t id) { return id >= 0 && id < kMusicSlots; }
    void SendVolumeCurve(Slot& slot, bool up, std::int32_t ticks);
    void ApplyGain(Slot& slot);

    int m_outputRate;
    std::array<Slot, kMusicSlots> m_slots;
};
