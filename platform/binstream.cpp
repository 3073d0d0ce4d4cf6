/*
 * Moves numbers, strings, raw bytes and counts through streams in one byte order, whatever the
 * host's own. Numbers pass through ReadLE and WriteLE as unsigned integers; signed and
 * floating-point values are converted to or from the unsigned type of their width. The only state
 * is the stream's: a failure leaves its fail bit set, so later calls fail as well and a caller may
 * check once after several. ReadCount uses BytesLeft to refuse a count the stream cannot hold.
 */
#include "platform/binstream.h"

#include <cstring>
#include <limits>

namespace bin {

namespace {

// U must be unsigned. The first byte is the lowest: 34 12 (hex) becomes 0x34 | 0x12 << 8 = 0x1234.
// v is set only once all bytes have arrived.
template <typename U>
bool ReadLE(std::istream& in, U& v) {
    unsigned char b[sizeof(U)];
    if (!in.read(reinterpret_cast<char*>(b), sizeof(U))) return false;
    U r = 0;
    for (size_t i = 0; i < sizeof(U); ++i) r |= static_cast<U>(b[i]) << (8 * i);
    v = r;
    return true;
}

// The cast keeps the low eight bits of each shifted value, so 0x1234 goes out as 34 12 (hex).
template <typename U>
bool WriteLE(std::ostream& out, U v) {
    unsigned char b[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    out.write(reinterpret_cast<const char*>(b), sizeof(U));
    return static_cast<bool>(out);
}

} // namespace

bool ReadU8(std::istream& in, std::uint8_t& v) { return ReadLE(in, v); }
bool ReadU16(std::istream& in, std::uint16_t& v) { return ReadLE(in, v); }
bool ReadU32(std::istream& in, std::uint32_t& v) { return ReadLE(in, v); }
bool ReadU64(std::istream& in, std::uint64_t& v) { return ReadLE(in, v); }

// Reads into an unsigned local first, so v keeps its value on failure; the byte 0xFF becomes -1.
// The wider signed readers work the same way.
bool ReadI8(std::istream& in, std::int8_t& v) {
    std::uint8_t u;
    if (!ReadLE(in, u)) return false;
    v = static_cast<std::int8_t>(u);
    return true;
}
bool ReadI16(std::istream& in, std::int16_t& v) {
    std::uint16_t u;
    if (!ReadLE(in, u)) return false;
    v = static_cast<std::int16_t>(u);
    return true;
}
bool ReadI32(std::istream& in, std::int32_t& v) {
    std::uint32_t u;
    if (!ReadLE(in, u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
}
bool ReadI64(std::istream& in, std::int64_t& v) {
    std::uint64_t u;
    if (!ReadLE(in, u)) return false;
    v = static_cast<std::int64_t>(u);
    return true;
}
bool ReadF32(std::istream& in, float& v) {
    std::uint32_t u;
    if (!ReadLE(in, u)) return false;
    // Copies the bit pattern; a cast would convert the number instead. 0x3F800000 becomes 1.0 this
    // way, not 1065353216.0.
    std::memcpy(&v, &u, 4);
    return true;
}
bool ReadF64(std::istream& in, double& v) {
    std::uint64_t u;
    if (!ReadLE(in, u)) return false;
    std::memcpy(&v, &u, 8);
    return true;
}
bool ReadBool(std::istream& in, bool& v) {
    std::uint8_t u;
    if (!ReadLE(in, u)) return false;
    v = u != 0;
    return true;
}

bool ReadBytes(std::istream& in, void* dst, std::size_t n) {
    // Nothing is read for n = 0, so dst may be null, but a stream that failed earlier is still
    // reported.
    if (n == 0) return static_cast<bool>(in);
    return static_cast<bool>(in.read(static_cast<char*>(dst), static_cast<std::streamsize>(n)));
}

bool ReadString(std::istream& in, std::string& v, std::size_t maxLen) {
    std::string s;
    for (;;) {
        int c = in.get();
        if (c == std::char_traits<char>::eof()) return false;
        if (c == 0) break;
        // Tested after the zero check, so a text of exactly maxLen characters passes: with maxLen
        // 3, "abc" and its zero are read, while "abcd" fails at the d. Setting the fail bit stops
        // later reads from going on in the middle of the text.
        if (s.size() >= maxLen) {
            in.setstate(std::ios::failbit);
            return false;
        }
        s.push_back(static_cast<char>(c));
    }
    v = std::move(s);
    return true;
}

bool ReadCount(std::istream& in, std::uint32_t& count, std::size_t minElementBytes) {
    std::uint32_t c;
    if (!ReadU32(in, c)) return false;
    // Dividing avoids the overflow that c * minElementBytes could have. With 100 bytes left and 8
    // bytes an element, 12 passes and 13 fails, before a caller sizes anything by the count. A
    // minimum of 0 turns the check off.
    if (minElementBytes > 0 && c > BytesLeft(in) / minElementBytes) {
        in.setstate(std::ios::failbit);
        return false;
    }
    count = c;
    return true;
}

bool WriteU8(std::ostream& out, std::uint8_t v) { return WriteLE(out, v); }
bool WriteU16(std::ostream& out, std::uint16_t v) { return WriteLE(out, v); }
bool WriteU32(std::ostream& out, std::uint32_t v) { return WriteLE(out, v); }
bool WriteU64(std::ostream& out, std::uint64_t v) { return WriteLE(out, v); }
bool WriteI8(std::ostream& out, std::int8_t v) { return WriteLE(out, static_cast<std::uint8_t>(v)); }
bool WriteI16(std::ostream& out, std::int16_t v) { return WriteLE(out, static_cast<std::uint16_t>(v)); }
bool WriteI32(std::ostream& out, std::int32_t v) { return WriteLE(out, static_cast<std::uint32_t>(v)); }
bool WriteI64(std::ostream& out, std::int64_t v) { return WriteLE(out, static_cast<std::uint64_t>(v)); }
bool WriteF32(std::ostream& out, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return WriteLE(out, u);
}
bool WriteF64(std::ostream& out, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    return WriteLE(out, u);
}
bool WriteBool(std::ostream& out, bool v) { return WriteLE(out, static_cast<std::uint8_t>(v ? 1 : 0)); }

bool WriteBytes(std::ostream& out, const void* src, std::size_t n) {
    // src may be null when n is 0.
    if (n) out.write(static_cast<const char*>(src), static_cast<std::streamsize>(n));
    return static_cast<bool>(out);
}

// A text of "ab", a zero byte and "c" goes out as three bytes, a, b and the ending zero, and
// ReadString gives back "ab".
bool WriteString(std::ostream& out, const std::string& v) {
    // The record ends a string at its first zero byte: one held inside the
    // text (a script can make one) would end it early on reading and put
    // the rest of the record out of step, so the text is written up to it.
    out.write(v.c_str(), static_cast<std::streamsize>(std::strlen(v.c_str()) + 1));
    return static_cast<bool>(out);
}

bool WriteCount(std::ostream& out, std::size_t count) {
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        // Fails the stream as well, so a caller that checks only at the end of a save still
        // notices.
        out.setstate(std::ios::failbit);
        return false;
    }
    return WriteU32(out, static_cast<std::uint32_t>(count));
}

std::size_t BytesLeft(std::istream& in) {
    // With 0 left, ReadCount refuses every count but 0, unless its check is off.
    if (!in) return 0;
    std::streampos here = in.tellg();
    if (here == std::streampos(-1)) return std::numeric_limits<std::size_t>::max();
    in.seekg(0, std::ios::end);
    std::streampos end = in.tellg();
    // Puts the read position back before the result is judged, so a successful measurement does
    // not move the reader.
    in.seekg(here);
    if (end == std::streampos(-1) || !in) {
        // A failed seek sets the fail bit, which would block the reads that follow. The stream had
        // not failed on entry, so clearing hides no earlier failure.
        in.clear();
        in.seekg(here);
        return std::numeric_limits<std::size_t>::max();
    }
    return end > here ? static_cast<std::size_t>(end - here) : 0;
}

} // namespace bin
