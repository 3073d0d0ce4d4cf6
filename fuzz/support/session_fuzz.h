// What the session targets share: the session object of a game opened on a
// scripted transport (tests/net/fake_transport.h), the globals a world and
// its characters read each frame, a clock for the view handlers that only
// the targets move, and a cursor over the input's bytes.
#pragma once

#include "fuzz/support/fuzz_support.h"
#include "net/game/world_universe.h"
#include "script/global_var.h"
#include "tests/net/fake_transport.h"
#include "world/replication/view_handler.h"

#include <cstdint>
#include <vector>

// The game's session object, opened on a transport the target hands in.
class FuzzUniverse : public CWorldUniverse {
public:
    FuzzUniverse() : CWorldUniverse(nullptr) {}
    ~FuzzUniverse() override { Close(); }
    using CDPlayUniverse::HostOn;
    using CDPlayUniverse::JoinOn;
};

// The view handlers' clock, in seconds; the targets step it with their frames.
inline float& FuzzSessionNow() {
    static float now = 1.0f;
    return now;
}

// Idempotent: the globals a world frame and its characters read, made once
// with the values a game starts with, and the view handlers' clock.
inline void FuzzSessionGlobals() {
    static bool done = false;
    if (done) return;
    done = true;
    FuzzCharacterTunables();
    const auto real = [](const char* name, float value) {
        if (GlobalVars().GetType(name) != 0) return;
        AddGlobalVar(name, GVT_FLOAT, false);
        *static_cast<float*>(GetGlobalVar(name, GVT_FLOAT)) = value;
    };
    real("ch_light_max", 200.0f);
    for (const char* name : {"col_time", "update_time", "maps_time", "part_time", "light_time", "world_time"})
        real(name, 0.0f);
    // The graphics switches, off.
    for (const char* name : {"gfx_outlines", "gfx_shadows", "gfx_highlights"})
        if (GlobalVars().GetType(name) == 0) AddGlobalVar(name, GVT_INT, false);
    SetViewHandlerClock([] { return FuzzSessionNow(); });
}

// The input's bytes, read in order; past the end every read gives 0.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Done() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint16_t Word() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }
    // A length byte, then that many bytes (as many as are left).
    std::vector<std::uint8_t> Block() {
        std::vector<std::uint8_t> bytes(Byte());
        for (std::uint8_t& b : bytes) b = Byte();
        return bytes;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};
