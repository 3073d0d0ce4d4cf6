// Sequences: named lists of operations (each a short QEL text) that a
// scripted object steps through frame by frame. One operation follows the
// next in the same frame until a `wait` holds the sequence; a stack of
// active sequences lets one sequence call another and return.
//
// The operations reach their runner through the commands wait, seq_jump,
// seq_push, seq_pop and lvar, which BindCommands puts into each operation's
// table.
#pragma once

#include "script/global_var.h"
#include "script/sequence_wait_state.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

class CommandTable;

// A named sequence, and also one frame of a runner's stack.
struct CSequence {
    std::vector<std::string> operations;
    std::int32_t step = 0; // index of the current operation
    std::string name;
};

// Operations executed by one Run call at most; more means a sequence loops
// without a wait. Runs the frame's budget of work cut short count on: the
// cap is on the steps since the runner last came to rest.
constexpr int kMaxSequenceSteps = 300;

class CSequenceRunner {
public:
    // The wait state is the owner's; the runner only uses it.
    explicit CSequenceRunner(CSequenceWaitState* wait);
    virtual ~CSequenceRunner();
    // A runner is copied only by an owner that hands the copy its own wait
    // state (the protected constructor below); the wait pointer never moves.
    CSequenceRunner(const CSequenceRunner&) = delete;
    CSequenceRunner& operator=(const CSequenceRunner&) = delete;

    // Steps the top sequence until a wait holds it (at most 300 operations,
    // and none once the frame's scripts have done their work), then lets
    // the wait's time run down by dt. Owners call it once a frame.
    virtual void Run(float dt);
    // Reads the sequences from a description text; false after a reported
    // error. name is what the error boxes call the text, and an operation
    // that does not read (with its sequence and place).
    virtual bool LoadSequences(const std::string& text, const std::string& name);
    // The runner record of saved games: the stack's names and steps, the
    // wait and the lvars. Operation texts come from the description again.
    virtual bool SaveState(std::ostream& out) const;
    // Reads a runner record against the sequences already loaded. A short or
    // corrupt record, or one naming a sequence the description no longer has,
    // fails and leaves the runner as it was.
    virtual bool LoadState(std::istream& in);
    // Makes this runner the one the sequence commands act on and registers
    // them in the table.
    virtual void BindCommands(CommandTable& table);
    // -1 while a wait holds, 1 when a passing wait has run out, else 0.
    virtual int CanStep() const;

    // Runs one operation text in a fresh script instance with this runner's
    // commands; the wait is reset first. True when the text was run.
    bool ExecuteOperation(const std::string& text);
    // What "Error In" names for the operation on top: the description's name,
    // the sequence and the operation's place in it (from 0, as seq_jump
    // counts).
    std::string OperationSource() const;
    // Drops the sequence table.
    void ClearSequences() { m_sequences.clear(); }

    std::vector<CSequence>& Stack() { return m_stack; }
    const std::vector<CSequence>& Stack() const { return m_stack; }
    std::map<std::string, CSequence>& Sequences() { return m_sequences; }
    const std::map<std::string, CSequence>& Sequences() const { return m_sequences; }
    GlobalVarTable& LocalVars() { return m_lvars; }
    const GlobalVarTable& LocalVars() const { return m_lvars; }
    CSequenceWaitState& Wait() const { return *m_wait; }
    // A new description may loop again: the runaway warning is shown anew.
    void ForgetLoopWarning() { m_loopReported = false; }

protected:
    // A copy of other's stack, sequences and lvars running on wait, which
    // the owner fills with a copy of other's wait itself.
    CSequenceRunner(const CSequenceRunner& other, CSequenceWaitState* wait);
    // The same into an existing runner, which keeps its own wait pointer.
    void CopyRunnerState(const CSequenceRunner& other);

private:
    CSequenceWaitState* m_wait;                   // not owned
    std::vector<CSequence> m_stack;               // first: the base sequence; last: the top
    std::map<std::string, CSequence> m_sequences; // byte-wise name order
    GlobalVarTable m_lvars;
    std::string m_sourceName;    // the description's name (LoadSequences)
    int m_stepsUnheld = 0;       // operations since a wait last held the runner
    bool m_loopReported = false; // "Infinite Loop Suspected" has been shown
};

// A runner that holds its own wait state: the base of global scripts and
// item descriptions. A copy takes the whole runner state, wait included, and
// runs on its own wait, never the source's.
class CSequenceScript : public CSequenceRunner {
public:
    CSequenceScript() : CSequenceRunner(&m_ownWait) {}
    CSequenceScript(const CSequenceScript& other) : CSequenceRunner(other, &m_ownWait), m_ownWait(other.m_ownWait) {}
    CSequenceScript& operator=(const CSequenceScript& other) {
        CopyRunnerState(other);
        m_ownWait = other.m_ownWait;
        return *this;
    }

private:
    CSequenceWaitState m_ownWait;
};

// The runner the sequence commands act on: the one whose commands were bound
// last. A run that binds a runner's commands outside ExecuteOperation holds
// it with TScopedCurrentObject (script/current_object.h), so that the outer
// runner is the context again when a nested run ends.
CSequenceRunner*& SequenceCommandContext();

// Shared with avar: reads, or sets and reads, a double or string variable of
// a table, making it (saved) when missing and remaking it when a value of
// the other kind is stored. value may be null. The result is the value after
// the call. False, with nothing changed, when the frame has no work left for
// the texts it would copy (script/script_work.h), or when the table's names
// and texts would pass the size limit of one value (ScriptVariableBytes;
// reported under the command's name).
bool AccessScriptVariable(GlobalVarTable& table, const std::string& command, const std::string& name,
                          const class ScriptValue* value, class ScriptValue& result);
// What a table of script variables holds: each variable's name and text,
// and kScriptVariableBytes for its record.
constexpr std::size_t kScriptVariableBytes = 64;
std::size_t ScriptVariableBytes(const GlobalVarTable& table);
