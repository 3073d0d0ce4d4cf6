// time_get, time_set and time_set_rate: the scripts' hold on the current
// world clock. Each checks its arguments first, then that a clock is current.
#include "script/command_family.h"
#include "script/qel_command_table.h"
#include "world/world_clock.h"

#include <cstdint>
#include <string>

namespace {

// The current clock, or null after the command's "No Action Clock" message.
CWorldClock* RequireClock(const char* command) {
    CWorldClock* clock = CurrentWorldClock();
    if (!clock) ReportScriptError(std::string("QEL ") + command + ": No Action Clock Specified.");
    return clock;
}

int TimeGet(ScriptCallContext* ctx) {
    if (CheckScriptArgs(ctx, "time_get", 0, 0, nullptr) < 0) return -1;
    CWorldClock* clock = RequireClock("time_get");
    if (!clock) return -1;
    ctx->result.SetNumber(clock->time);
    return 1;
}

int TimeSet(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {SK_NUMBER};
    if (CheckScriptArgs(ctx, "time_set", 1, 1, kinds) < 0) return -1;
    CWorldClock* clock = RequireClock("time_set");
    if (!clock) return -1;
    clock->time = static_cast<float>(ctx->args[0].AsNumber());
    ctx->result.SetNumber(1.0);
    return 1;
}

int TimeSetRate(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {SK_NUMBER};
    if (CheckScriptArgs(ctx, "time_set_rate", 1, 1, kinds) < 0) return -1;
    CWorldClock* clock = RequireClock("time_set_rate");
    if (!clock) return -1;
    clock->rate = static_cast<float>(ctx->args[0].AsNumber());
    ctx->result.SetNumber(1.0);
    return 1;
}

const ScriptCommandFamily s_timeCommands{
    {TimeGet, "time_get"},
    {TimeSet, "time_set"},
    {TimeSetRate, "time_set_rate"},
};

} // namespace
