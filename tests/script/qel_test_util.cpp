/*
 * Renders script values as short text for comparison and runs script programs against a scope
 * filled with counting commands. AddProbes binds the handlers below to names in a scope, and
 * RunText then reads a program against that scope. The handlers leave their traces in two globals,
 * which keep growing across tests until ResetProbes empties them, so a test that checks counts has
 * to reset first.
 */
#include "tests/script/qel_test_util.h"

#include <charconv>

namespace qeltest {

std::map<std::string, int> g_calls;
std::vector<std::vector<ScriptValue>> g_recorded;

// Emptying g_recorded also restarts the results of rec at 1, since rec returns the size of that
// list.
void ResetProbes() {
    g_calls.clear();
    g_recorded.clear();
}

// Recurses into vectors, containers and the targets of live pointers, so a value must not lead
// back to itself through a pointer.
std::string Dump(const ScriptValue& v) {
    switch (v.Kind()) {
    case SK_NONE: return "none";
    case SK_NUMBER: {
        char buf[64];
        // to_chars writes the shortest digits that read back to the same double and adds no
        // terminator, hence the end taken from r.ptr.
        auto r = std::to_chars(buf, buf + sizeof buf, v.AsNumber());
        return std::string(buf, r.ptr);
    }
    case SK_STRING: return "\"" + v.AsString() + "\"";
    case SK_VECTOR: {
        std::string out = "{";
        // A size above 1 means an element already follows the brace, so a comma is due; each
        // dumped element has at least one character.
        for (const ScriptValue& e : *v.VectorData()) out += (out.size() > 1 ? "," : "") + Dump(e);
        return out + "}";
    }
    case SK_CONTAINER: {
        std::string out = "[";
        for (const auto& [name, e] : *v.ContainerData())
            out += (out.size() > 1 ? "," : "") + name + ":" + Dump(e.value);
        return out + "]";
    }
    case SK_POINTER: {
        // The address is tested first because Get gives null in both cases: a pointer to a
        // destroyed value still has an address, one set to null has none.
        const ScriptRef* cell = v.PointerCell();
        if (!cell->Address()) return "&null";
        return cell->Get() ? "&" + Dump(*cell->Get()) : "&dead";
    }
    case SK_FUNCTION: return v.FunctionData()->form == 1 ? "fn" : "fn0";
    case SK_VOID: return "void";
    }
    return "?";
}

namespace {

int Num(ScriptCallContext* c) {
    ++g_calls["num"];
    c->result.SetNumber(7);
    return 1;
}
int Str(ScriptCallContext* c) {
    ++g_calls["str"];
    c->result.SetString("s");
    return 1;
}
int Vec(ScriptCallContext* c) {
    ++g_calls["vec"];
    ScriptVector v(1);
    v[0].SetNumber(1);
    c->result.SetVector(std::move(v));
    return 1;
}
int Cont(ScriptCallContext* c) {
    ++g_calls["cont"];
    ScriptContainer inner;
    ScriptEntry(inner, "c").value.SetNumber(1);
    ScriptContainer outer;
    ScriptEntry(outer, "b").value.SetContainer(inner);
    ScriptEntry(outer, "n").value.SetNumber(2);
    c->result.SetContainer(std::move(outer));
    return 1;
}
int Fnr(ScriptCallContext* c) {
    ++g_calls["fnr"];
    // Calling fnr counts only "fnr"; "num" goes up when the returned Function is itself called.
    c->result.SetFunction(ScriptFunction{Num, 1});
    return 1;
}
int Nonr(ScriptCallContext*) {
    ++g_calls["nonr"];
    return 1;
}
int Rec(ScriptCallContext* c) {
    ++g_calls["rec"];
    // Stored before the count is taken, so the first call returns 1.
    g_recorded.push_back(c->args);
    c->result.SetNumber(static_cast<double>(g_recorded.size()));
    return 1;
}
int Failing(ScriptCallContext* c) {
    ++g_calls["failing"];
    c->result.SetNumber(5);
    ReportScriptError("QEL failing: Broken.");
    return -1;
}
// Counts the call even when it refuses the arguments. A wrong argument count, a dead target or a
// target that is no vector gives -1 and changes nothing.
int Push(ScriptCallContext* c) {
    ++g_calls["push"];
    if (c->args.size() != 2) return -1;
    ScriptValue* target = c->args[0].PointerTarget();
    if (!target || !target->VectorData()) return -1;
    target->VectorData()->push_back(c->args[1]);
    return 1;
}

}  // namespace

void AddProbes(ScriptContainer& scope) {
    const struct {
        ScriptHandler h;
        const char* name;
    } probes[] = {{Num, "num"},   {Str, "str"}, {Vec, "vec"},         {Cont, "cont"}, {Fnr, "fnr"},
                  {Nonr, "nonr"}, {Rec, "rec"}, {Failing, "failing"}, {Push, "push"}};
    for (const auto& p : probes) ScriptEntry(scope, p.name).value.SetFunction(ScriptFunction{p.h, 1});
}

int RunText(ScriptContainer& scope, const std::string& text) {
    ScriptStream stream(text);
    ProgramReader program(&scope);
    return program.Read(stream);
}

}  // namespace qeltest
