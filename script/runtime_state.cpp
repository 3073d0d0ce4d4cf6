#include "script/runtime_state.h"

#include "platform/binstream.h"
#include "script/script_runtime.h"

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

namespace {

constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();
// Smallest records: a timer (empty name and code) and a script (empty name,
// no frames, a wait, no lvars, the killed byte).
constexpr std::size_t kMinTimerBytes = 1 + 4 + 1 + 1;
constexpr std::size_t kMinScriptBytes = 1 + 4 + 8 + 4 + 1;

} // namespace

bool WriteScriptRuntimeState(std::ostream& out) {
    ScriptRuntime& rt = TheScriptRuntime();
    if (!rt.avars.Write(out)) return false;

    bool ok = bin::WriteCount(out, rt.timers.size());
    for (const auto& [name, timer] : rt.timers) {
        ok = bin::WriteString(out, name) && ok;
        ok = bin::WriteF32(out, timer.time) && ok;
        ok = bin::WriteString(out, timer.code) && ok;
        ok = bin::WriteU8(out, timer.running) && ok;
    }

    ok = bin::WriteCount(out, rt.scripts.size()) && ok;
    for (const auto& [name, script] : rt.scripts) {
        ok = bin::WriteString(out, name) && ok;
        if (!script->SaveState(out)) return false;
        ok = bin::WriteU8(out, script->killed) && ok;
    }
    return ok && static_cast<bool>(out);
}

bool ReadScriptRuntimeState(std::istream& in) {
    // Everything is read aside first; the live runtime changes only once the
    // whole record has been read.
    GlobalVarTable avars;
    if (!avars.Read(in)) return false;

    std::uint32_t count;
    if (!bin::ReadCount(in, count, kMinTimerBytes)) return false;
    std::map<std::string, ScriptTimer> timers;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        ScriptTimer timer;
        std::uint8_t running;
        if (!bin::ReadString(in, name, kAnyLength) || !bin::ReadF32(in, timer.time) ||
            !bin::ReadString(in, timer.code, kAnyLength) || !bin::ReadU8(in, running))
            return false;
        if (!std::isfinite(timer.time)) return false; // timer commands store finite times

        timer.running = running ? 1 : 0;
        timers[name] = std::move(timer);
    }

    if (!bin::ReadCount(in, count, kMinScriptBytes)) return false;
    std::map<std::string, std::shared_ptr<CGlobalScript>> scripts;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        if (!bin::ReadString(in, name, kAnyLength)) return false;
        // The sequences come from the script's file as it is now.
        std::shared_ptr<CGlobalScript> script = MakeGlobalScript(name);
        std::uint8_t killed;
        if (!script || !script->LoadState(in) || !bin::ReadU8(in, killed)) return false;
        script->killed = killed ? 1 : 0;
        scripts[name] = std::move(script);
    }

    ResetScriptRuntime();
    ScriptRuntime& rt = TheScriptRuntime();
    rt.avars = avars;
    rt.timers.swap(timers);
    rt.scripts.swap(scripts);
    return true;
}
