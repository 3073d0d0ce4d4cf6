// Little-endian binary reading and writing for every Save and Load.
// Each reader returns false on a short or failed stream and leaves its output
// untouched then; each writer returns false when the stream has failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace bin {

bool ReadU8(std::istream& in, std::uint8_t& v);
bool ReadI8(std::istream& in, std::int8_t& v);
bool ReadU16(std::istream& in, std::uint16_t& v);
bool ReadI16(std::istream& in, std::int16_t& v);
bool ReadU32(std::istream& in, std::uint32_t& v);
bool ReadI32(std::istream& in, std::int32_t& v);
bool ReadU64(std::istream& in, std::uint64_t& v);
bool ReadI64(std::istream& in, std::int64_t& v);
bool ReadF32(std::istream& in, float& v);
bool ReadF64(std::istream& in, double& v);
bool ReadBool(std::istream& in, bool& v); // one byte, nonzero is true
bool ReadBytes(std::istream& in, void* dst, std::size_t n);
// A NUL-terminated string of at most maxLen characters (the NUL not counted).
bool ReadString(std::istream& in, std::string& v, std::size_t maxLen = 65535);
// A 32-bit count that must not exceed what is left in the stream when each
// counted element takes at least minElementBytes.
bool ReadCount(std::istream& in, std::uint32_t& count, std::size_t minElementBytes);

bool WriteU8(std::ostream& out, std::uint8_t v);
bool WriteI8(std::ostream& out, std::int8_t v);
bool WriteU16(std::ostream& out, std::uint16_t v);
bool WriteI16(std::ostream& out, std::int16_t v);
bool WriteU32(std::ostream& out, std::uint32_t v);
bool WriteI32(std::ostream& out, std::int32_t v);
bool WriteU64(std::ostream& out, std::uint64_t v);
bool WriteI64(std::ostream& out, std::int64_t v);
bool WriteF32(std::ostream& out, float v);
bool WriteF64(std::ostream& out, double v);
bool WriteBool(std::ostream& out, bool v);
bool WriteBytes(std::ostream& out, const void* src, std::size_t n);
bool WriteString(std::ostream& out, const std::string& v); // up to its first NUL, with a NUL
bool WriteCount(std::ostream& out, std::size_t count);    // fails above 32 bits

// Bytes between the read position and the end of a seekable stream; the
// largest size_t when the stream cannot tell (then counts are not limited by it).
std::size_t BytesLeft(std::istream& in);

} // namespace bin
