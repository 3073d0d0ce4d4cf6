// Text between the ANSI code page of the game's data (Windows-1252) and the
// 16-bit wide characters that some interfaces want. Every conversion stays
// inside the given size and always leaves the destination NUL-terminated.
#pragma once

#include "platform/types.h"

#include <cstdint>

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// size in wide characters. S_OK when the whole text fitted (terminator
// included); E_FAIL when it had to be cut; E_INVALIDARG for a null pointer or
// a size below 1.
HRESULT ConvertAnsiToWide(kest_wchar* dst, const char* src, int size);
// size in bytes; characters the code page lacks become "?".
HRESULT ConvertWideToAnsi(char* dst, const kest_wchar* src, int size);
HRESULT CopyAnsiToWide(kest_wchar* dst, const char* src, int size);
HRESULT CopyWideToAnsi(char* dst, const kest_wchar* src, int size);
// size in bytes: converts bytes / 2 characters (an odd last byte stays unused).
HRESULT CopyAnsiToWideBytes(kest_wchar* dst, const char* src, int bytes);
