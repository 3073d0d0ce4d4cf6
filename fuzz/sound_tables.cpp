// The two sound tables of the var folder, read as the game reads them: the
// first byte picks brush_sounds.qel (its move sound, which a paint brush in
// a world with an audio manager on OpenAL's null device loads and loops) or
// terrain_sounds.qel (the splash list, read at start-up); the rest is the
// file. A sound name that leaves the sound folder loads nothing.
#include "fuzz/support/fuzz_support.h"

#include "audio/sound_manager.h"
#include "characters/paint_brush.h"
#include "terrain/surface_sounds.h"
#include "world/kest_world.h"

#include <memory>

namespace {

// The audio manager, made once; null when the device cannot be opened.
DirectSoundManager* Audio() {
    static std::unique_ptr<DirectSoundManager> audio = [] {
        auto made = std::make_unique<DirectSoundManager>();
        if (!made->Initialize()) made.reset();
        return made;
    }();
    return audio.get();
}

// A short silent mono wave, the sound the bundled table names.
std::string SilentWave() {
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    const auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    const std::string samples(256, '\0');
    const std::string format = u16(1) + u16(1) + u32(11025) + u32(22050) + u16(2) + u16(16);
    const std::string body = "WAVE" + std::string("fmt ") + u32(16) + format + "data" + u32(256) + samples;
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    if (size == 0) return 0;
    FuzzFolderVars({"path_var", "path_sound", "path_texture", "path_particle"});
    static const bool waved = [] {
        FuzzWriteFile("brush_move.wav", SilentWave());
        return true;
    }();
    (void)waved;
    if (data[0] & 1) {
        g_SplashSounds.clear();
        SetupSurfaceSplash(FuzzWriteFile("terrain_sounds.qel", data + 1, size - 1));
        for (const std::string& name : g_SplashSounds) FUZZ_CHECK(name.size() <= size);
        g_SplashSounds.clear();
        return 0;
    }
    FuzzWriteFile("brush_sounds.qel", data + 1, size - 1);
    CKestWorld world(Audio());
    world.NewLevel("fuzz", 4, 4);
    CPaintBrush brush;
    brush.Update(0.01f, world);
    brush.Update(0.01f, world);
    brush.voice.Stop();
    brush.source.DetachVoice(&brush.voice);
    return 0;
}
