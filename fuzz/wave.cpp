// Wave files, read as a sound effect's data and as streamed music that
// loops: the whole data, a rewind, the data again, and a few blocks of the
// looping music decoder.
#include "fuzz/support/fuzz_support.h"

#include "audio/internal/music_decoder.h"
#include "audio/internal/wave_file.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::string path = FuzzWriteFile("input.wav", data, size);
    WaveFile file;
    if (AudioSucceeded(file.Open(path))) {
        FUZZ_CHECK(file.Format() && file.GetSize() <= size);
        std::vector<char> buffer(file.GetSize() + 1); // never empty: Read refuses a null destination
        for (int pass = 0; pass < 2; ++pass) {
            std::uint32_t got = 0;
            FUZZ_CHECK(AudioSucceeded(file.Read(buffer.data(), file.GetSize(), &got)) && got <= file.GetSize());
            FUZZ_CHECK(AudioSucceeded(file.ResetFile()));
        }
    }
    if (std::unique_ptr<MusicDecoder> music = OpenMusicDecoder(path, 44100)) {
        FUZZ_CHECK(music->Rate() >= static_cast<int>(kMinSampleRate) && music->Rate() <= static_cast<int>(kMaxSampleRate));
        std::vector<std::uint8_t> block(4096);
        if (music->Restart(true))
            for (int i = 0; i < 4; ++i) FUZZ_CHECK(music->Read(block.data(), block.size()) <= block.size());
    }
    return 0;
}
