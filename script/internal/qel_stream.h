// The input the QEL readers read from: the text of one run in memory, with
// the behaviour of a standard input stream that the readers' backtracking
// relies on. Reading past the end sets both the end and the failed state; a
// failed stream reads nothing, tells the invalid position and ignores seeks
// until its state is cleared, so after a failed read the reader resumes
// where the failed matcher left it (a lone "-" read as a number, say).
//
// It also carries the state of one reading pass: the nesting depth and the
// results of the calls and references already read at each position of the
// current statement, so that backtracking neither repeats a command's effect
// nor re-reads nested text exponentially often. Those memos are flat tables
// that keep their storage from one statement to the next: a statement that
// remembers nothing costs nothing to begin.
#pragma once

#include "script/qel_value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CommandTable;

using ScriptStreamPos = std::int64_t;

// Deepest nesting of parentheses, lists, calls, member, index and "*" steps
// one statement may have; deeper text fails the statement.
constexpr int kMaxScriptNesting = 256;

class ScriptStream {
public:
    static constexpr int kEnd = -1;  // the end-of-input mark

    explicit ScriptStream(std::string text);

    // One character (0..255), or kEnd with the failed state (and the end
    // state when the text is exhausted).
    int Get() {
        if (!Good()) {
            m_fail = true;
            return kEnd;
        }
        if (m_pos >= m_text.size()) {
            m_eof = m_fail = true;
            return kEnd;
        }
        return static_cast<unsigned char>(m_text[m_pos++]);
    }
    // Puts the last character back; does nothing on a failed stream.
    void Unget() {
        m_eof = false;
        if (!Good()) m_fail = true;
        else if (m_pos == 0) m_bad = true;
        else --m_pos;
    }
    // The current position, or -1 (and the failed state) when not good.
    ScriptStreamPos Tell() {
        if (Good()) return static_cast<ScriptStreamPos>(m_pos);
        m_fail = true;
        return -1;
    }
    // Moves to a told position; does nothing while failed; an invalid
    // position fails the stream.
    void Seek(ScriptStreamPos pos) {
        m_eof = false;
        if (!Good() || pos < 0 || static_cast<std::size_t>(pos) > m_text.size()) m_fail = true;
        else m_pos = static_cast<std::size_t>(pos);
    }
    void Clear() { m_eof = m_fail = m_bad = false; }
    // Formatted extraction of a double in the classic locale.
    void ExtractNumber(double& value);

    bool Eof() const { return m_eof; }
    bool Fail() const { return m_fail || m_bad; }
    bool Good() const { return !m_eof && !m_fail && !m_bad; }
    std::size_t Size() const { return m_text.size(); }

    // Direct access for the matchers' fast paths, which read the text in
    // place while the stream is good and leave it exactly where the
    // character-by-character reads would have.
    std::string_view Text() const { return m_text; }
    std::size_t Pos() const { return m_pos; }
    void SetPos(std::size_t pos) { m_pos = pos; }

    struct State {
        ScriptStreamPos pos = 0;
        bool eof = false, fail = false, bad = false;
    };
    State Save() const { return {static_cast<ScriptStreamPos>(m_pos), m_eof, m_fail, m_bad}; }
    void Restore(const State& s);

    // ---- the reading pass
    struct MemoKey {
        ScriptStreamPos pos;
        const void* scope;
        std::uint32_t mask;
        std::uint32_t steps;
        bool operator==(const MemoKey&) const = default;
    };
    struct MemoKeyHash {
        std::size_t operator()(const MemoKey& k) const;
    };
    struct CallMemo {
        int result;
        State end;
        ScriptValue value;
        bool pending;   // the value is still with the reader that read the call
    };
    struct RefMemo {
        int result;
        State end;
        ScriptRef target;
        std::uint64_t epoch;   // valid only while the data is unchanged
    };

    // A new statement: positions of the last one are never read again.
    void BeginStatement();
    // Something changed the data (a command ran, a variable was set or
    // declared): remembered references may lead elsewhere now.
    void DataChanged();
    std::uint64_t Epoch() const { return m_epoch; }

    // A call is remembered when it has been read and its value handed over
    // once the reader that read it is done with it (no other reader reads
    // the same position while that one lives), so nothing is copied.
    CallMemo* FindCall(const MemoKey& key);
    void RememberCall(const MemoKey& key, int result);
    void KeepCallValue(const MemoKey& key, ScriptValue&& value);
    RefMemo* FindRef(const MemoKey& key);
    void RememberRef(const MemoKey& key, int result, const ScriptRef& target);

    // The last reference read in place (qel_expr.cpp), for the readers that
    // try the same text next: valid while the data is unchanged.
    struct PlainRef {
        ScriptStreamPos pos = -1;
        const void* scope = nullptr;
        std::uint32_t steps = 0;
        int nesting = 0;
        std::uint64_t epoch = 0;
        int outcome = 0;   // 1 found, -1 fails, 0 not readable in place
        ScriptRef target;
        std::size_t end = 0;
    };
    PlainRef& LastPlainRef() { return m_lastPlainRef; }

    // The table the run reads, whose own entries are the root scope: names
    // at the root are looked up through it (FindInScope), so that its bound
    // commands are found too.
    void SetRootTable(CommandTable* table) { m_rootTable = table; }
    CommandTable* RootTable() const { return m_rootTable; }

    // The argument lists of calls are lent from here and given back, so a
    // call allocates no list once the first few statements have run.
    std::vector<ScriptValue> BorrowArgs();
    void ReturnArgs(std::vector<ScriptValue>&& args);

    // Nesting: Enter is false (and the pass too deep) past the limit.
    bool EnterNested();
    void LeaveNested() { --m_nesting; }
    bool TooDeep() const { return m_tooDeep; }
    int Nesting() const { return m_nesting; }
    // A value read in this run grew past the size limit: true only the first
    // time, so that the run reports it once however often it is read again.
    bool NoteTooLarge() { return !std::exchange(m_tooLarge, true); }

    // An open-addressing table of one statement's memos: the slots used are
    // listed, so beginning the next statement resets only those.
    template <typename Entry>
    class MemoTable {
    public:
        Entry* Find(const MemoKey& key);
        Entry& Insert(const MemoKey& key);
        void Reset();

    private:
        struct Slot {
            MemoKey key{};
            bool used = false;
            Entry entry{};
        };
        void Grow();
        std::vector<Slot> m_slots;
        std::vector<std::uint32_t> m_filled;
    };

private:
    std::string m_text;
    std::size_t m_pos = 0;
    bool m_eof = false, m_fail = false, m_bad = false;

    int m_nesting = 0;
    bool m_tooDeep = false;
    bool m_tooLarge = false;
    std::uint64_t m_epoch = 0;
    MemoTable<CallMemo> m_calls;
    MemoTable<RefMemo> m_refs;
    std::vector<std::vector<ScriptValue>> m_spareArgs;
    PlainRef m_lastPlainRef;
    CommandTable* m_rootTable = nullptr;
};
