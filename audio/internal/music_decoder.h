// Readers that turn a music file into PCM for streaming: wave files, Ogg
// Vorbis files, and standard MIDI files played by a software synthesizer
// with a General MIDI SoundFont. The reader is chosen by the file's own
// first bytes, never by its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class MusicDecoder {
public:
    virtual ~MusicDecoder() = default;
    virtual int Channels() const = 0;      // 1 or 2
    virtual int BitsPerSample() const = 0; // 8 (unsigned) or 16 (signed)
    virtual int Rate() const = 0;
    int FrameBytes() const { return Channels() * BitsPerSample() / 8; }

    // Back to the beginning; with loop the piece will run on without end.
    virtual bool Restart(bool loop) = 0;
    // Reads up to bytes (whole frames); 0 once the piece has ended.
    virtual std::size_t Read(std::uint8_t* out, std::size_t bytes) = 0;
};

// The SoundFont the MIDI synthesizer plays with (the first of these that exists).
extern const char* const kMidiSoundFonts[];

// Opens a music file for the given output rate; nullptr when it is missing,
// unreadable or of a kind that cannot be played (a DirectMusic segment, say).
std::unique_ptr<MusicDecoder> OpenMusicDecoder(const std::string& path, int outputRate);
