/*
 * Turns the bytes of an exported frame into a FrameFile and, the other way, builds such bytes by
 * hand for exact comparison. ParseFrameFile takes the fields in file order through one Reader,
 * whose position moves on with each read, so its calls cannot be reordered. The first failed read
 * ends the parse with false and leaves the frame partly filled.
 */
#include "tests/exporter/frame_file.h"

#include <cstring>

namespace {

class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}

    bool U32(uint32_t& v) {
        if (m_bytes.size() - m_at < 4) return false;
        v = 0;
        // The cast to uint8_t stops a byte of 0x80 or more from being sign-extended into the
        // higher bits.
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(m_bytes[m_at + i])) << (8 * i);
        m_at += 4;
        return true;
    }
    bool F32(float& f) {
        uint32_t bits;
        if (!U32(bits)) return false;
        std::memcpy(&f, &bits, sizeof f);
        return true;
    }
    bool Text(std::string& s) {
        const size_t end = m_bytes.find('\0', m_at);
        if (end == std::string::npos) return false;
        s = m_bytes.substr(m_at, end - m_at);
        m_at = end + 1;
        return true;
    }
    template <typename T>
    bool List(std::vector<T>& out, uint32_t count) {
        // Checked before resizing, so a damaged count cannot ask for more elements than the
        // remaining bytes hold.
        if (count > (m_bytes.size() - m_at) / 4) return false;
        out.resize(count);
        for (T& v : out)
            if (!Read(v)) return false;
        return true;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    bool Read(uint32_t& v) { return U32(v); }
    bool Read(float& f) { return F32(f); }

    const std::string& m_bytes;
    size_t m_at = 0;
};

} // namespace

bool ParseFrameFile(const std::string& bytes, FrameFile& frame) {
    Reader in(bytes);
    uint32_t count = 0;
    // Bounding the count first keeps count * 6 from wrapping in 32 bits: 0x2AAAAAAB * 6 would come
    // out as 2.
    if (!in.U32(count) || count > bytes.size() || !in.List(frame.vertices, count * 6)) return false;
    if (!in.U32(count) || !in.List(frame.indices, count)) return false;
    if (!in.U32(frame.zero)) return false;
    if (!in.U32(count) || !in.List(frame.texCoords, count)) return false;
    if (!in.U32(count)) return false;
    frame.materials.resize(count);
    for (FrameMaterialRecord& m : frame.materials) {
        if (!in.Text(m.texture)) return false;
        for (auto& colour : m.colours)
            for (float& c : colour)
                if (!in.F32(c)) return false;
    }
    if (!in.U32(count) || !in.List(frame.triangleMaterials, count)) return false;
    return in.AtEnd();
}

FrameBytes& FrameBytes::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(char((v >> (8 * i)) & 0xFF));
    return *this;
}

FrameBytes& FrameBytes::F32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return U32(bits);
}

FrameBytes& FrameBytes::Text(const std::string& s) {
    // c_str() ends in a 0 byte, which the extra one in the length takes along.
    m_bytes.append(s.c_str(), s.size() + 1);
    return *this;
}
