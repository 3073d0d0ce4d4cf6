#include "audio/internal/wave_file.h"

#include "platform/binstream.h"
#include "platform/read_file.h"

#include <algorithm>
#include <cstring>

namespace {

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
    m_fileSize = m_dataStart = 0;
    m_dataLeft = m_dataSize = 0;
}

AudioResult WaveFile::Open(const std::string& path) {
    Close();
    m_format = WaveFormat{};
    m_hasFormat = false;
    // A folder opens like a file on Linux; only a regular file is read.
    if (!PlatformIsRegularFile(path)) return E_FAIL;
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
    // The data chunk is found once; every rewind seeks straight to it.
    std::uint64_t at = 0;
    std::uint32_t size = 0;
    if (!FindChunk("data", at, size)) {
        Close();
        return E_FAIL;
    }
    m_dataStart = at;
    m_dataSize = size;
    return ResetFile();
}

AudioResult WaveFile::ReadFormat() {
    char riff[4], wave[4];
    std::uint32_t riffSize = 0;
    if (!bin::ReadBytes(m_file, riff, 4) || !bin::ReadU32(m_file, riffSize) ||
        !bin::ReadBytes(m_file, wave, 4))
        return E_FAIL;
    // The RIFF size is not trusted either way: the chunks are read as far as
    // the file goes.
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(wave, "WAVE", 4) != 0) return E_FAIL;

    std::uint64_t at = 0;
    std::uint32_t size = 0;
    if (!FindChunk("fmt ", at, size) || size < 16) return E_FAIL;
    m_file.seekg(static_cast<std::streamoff>(at));
    WaveFormat f;
    if (!bin::ReadU16(m_file, f.formatTag) || !bin::ReadU16(m_file, f.channels) ||
        !bin::ReadU32(m_file, f.samplesPerSec) || !bin::ReadU32(m_file, f.avgBytesPerSec) ||
        !bin::ReadU16(m_file, f.blockAlign) || !bin::ReadU16(m_file, f.bitsPerSample))
        return E_FAIL;
    // A rate no sound device plays is a damaged header, refused before any
    // buffer is sized by it.
    if (f.samplesPerSec < kMinSampleRate || f.samplesPerSec > kMaxSampleRate) return E_FAIL;
    // A non-PCM format counts its extra bytes; a chunk of only 16 bytes has none.
    if (f.formatTag != WAVE_FORMAT_PCM && size >= 18) {
        if (!bin::ReadU16(m_file, f.cbSize) || 18u + f.cbSize > size) return E_FAIL;
        f.extra.resize(f.cbSize);
        if (!bin::ReadBytes(m_file, f.extra.data(), f.cbSize)) return E_FAIL;
    }
    m_format = std::move(f);
    m_hasFormat = true;
    return S_OK;
}

bool WaveFile::FindChunk(const char id[4], std::uint64_t& dataOffset, std::uint32_t& size) {
    std::uint64_t at = 12; // just after the form type
    while (at + 8 <= m_fileSize) {
        char chunkId[4];
        std::uint32_t n = 0;
        m_file.clear();
        m_file.seekg(static_cast<std::streamoff>(at));
        if (!bin::ReadBytes(m_file, chunkId, 4) || !bin::ReadU32(m_file, n)) return false;
        const std::uint64_t end = at + 8 + n;
        if (end > m_fileSize) return false;
        if (std::memcmp(chunkId, id, 4) == 0) {
            dataOffset = at + 8;
            size = n;
            return true;
        }
        at = end + (n & 1); // chunks are padded to an even size (the last pad may be missing)
    }
    return false;
}

AudioResult WaveFile::ResetFile() {
    if (!m_file.is_open()) return CO_E_NOTINITIALIZED;
    m_file.clear();
    m_file.seekg(static_cast<std::streamoff>(m_dataStart));
    if (!m_file) return E_FAIL;
    m_dataLeft = m_dataSize;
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
