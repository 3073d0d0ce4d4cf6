/*
 * Converts text one character at a time between Windows-1252 bytes and 16-bit units, using one
 * table for both directions. The two Convert functions do the work; the Copy forms check their
 * arguments and pass them on.
 */
#include "shell/wide_text.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five the code page leaves undefined
// map to the control character of the same number, both ways.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t ByteToWide(unsigned char b) {
    // Byte 0x80 reads entry 0 and gives 0x20AC; 0xE9 lies outside the table and stays 0x00E9.
    return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : static_cast<char16_t>(b);
}

char WideToByte(char16_t w) {
    if (w < 0x80 || (w >= 0xA0 && w <= 0xFF)) return static_cast<char>(w);
    // Units 0x80 to 0x9F are searched too: 0x81 is found at entry 1 and returns as byte 0x81.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == w) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

HRESULT ConvertAnsiToWide(kest_wchar* dst, const char* src, int size) {
    if (!dst || !src || size < 1) return E_INVALIDARG;
    for (int i = 0; i < size; ++i) {
        dst[i] = ByteToWide(static_cast<unsigned char>(src[i]));
        if (src[i] == '\0') return S_OK;
    }
    // No terminator came within size characters, so the last one written gives way to it: "abcd"
    // with size 4 becomes "abc".
    dst[size - 1] = 0;
    return E_FAIL;
}

HRESULT ConvertWideToAnsi(char* dst, const kest_wchar* src, int size) {
    if (!dst || !src || size < 1) return E_INVALIDARG;
    for (int i = 0; i < size; ++i) {
        dst[i] = WideToByte(src[i]);
        if (src[i] == 0) return S_OK;
    }
    dst[size - 1] = '\0';
    return E_FAIL;
}

HRESULT CopyAnsiToWide(kest_wchar* dst, const char* src, int size) {
    if (!dst || !src || size < 1) return E_INVALIDARG;
    return ConvertAnsiToWide(dst, src, size);
}

HRESULT CopyWideToAnsi(char* dst, const kest_wchar* src, int size) {
    if (!dst || !src || size < 1) return E_INVALIDARG;
    return ConvertWideToAnsi(dst, src, size);
}

HRESULT CopyAnsiToWideBytes(kest_wchar* dst, const char* src, int bytes) {
    // 7 bytes leave room for 3 characters, terminator included; 1 byte gives size 0 and so
    // E_INVALIDARG.
    return CopyAnsiToWide(dst, src, bytes / 2);
}
