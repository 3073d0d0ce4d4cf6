// Ogg Vorbis music: opened, played looping for a few blocks.
#include "fuzz/support/fuzz_support.h"

#include "audio/internal/music_decoder.h"
#include "audio/internal/wave_file.h"

#include <vector>

// Writes the input to a file, opens it as music and checks the decoder's reported rate and read
// sizes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    std::unique_ptr<MusicDecoder> music = OpenMusicDecoder(FuzzWriteFile("input.ogg", data, size), 44100);
    if (!music) return 0;
    FUZZ_CHECK(music->Rate() >= static_cast<int>(kMinSampleRate) && music->Rate() <= static_cast<int>(kMaxSampleRate));
    std::vector<std::uint8_t> block(4096);
    // Each read may return fewer than 4096 bytes, even none; only a count above the block's size
    // fails.
    if (music->Restart(true))
        for (int i = 0; i < 4; ++i) FUZZ_CHECK(music->Read(block.data(), block.size()) <= block.size());
    return 0;
}
