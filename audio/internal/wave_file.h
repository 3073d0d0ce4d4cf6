// Reader of RIFF/WAVE files. The file stays open after Open so that a sound
// can be read again from its start (a refill after the data was lost, or a
// piece of music that loops). What lies in the file is read: the chunks are
// walked to the file's real end, whatever the RIFF size says (writers leave
// it counting a last pad byte they never wrote, or covering the header
// only), and every chunk is checked against that end before it is trusted:
// a chunk that runs past the end of the file makes it unreadable rather
// than a wild read.
#pragma once

#include "audio/internal/audio_result.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// The sample rates a sound buffer plays (those its frequency may be set
// to); a file outside them is refused.
constexpr std::uint32_t kMinSampleRate = 100;
constexpr std::uint32_t kMaxSampleRate = 200000;

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
constexpr std::uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The format record of a wave file, with the extra bytes that follow it for
// formats other than plain PCM.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t cbSize = 0;
    std::vector<std::uint8_t> extra; // cbSize bytes

    // The size of the record as the file format counts it (18 + cbSize).
    std::size_t RecordSize() const { return 18u + cbSize; }
    // Plain integer PCM, or the extensible form whose sub-format is PCM.
    bool IsPcm() const;
};

class WaveFile {
public:
    WaveFile() = default;
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // Opens a file for reading and positions it at the start of its data.
    // A rate outside kMinSampleRate to kMaxSampleRate makes it unreadable.
    AudioResult Open(const std::string& path);
    void Close();

    // Back to the start of the data chunk, found once when the file opened:
    // a piece that loops rewinds often, and a seek is all it costs.
    AudioResult ResetFile();
    // Reads up to size bytes of wave data; bytesRead says how many came.
    AudioResult Read(void* destination, std::uint32_t size, std::uint32_t* bytesRead);

    // Bytes of wave data (the data chunk's size).
    std::uint32_t GetSize() const { return m_dataSize; }
    // The format, or nullptr when none was read.
    const WaveFormat* Format() const { return m_hasFormat ? &m_format : nullptr; }

private:
    AudioResult ReadFormat();
    // Finds the chunk with the given id among the chunks after the form
    // type, up to the end of the file.
    bool FindChunk(const char id[4], std::uint64_t& dataOffset, std::uint32_t& size);

    std::ifstream m_file;
    std::uint64_t m_fileSize = 0;
    std::uint64_t m_dataStart = 0;
    std::uint32_t m_dataLeft = 0; // bytes of the data chunk not read yet
    std::uint32_t m_dataSize = 0;
    WaveFormat m_format;
    bool m_hasFormat = false;
};
