// The expression readers of QEL: references that yield the address of an
// existing value, values of each kind, and command calls. They read and
// evaluate in the same pass.
//
// A call is performed once per position of the text: when backtracking
// reads the same call again (a value tried as a Number, then as a String,
// ...), the result of the first performance is reused. References read at
// one position are remembered until the data changes, so nested
// parentheses and "*" steps cost linear time.
//
// Most references are names, members, parentheses and "*" steps with no
// index before the next character that cannot belong to them. Such a
// reference performs nothing, so trying its steps in order comes down to
// one descent through its text; it is read that way, in place, and only a
// reference with an index, a comment or the end of the text in it goes
// through the steps one by one.
#pragma once

#include "script/internal/qel_reader.h"
#include "script/qel_command_table.h"

#include <memory>

class ReferenceReader final : public ConstructReader {
public:
    enum Step : std::uint32_t {
        STEP_MEMBER = 1,
        STEP_INDEX = 2,
        STEP_PARENS = 4,
        STEP_DEREF = 8,
        STEP_NAME = 16,
        STEP_ALL = 31,
    };
    explicit ReferenceReader(const ScriptScope& scope, std::uint32_t kindMask = SK_ANY,
                             std::uint32_t steps = STEP_ALL, bool nested = false)
        : ConstructReader(scope, nested), m_mask(kindMask), m_steps(steps) {}

    int Read(ScriptStream& s) override;
    // The value referred to; null when it has been destroyed since.
    ScriptValue* Target() const { return m_target.Get(); }
    const ScriptRef& TargetRef() const { return m_target; }

private:
    int ReadSteps(ScriptStream& s);
    int Accept(ScriptValue* v);
    // 1 or -1 when the reference could be read in place, 0 when its steps
    // must be read one by one.
    int ReadInPlace(ScriptStream& s, ScriptContainer* scope);

    std::uint32_t m_mask;
    std::uint32_t m_steps;
    ScriptRef m_target;
};

// A value of the expected kind, or of any kind when expected is SK_NONE.
// It may hold at most `room` bytes (ScriptValueBytes), the size limit
// unless a list being read has used some of it: a copy of a value that
// would not fit is refused before it is made, and so is one the frame has
// no work left for (script/script_work.h). A reader told to lend reads a
// String, Vector or Container variable as that variable (Lent) instead of
// a copy, leaving Value none.
class ValueReader final : public ConstructReader {
public:
    explicit ValueReader(const ScriptScope& scope, std::uint32_t expected = SK_NONE, bool nested = false)
        : ConstructReader(scope, nested), m_expected(expected), m_room(ScriptValueLimit()) {}
    int Read(ScriptStream& s) override;
    ScriptValue& Value() { return m_value; }
    // The bytes of the value read (ScriptValueBytes), as its reading counted
    // them: a list gives the count its elements added up, so that a list
    // nested in lists is counted once, not again at every level around it.
    std::size_t Bytes() const { return m_bytes; }
    void SetRoom(std::size_t bytes) { m_room = bytes; }
    void SetLend(bool lend) { m_lend = lend; }
    const ScriptRef& Lent() const { return m_lent; }

private:
    int ReadBranches(ScriptStream& s);
    // Whether the value read fits the room; says so once when it does not.
    bool Fits(ScriptStream& s, const ScriptValue& value);
    ScriptValue m_value;
    ScriptRef m_lent;
    std::uint32_t m_expected;
    std::size_t m_room;
    std::size_t m_bytes = 0;
    std::size_t m_listBytes = 0; // a list read from its text: its bytes, 0 otherwise
    bool m_lend = false;
};

class NumberExprReader final : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
    double Number() const { return m_number; }

private:
    double m_number = 0.0;
};

// A text; one copied from a variable or a command's result must fit the
// room (as a String value) and the frame's work, checked before the copy.
// Told to lend, it takes a String variable as it is (Lent) instead.
class StringExprReader final : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
    std::string& Text() { return m_text; }
    void SetRoom(std::size_t bytes) { m_room = bytes; }
    void SetLend(bool lend) { m_lend = lend; }
    const ScriptRef& Lent() const { return m_lent; }

private:
    bool CopyFrom(ScriptStream& s, const std::string& text);
    std::string m_text;
    ScriptRef m_lent;
    std::size_t m_room = ScriptValueLimit();
    bool m_lend = false;
};

class PointerExprReader final : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
    const ScriptRef& Address() const { return m_address; }

private:
    ScriptRef m_address;
};

// The list is made only once one has been read (an empty list already
// costs storage), and handed over whole. Each element a list of text makes
// counts its record as work (script/script_work.h), as a copy would.
class VectorExprReader final : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
    std::unique_ptr<ScriptVector> TakeElements() { return std::move(m_elements); }
    // The bytes of the list made (ScriptValueBytes).
    std::size_t Bytes() const { return m_bytes; }
    // As ValueReader::SetRoom, for the list as a value.
    void SetRoom(std::size_t bytes) { m_room = bytes; }
    // As ValueReader's: a list variable is read as itself, no elements made.
    void SetLend(bool lend) { m_lend = lend; }
    const ScriptRef& Lent() const { return m_lent; }

private:
    std::unique_ptr<ScriptVector> m_elements;
    ScriptRef m_lent;
    std::size_t m_bytes = 0;
    std::size_t m_room = ScriptValueLimit();
    bool m_lend = false;
};

class FunctionExprReader final : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
    const ScriptFunction& Function() const { return m_function; }

private:
    ScriptFunction m_function;  // inert until a Function is read
};

// Reads a call and performs it; the handler's return code is not looked at.
// The argument list is lent by the stream and given back with the reader,
// and so is the result to the stream's memo of the call.
class CallReader final : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    CallReader(const CallReader&) = delete;
    CallReader& operator=(const CallReader&) = delete;
    ~CallReader() override;
    int Read(ScriptStream& s) override;
    ScriptCallContext& Context() { return m_context; }
    ScriptValue& Result() { return m_context.result; }

private:
    int ReadAndPerform(ScriptStream& s);
    // Copies argument i, lent as a list or container, after all.
    bool CopyLent(ScriptStream& s, std::size_t i);
    ScriptCallContext m_context;
    ScriptStream* m_stream = nullptr;   // lent the arguments, or remembers the call
    bool m_lent = false;
    bool m_remembered = false;
    ScriptStream::MemoKey m_key{};
};

// True when the character at the stream's position settles, by itself, that
// no reference (and so no call) starts there: the stream is good and the
// character is none of "(", "*", a blank or an identifier start.
bool CannotStartReference(const ScriptStream& s);
