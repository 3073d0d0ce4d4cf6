// Standard MIDI files: the file check that decides what the synthesizer is
// handed, the rewriting of what its player would misread (the rewritten
// file passes the check again and needs no more rewriting), then
// the music decoder (the synthesizer's player) for a few blocks.
#include "fuzz/support/fuzz_support.h"

#include "audio/internal/midi_file.h"
#include "audio/internal/music_decoder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    if (!LooksLikeStandardMidi(data, size)) return 0;
    const std::vector<std::uint8_t> rewritten = RewriteMidiForPlayer(std::vector<std::uint8_t>(data, data + size));
    FUZZ_CHECK(LooksLikeStandardMidi(rewritten.data(), rewritten.size()));
    FUZZ_CHECK(RewriteMidiForPlayer(rewritten) == rewritten);
    std::unique_ptr<MusicDecoder> music = OpenMusicDecoder(FuzzWriteFile("input.mid", data, size), 22050);
    if (!music) return 0;
    std::vector<std::uint8_t> block(4096);
    if (music->Restart(false))
        for (int i = 0; i < 4; ++i) music->Read(block.data(), block.size());
    return 0;
}
