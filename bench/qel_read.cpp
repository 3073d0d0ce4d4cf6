// Reading speed of QEL text: call statements of the globals-file form,
// member assignments into a Container, assignments through Pointer
// variables, and expressions nested 1 to 32 deep. Reading must grow linearly with the text and not exponentially
// with nesting. Reports statements per second.
#include "script/internal/qel_builtins.h"
#include "script/internal/qel_program.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

int AddVar(ScriptCallContext* ctx) {
    ctx->result.SetNumber(static_cast<double>(ctx->args.size()));
    return 1;
}

int Wrap(ScriptCallContext* ctx) {
    if (!ctx->args.empty()) ctx->result.Assign(ctx->args[0]);
    return 1;
}

constexpr int kProps = 16;  // members of the Container "p"

// Reads `text` after `setup` in a fresh scope; `members` adds the Container
// "p" of kProps Numbers.
void ReadText(benchmark::State& state, const std::string& setup, const std::string& text, int statements,
              bool members = false) {
    for (auto _ : state) {
        state.PauseTiming();
        ScriptContainer scope;
        ScriptEntry(scope, "add_var").value.SetFunction(ScriptFunction{AddVar, 1});
        ScriptEntry(scope, "wrap").value.SetFunction(ScriptFunction{Wrap, 1});
        if (members) {
            ScriptContainer p;
            for (int k = 0; k < kProps; ++k) ScriptEntry(p, "prop_" + std::to_string(k)).value.SetNumber(0.0);
            ScriptEntry(scope, "p").value.SetContainer(std::move(p));
        }
        {
            ScriptStream s(setup);
            ProgramReader(&scope).Read(s);
        }
        ScriptStream stream(text);
        state.ResumeTiming();
        if (ProgramReader(&scope).Read(stream) != 1) state.SkipWithError("text failed to read");
    }
    state.counters["statements/s"] =
        benchmark::Counter(static_cast<double>(statements) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["ns/byte"] = benchmark::Counter(static_cast<double>(text.size()) * 1e-9 * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AddVarCalls(benchmark::State& state) {
    std::string text;
    const int n = 10000;
    for (int i = 0; i < n; ++i)
        text += "add_var(\"var_" + std::to_string(i) + "\", \"float\", " + std::to_string(i) + ".5);\n";
    ReadText(state, "", text, n);
}
BENCHMARK(BM_AddVarCalls)->Unit(benchmark::kMillisecond);

void BM_MemberAssignments(benchmark::State& state) {
    std::string text;
    const int n = 10000;
    for (int i = 0; i < n; ++i)
        text += "p.prop_" + std::to_string(i % kProps) + " = " + std::to_string(i) + ".25;\n";
    ReadText(state, "", text, n, true);
}
BENCHMARK(BM_MemberAssignments)->Unit(benchmark::kMillisecond);

void BM_PointerAssignments(benchmark::State& state) {
    std::string text;
    const int n = 10000;
    for (int i = 0; i < n; ++i) text += "*p = " + std::to_string(i) + ";\n";
    ReadText(state, "var x = 0; var p = &x;", text, n);
}
BENCHMARK(BM_PointerAssignments)->Unit(benchmark::kMillisecond);

// 1000 statements, each nested `depth` deep in parentheses, calls, lists
// and "*" steps.
void BM_Nested(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    std::string setup = "var p0 = 1;";
    for (int i = 1; i <= depth; ++i)
        setup += "var p" + std::to_string(i) + " = &p" + std::to_string(i - 1) + ";";
    std::string value;
    switch (kind) {
    case 0: value = std::string(depth, '(') + "p0" + std::string(depth, ')'); break;
    case 1:
        value = "1";
        for (int i = 0; i < depth; ++i) value = "wrap(" + value + ")";
        break;
    case 2: value = std::string(depth, '{') + std::string(depth, '}'); break;
    case 3: value = std::string(depth, '*') + "p" + std::to_string(depth); break;
    }
    std::string text;
    const int n = 1000;
    for (int i = 0; i < n; ++i) text += "var y" + std::to_string(i) + " = " + value + ";\n";
    ReadText(state, setup, text, n);
}
BENCHMARK(BM_Nested)
    ->ArgNames({"depth", "kind"})
    ->ArgsProduct({{1, 2, 4, 8, 16, 32, 128, 255}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// One long statement of `count` repeats of a piece: a list of numbers, of
// empty lists, of short texts, a call with that many arguments, one long
// text. Reading must cost no more than the length of the text says.
void BM_LongStatement(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int count = 100000;
    std::string text;
    const auto repeat = [&](const std::string& open, const std::string& piece, const std::string& close) {
        text = open;
        for (int i = 0; i < count; ++i) text += (i ? "," : "") + piece;
        text += close;
    };
    switch (kind) {
    case 0: repeat("var l = {", "1", "};"); break;
    case 1: repeat("var l = {", "{}", "};"); break;
    case 2: repeat("var l = {", "\"ab\"", "};"); break;
    case 3: repeat("wrap(", "1", ");"); break;
    case 4: text = "var s = \"" + std::string(static_cast<std::size_t>(count) * 10, 'x') + "\";"; break;
    case 5: repeat("var l = {", "p0", "};"); break;
    }
    ReadText(state, "var p0 = 1;", text, 1);
}
BENCHMARK(BM_LongStatement)->ArgName("kind")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// push_back refused, line after line, for a list already at the size
// limit: a list of numbers doubled onto itself, then pushed onto itself 40
// times more. What a refusal costs is the counting of the list.
void BM_RefusedPushBack(benchmark::State& state) {
    const bool ontoItself = state.range(0) != 0;
    std::string setup = "var l = {1, 2, 3, 4, 5, 6, 7, 8};";
    for (int i = 0; i < 24; ++i) setup += "push_back(&l, l);";
    setup += "var v = l;";
    std::string text;
    for (int i = 0; i < 40; ++i) text += ontoItself ? "push_back(&l, l);" : "push_back(&l, 1);";
    std::unique_ptr<CommandTable> table;
    for (auto _ : state) {
        state.PauseTiming();
        table = std::make_unique<CommandTable>(); // the last one freed untimed
        RegisterPerRunCommands(*table);
        {
            ScriptStream s(setup);
            ProgramReader(&table->Entries()).Read(s);
        }
        ScriptStream stream(text);
        state.ResumeTiming();
        ProgramReader(&table->Entries()).Read(stream);
    }
    state.counters["refusals/s"] =
        benchmark::Counter(40.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RefusedPushBack)->ArgName("onto_itself")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
