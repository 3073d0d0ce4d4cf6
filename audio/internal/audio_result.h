// Result codes of the sound layer, which its callers test by sign: 0 is
// success, positive values are successes with a
// remark, negative values are failures; and the one way the layer reports a
// failure to the player. Only the audio subsystem's own files include this;
// its outward headers speak bool and ids.
#pragma once

#include "platform/msgbox.h"

#include <cstdint>
#include <string>

using AudioResult = std::int32_t;

constexpr AudioResult S_OK = 0;
constexpr AudioResult S_FALSE = 1;
constexpr AudioResult E_FAIL = static_cast<AudioResult>(0x80004005u);
constexpr AudioResult E_INVALIDARG = static_cast<AudioResult>(0x80070057u);
constexpr AudioResult E_OUTOFMEMORY = static_cast<AudioResult>(0x8007000Eu);
constexpr AudioResult CO_E_NOTINITIALIZED = static_cast<AudioResult>(0x800401F0u);

constexpr AudioResult DSERR_BUFFERLOST = static_cast<AudioResult>(0x88780096u);
constexpr AudioResult DSERR_NODRIVER = static_cast<AudioResult>(0x88780078u);
constexpr AudioResult DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr AudioResult DSERR_CONTROLUNAVAIL = static_cast<AudioResult>(0x8878001Eu);
constexpr AudioResult DSERR_BADFORMAT = static_cast<AudioResult>(0x88780064u);
constexpr AudioResult DSERR_OUTOFMEMORY = E_OUTOFMEMORY;

inline bool AudioFailed(AudioResult r) { return r < 0; }
inline bool AudioSucceeded(AudioResult r) { return r >= 0; }

// A box captioned "Audio Error" with the error icon.
inline void ShowAudioError(const std::string& text) { ShowMessageBox(text, "Audio Error", MB_OK | MB_ICONERROR); }
