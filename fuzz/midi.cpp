// Standard MIDI files: the file check that decides what the synthesizer is
// handed, the merging of tracks beyond what its player reads (the merged
// file passes the check again), then
// the music decoder (the synthesizer's player) for a few blocks.
#include "fuzz/support/fuzz_support.h"

#include "audio/internal/midi_file.h"
#include "audio/internal/music_decoder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    if (!LooksLikeStandardMidi(data, size)) return 0;
    const std::vector<std::uint8_t> merged = MergeExtraMidiTracks(std::vector<std::uint8_t>(data, data + size));
    FUZZ_CHECK(LooksLikeStandardMidi(merged.data(), merged.size()));
    std::unique_ptr<MusicDecoder> music = OpenMusicDecoder(FuzzWriteFile("input.mid", data, size), 22050);
    if (!music) return 0;
    std::vector<std::uint8_t> block(4096);
    if (music->Restart(false))
        for (int i = 0; i < 4; ++i) music->Read(block.data(), block.size());
    return 0;
}
