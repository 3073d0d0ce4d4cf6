// A run of one statement through a script instance, as a sequence step or an
// object's event script makes it: the instance binds its commands (the
// registry's families and the built-ins), runs the text and lets go. Beside
// each, the same run with the commands copied into the instance's table
// before every run, as binding once replaced. Reports the commands the
// registry holds, which every run can call.
#include "script/command_registry.h"
#include "script/internal/qel_builtins.h"
#include "script/script_instance.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Enters every command in the instance before each run.
class CopyingBinder : public CScriptBinder {
public:
    void Bind(CScriptInstance* instance) override {
        RegisterArithmeticCommands(*instance);
        RegisterLogicCommands(*instance);
        instance->Register(ColorRGBCommand, "colorRGB");
        const std::vector<ScriptCommandEntry>& registry = ScriptCommandRegistry();
        for (auto it = registry.rbegin(); it != registry.rend(); ++it) instance->Register(it->handler, it->name);
    }
    std::unique_ptr<CScriptBinder> Clone() const override { return std::make_unique<CopyingBinder>(); }
};

void RunStatement(benchmark::State& state, const std::string& text, bool copying = false) {
    CScriptInstance instance;
    if (copying) instance.Binders()[0] = std::make_unique<CopyingBinder>();
    double out = 0.0;
    for (auto _ : state) {
        std::istringstream in(text);
        instance.RunBindingValue(in, &out, "out");
        benchmark::DoNotOptimize(out);
    }
    state.counters["registry"] = static_cast<double>(ScriptCommandRegistry().size());
}

void BM_RunNop(benchmark::State& state) { RunStatement(state, "nop();"); }
BENCHMARK(BM_RunNop)->Unit(benchmark::kMicrosecond);

void BM_RunArithmetic(benchmark::State& state) { RunStatement(state, "*out = add(mult(2, 3), sub(5, 1));"); }
BENCHMARK(BM_RunArithmetic)->Unit(benchmark::kMicrosecond);

void BM_RunNopCopying(benchmark::State& state) { RunStatement(state, "nop();", true); }
BENCHMARK(BM_RunNopCopying)->Unit(benchmark::kMicrosecond);

void BM_RunArithmeticCopying(benchmark::State& state) {
    RunStatement(state, "*out = add(mult(2, 3), sub(5, 1));", true);
}
BENCHMARK(BM_RunArithmeticCopying)->Unit(benchmark::kMicrosecond);

}  // namespace
