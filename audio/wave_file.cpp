#include "audio/wave_file.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The sub-format that marks an extensible format as integer PCM.
constexpr unsigned char kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

} // namespace

bool WaveFormat::IsPcm() const {
    if (formatTag == WAVE_FORMAT_PCM) return true;
    // Valid bits (2 bytes) and the channel mask (4) come before the sub-format.
    return formatTag == WAVE_FORMAT_EXTENSIBLE && extra.size() >= 22 &&
           std::memcmp(extra.data() + 6, kPcmSubFormat, 16) == 0;
}

WaveFile::~WaveFile() { Close(); }

void WaveFile::Close() {
    if (m_file.is_open()) m_file.close();
    m_file.clear();
    m_fileSize = m_riffEnd = m_dataStart = 0;
    m_dataLeft = m_dataSize = 0;
}

AudioResult WaveFile::Open(const std::string& path) {
    Close();
    m_format = WaveFormat{};
    m_hasFormat = false;
    m_file.open(path, std::ios::binary);
    if (!m_file.is_open()) return E_FAIL;
    m_file.seekg(0, std::ios::end);
    const std::streamoff end = m_file.tellg();
    m_file.seekg(0, std::ios::beg);
    if (end < 0 || !m_file) {
        Close();
        return E_FAIL;
    }
    m_fileSize = static_cast<std::uint64_t>(end);
    AudioResult r = ReadFormat();
    if (AudioFailed(r)) {
        Close();
        return r;
    }
    r = ResetFile();
    if (AudioSucceeded(r)) m_dataSize = m_dataLeft;
    return r;
}

AudioResult WaveFile::ReadFormat() {
    unsigned char head[12];
    if (m_fileSize < sizeof head || !m_file.read(reinterpret_cast<char*>(head), sizeof head)) return E_FAIL;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return E_FAIL;
    const std::uint32_t riffSize = U32(head + 4);
    m_riffEnd = 8ull + riffSize;
    if (riffSize < 4 || m_riffEnd > m_fileSize) return E_FAIL;

    std::uint64_t at = 0;
    std::uint32_t size = 0;
    if (!FindChunk("fmt ", at, size) || size < 16) return E_FAIL;
    unsigned char pcm[16];
    m_file.seekg(static_cast<std::streamoff>(at));
    if (!m_file.read(reinterpret_cast<char*>(pcm), sizeof pcm)) return E_FAIL;
    WaveFormat f;
    f.formatTag = U16(pcm);
    f.channels = U16(pcm + 2);
    f.samplesPerSec = U32(pcm + 4);
    f.avgBytesPerSec = U32(pcm + 8);
    f.blockAlign = U16(pcm + 12);
    f.bitsPerSample = U16(pcm + 14);
    // A non-PCM format counts its extra bytes; a chunk of only 16 bytes has none.
    if (f.formatTag != WAVE_FORMAT_PCM && size >= 18) {
        unsigned char n[2];
        if (!m_file.read(reinterpret_cast<char*>(n), 2)) return E_FAIL;
        f.cbSize = U16(n);
        if (18u + f.cbSize > size) return E_FAIL;
        f.extra.resize(f.cbSize);
        if (f.cbSize && !m_file.read(reinterpret_cast<char*>(f.extra.data()), f.cbSize)) return E_FAIL;
    }
    m_format = std::move(f);
    m_hasFormat = true;
    return S_OK;
}

bool WaveFile::FindChunk(const char id[4], std::uint64_t& dataOffset, std::uint32_t& size) {
    std::uint64_t at = 12; // just after the form type
    while (at + 8 <= m_riffEnd) {
        unsigned char h[8];
        m_file.clear();
        m_file.seekg(static_cast<std::streamoff>(at));
        if (!m_file.read(reinterpret_cast<char*>(h), sizeof h)) return false;
        const std::uint32_t n = U32(h + 4);
        const std::uint64_t end = at + 8 + n;
        if (end > m_riffEnd) return false;
        if (std::memcmp(h, id, 4) == 0) {
            dataOffset = at + 8;
            size = n;
            return true;
        }
        at = end + (n & 1); // chunks are padded to an even size
    }
    return false;
}

AudioResult WaveFile::ResetFile() {
    if (!m_file.is_open()) return CO_E_NOTINITIALIZED;
    std::uint64_t at = 0;
    std::uint32_t size = 0;
    if (!FindChunk("data", at, size)) return E_FAIL;
    m_file.clear();
    m_file.seekg(static_cast<std::streamoff>(at));
    if (!m_file) return E_FAIL;
    m_dataStart = at;
    m_dataLeft = size;
    return S_OK;
}

AudioResult WaveFile::Read(void* destination, std::uint32_t size, std::uint32_t* bytesRead) {
    if (!m_file.is_open()) return CO_E_NOTINITIALIZED;
    if (!destination || !bytesRead) return E_INVALIDARG;
    *bytesRead = 0;
    const std::uint32_t n = std::min(size, m_dataLeft);
    m_dataLeft -= n;
    if (n == 0) return S_OK;
    // A file cut short since it was opened gives what it still has.
    m_file.read(static_cast<char*>(destination), n);
    *bytesRead = static_cast<std::uint32_t>(m_file.gcount());
    if (*bytesRead < n) m_file.clear();
    return S_OK;
}
