#include "script/sequence.h"

#include "platform/binstream.h"
#include "platform/msgbox.h"
#include "script/qel_command_table.h"
#include "script/script_instance.h"
#include "script/script_work.h"

#include <sstream>

namespace {

// The runner the sequence commands act on: the one whose commands were bound
// last. One slot for the whole program, as a command handler gets nothing
// but its call; ExecuteOperation puts back what stood here before, so an
// operation that runs another runner's operation inside it still acts on
// its own runner afterwards.
CSequenceRunner* g_context = nullptr;

// Makes frame `top` a copy of a sequence that the next Run step enters at
// position, and sets the wait so that the step is not held.
void EnterSequence(CSequence& top, const CSequence& sequence, std::int32_t position) {
    top = sequence;
    top.step = position - 1; // Run adds 1 after the operation
    g_context->Wait().remaining = -1.0f;
    g_context->Wait().mode = SEQ_WAIT_PASS;
}

// seq_jump and seq_push: (name [, position]).
int JumpOrPush(ScriptCallContext* ctx, const std::string& command, bool push) {
    static const std::uint32_t kinds[] = {SK_STRING, SK_NUMBER};
    if (CheckScriptArgs(ctx, command, 1, 2, kinds) < 0) return -1;
    const std::string& name = ctx->args[0].AsString();
    auto& table = g_context->Sequences();
    auto found = table.find(name);
    if (found == table.end()) {
        ReportScriptError("QEL " + command + ": Unknown Sequence:\n" + name);
        return -1;
    }
    const std::int32_t position = ctx->args.size() > 1 ? ctx->args[1].AsInt() : 0;
    const std::size_t count = found->second.operations.size();
    if (position < 0 || static_cast<std::size_t>(position) >= count) {
        ReportScriptError("QEL " + command + ": Incorrect Operation Position Given In Call To: " + name +
                          ".\n    Value Given: " + std::to_string(position) + "\n    Valid Range: [0 ... " +
                          std::to_string(count) + ")");
        return -1;
    }
    auto& stack = g_context->Stack();
    if (push || stack.empty())
        stack.emplace_back();
    EnterSequence(stack.back(), found->second, position);
    ctx->result.SetNumber(1.0);
    return 1;
}

int SeqJump(ScriptCallContext* ctx) { return JumpOrPush(ctx, "seq_jump", false); }
int SeqPush(ScriptCallContext* ctx) { return JumpOrPush(ctx, "seq_push", true); }

int SeqPop(ScriptCallContext* ctx) {
    if (!ctx->args.empty()) {
        ReportScriptError("QEL seq_pop: Requires 0 Args.");
        return -1;
    }
    auto& stack = g_context->Stack();
    if (stack.size() < 2) {
        ReportScriptError("QEL seq_pop: Base Sequence Can Not Be Popped.");
        return -1;
    }
    stack.pop_back();
    g_context->Wait().remaining = -1.0f;
    g_context->Wait().mode = SEQ_WAIT_PASS;
    ctx->result.SetNumber(1.0);
    return 1;
}

int WaitCommand(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {SK_NUMBER, SK_NUMBER};
    if (CheckScriptArgs(ctx, "wait", 1, 2, kinds) < 0) return -1;
    CSequenceWaitState& wait = g_context->Wait();
    wait.remaining = ScriptNumberToFloat(ctx->args[0].AsNumber());
    wait.mode = ctx->args.size() == 1 || ctx->args[1].AsNumber() == 0.0 ? SEQ_WAIT_HOLD : SEQ_WAIT_PASS;
    ctx->result.SetNumber(1.0);
    return 1;
}

int LocalVar(ScriptCallContext* ctx) {
    static const std::uint32_t kinds[] = {SK_STRING, SK_NUMBER | SK_STRING};
    if (CheckScriptArgs(ctx, "lvar", 1, 2, kinds) < 0) return -1;
    return AccessScriptVariable(g_context->LocalVars(), "lvar", ctx->args[0].AsString(),
                                ctx->args.size() > 1 ? &ctx->args[1] : nullptr, ctx->result)
               ? 1
               : -1;
}

// A name, its zero byte and a 32-bit step.
constexpr std::size_t kMinFrameBytes = 5;

} // namespace

std::size_t ScriptVariableBytes(const GlobalVarTable& table) {
    std::size_t bytes = 0;
    for (const GlobalVar& v : table.Records()) {
        bytes += kScriptVariableBytes + v.name.size();
        if (v.Type() == GVT_STRING) bytes += static_cast<const std::string*>(v.GetData(GVT_STRING))->size();
    }
    return bytes;
}

bool AccessScriptVariable(GlobalVarTable& table, const std::string& command, const std::string& name,
                          const ScriptValue* value, ScriptValue& result) {
    CLockGuard guard(table.Lock());
    const bool text = value && value->Is(SK_STRING);
    // The text stored and the copy given back.
    if (text && !ChargeScriptWork(2 * ScriptStringBytes(value->AsString().size()))) return false;
    GlobalVar* v = table.Find(name);
    // A table a script fills holds at most the size limit of one value: a
    // new variable, or a longer text, is weighed against the whole table,
    // whose reading the frame's work pays for.
    const std::size_t before = !v ? 0
                               : v->Type() == GVT_STRING
                                   ? static_cast<const std::string*>(v->GetData(GVT_STRING))->size()
                                   : 0;
    const std::size_t after = text ? value->AsString().size() : 0;
    if (!v || after > before) {
        if (!ChargeScriptWork(table.Records().size() * kScriptVariableBytes)) return false;
        const std::size_t grown = ScriptVariableBytes(table) + after - before +
                                  (v ? 0 : kScriptVariableBytes + name.size());
        if (grown > ScriptValueLimit()) {
            ReportScriptError("QEL " + command + ": Variables Larger Than The Size Limit.");
            return false;
        }
    }
    if (v && value && v->Type() != (text ? GVT_STRING : GVT_DOUBLE)) {
        table.Remove(name);
        v = nullptr;
    }
    if (!v) {
        table.AddGlobalVar(name, text ? GVT_STRING : GVT_DOUBLE, true);
        v = table.Find(name);
    }
    if (value) {
        if (text)
            v->SetString(value->AsString());
        else
            *static_cast<double*>(v->GetData(GVT_DOUBLE)) = value->AsNumber();
    }
    if (v->Type() == GVT_STRING) {
        const auto* stored = static_cast<const std::string*>(v->GetData(GVT_STRING));
        if (!text && !ChargeScriptWork(ScriptStringBytes(stored->size()))) return false;
        result.SetString(*stored);
    } else {
        result.SetNumber(v->Number());
    }
    return true;
}

CSequenceRunner*& SequenceCommandContext() { return g_context; }

CSequenceRunner::CSequenceRunner(CSequenceWaitState* wait) : m_wait(wait) {}

// The copy is not the commands' context: only binding makes a runner that.
CSequenceRunner::CSequenceRunner(const CSequenceRunner& other, CSequenceWaitState* wait)
    : m_wait(wait), m_stack(other.m_stack), m_sequences(other.m_sequences), m_lvars(other.m_lvars),
      m_sourceName(other.m_sourceName), m_stepsUnheld(other.m_stepsUnheld), m_loopReported(other.m_loopReported) {}

void CSequenceRunner::CopyRunnerState(const CSequenceRunner& other) {
    if (this == &other) return;
    m_stack = other.m_stack;
    m_sequences = other.m_sequences;
    m_lvars = other.m_lvars;
    m_sourceName = other.m_sourceName;
    m_stepsUnheld = other.m_stepsUnheld;
    m_loopReported = other.m_loopReported;
}

CSequenceRunner::~CSequenceRunner() {
    // A handler must never reach a runner that is gone.
    if (g_context == this) g_context = nullptr;
}

int CSequenceRunner::CanStep() const {
    if (m_wait->mode == SEQ_WAIT_HOLD && m_wait->remaining > 0.0f) return -1;
    if (m_wait->mode == SEQ_WAIT_PASS && m_wait->remaining <= 0.0f) return 1;
    return 0;
}

void CSequenceRunner::Run(float dt) {
    bool runaway = false;
    for (;;) {
        // Held by a wait (or with nothing to step), the runner has come to
        // rest: its count of steps starts again.
        if (m_stack.empty() || CanStep() < 0) {
            m_stepsUnheld = 0;
            break;
        }
        CSequence& top = m_stack.back();
        // A sequence without operations has nothing to step into.
        if (top.operations.empty()) {
            m_stepsUnheld = 0;
            break;
        }
        // Off either end (run past its last operation, or entered from
        // outside a step), a sequence starts again at its first operation.
        if (top.step < 0 || static_cast<std::size_t>(top.step) >= top.operations.size()) top.step = 0;
        const std::size_t length = top.operations[static_cast<std::size_t>(top.step)].size();
        // A frame whose scripts have done their work, or have too little
        // left to start the operation, stops here as at the cap of steps: the
        // sequence goes on in the next frame, its steps still counted, so
        // that a loop the budget cuts short is told of as one the cap stops.
        if (!ScriptFrameCanStartRun(length)) {
            // One that no frame could start is refused (the frame says so)
            // and stepped past, as an operation that does not read.
            if (!ScriptFrameSpent() && ScriptRunStartWork(length) > ScriptFrameBudget() &&
                !ChargeScriptWork(ScriptRunStartWork(length))) {
                ++m_stepsUnheld;
                ++top.step;
            }
            break;
        }
        if (m_stepsUnheld >= kMaxSequenceSteps) {
            m_stepsUnheld = 0;
            runaway = true;
            break;
        }
        ++m_stepsUnheld;
        const std::string operation = top.operations[static_cast<std::size_t>(top.step)];
        ExecuteOperation(operation);
        // The operation may have pushed, jumped or popped: step the frame on
        // top now.
        if (!m_stack.empty()) ++m_stack.back().step;
    }
    // Said once per runner: a box every frame would leave the game unplayable.
    if (runaway && !m_loopReported) {
        m_loopReported = true;
        ShowMessageBox("Infinite Loop Suspected", "Script Error", MB_OK | MB_ICONEXCLAMATION);
    }
    if (m_wait->mode != SEQ_WAIT_NONE) m_wait->remaining -= dt;
}

std::string CSequenceRunner::OperationSource() const {
    if (m_stack.empty()) return m_sourceName;
    const CSequence& top = m_stack.back();
    if (top.step < 0 || static_cast<std::size_t>(top.step) >= top.operations.size()) return m_sourceName;
    return m_sourceName + ", Sequence " + top.name + ", Operation " + std::to_string(top.step);
}

bool CSequenceRunner::ExecuteOperation(const std::string& text) {
    CSequenceRunner* const outer = g_context;
    CScriptInstance instance;
    // A statement that does not read is told of by where it stands.
    instance.SetSourceName(OperationSource());
    m_wait->Reset();
    BindCommands(instance);
    std::istringstream in(text);
    const bool result = instance.Run(in);
    g_context = outer;
    return result;
}

void CSequenceRunner::BindCommands(CommandTable& table) {
    g_context = this;
    static const BoundScriptCommands s_sequenceCommands{
        {WaitCommand, "wait"}, {SeqJump, "seq_jump"}, {SeqPush, "seq_push"}, {SeqPop, "seq_pop"}, {LocalVar, "lvar"},
    };
    table.Bind(s_sequenceCommands);
}

bool CSequenceRunner::SaveState(std::ostream& out) const {
    bool ok = bin::WriteCount(out, m_stack.size());
    for (const CSequence& frame : m_stack) {
        ok = bin::WriteString(out, frame.name) && ok;
        ok = bin::WriteI32(out, frame.step) && ok;
    }
    if (!m_wait->Save(out)) return false;
    return m_lvars.Write(out) && ok;
}

bool CSequenceRunner::LoadState(std::istream& in) {
    std::uint32_t count;
    if (!bin::ReadCount(in, count, kMinFrameBytes)) return false;
    std::vector<CSequence> stack;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        std::int32_t step;
        if (!bin::ReadString(in, name, bin::BytesLeft(in)) || !bin::ReadI32(in, step)) return false;
        auto found = m_sequences.find(name);
        if (found == m_sequences.end()) return false;
        // -1 (a jump to 0 not yet stepped) up to the operation count (a final
        // wait) are what a running sequence can leave; Run takes both ends
        // back to the first operation.
        if (step < -1 || static_cast<std::int64_t>(step) > static_cast<std::int64_t>(found->second.operations.size()))
            return false;
        stack.push_back(found->second);
        stack.back().step = step;
    }
    // The wait is the owner's object: keep its old state to put back when the
    // rest of the record fails.
    std::stringstream before;
    m_wait->Save(before);
    GlobalVarTable lvars;
    if (!m_wait->Load(in) || !lvars.Read(in)) {
        m_wait->Load(before);
        return false;
    }
    m_stack.swap(stack);
    m_lvars = lvars;
    return true;
}
