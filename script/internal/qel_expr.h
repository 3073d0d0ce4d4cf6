// The expression readers of QEL: references that yield the address of an
// existing value, values of each kind, and command calls. They read and
// evaluate in the same pass.
//
// A call is performed once per position of the text: when backtracking
// reads the same call again (a value tried as a Number, then as a String,
// ...), the result of the first performance is reused. References read at
// one position are remembered until the data changes, so nested
// parentheses and "*" steps cost linear time.
#pragma once

#include "script/internal/qel_reader.h"
#include "script/qel_command_table.h"

class ReferenceReader : public ConstructReader {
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

    std::uint32_t m_mask;
    std::uint32_t m_steps;
    ScriptRef m_target;
};

// A value of the expected kind, or of any kind when expected is SK_NONE.
class ValueReader : public ConstructReader {
public:
    explicit ValueReader(const ScriptScope& scope, std::uint32_t expected = SK_NONE, bool nested = false)
        : ConstructReader(scope, nested), m_expected(expected) {}
    int Read(ScriptStream& s) override;
    ScriptValue& Value() { return m_value; }

private:
    int ReadBranches(ScriptStream& s);
    ScriptValue m_value;
    std::uint32_t m_expected;
};

class NumberExprReader : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
    double Number() const { return m_number; }

private:
    double m_number = 0.0;
};

class StringExprReader : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
    std::string& Text() { return m_text; }

private:
    std::string m_text;
};

class PointerExprReader : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
    const ScriptRef& Address() const { return m_address; }

private:
    ScriptRef m_address;
};

class VectorExprReader : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
    ScriptVector& Elements() { return m_elements; }

private:
    ScriptVector m_elements;
};

class FunctionExprReader : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
    const ScriptFunction& Function() const { return m_function; }

private:
    ScriptFunction m_function;  // inert until a Function is read
};

// Reads a call and performs it; the handler's return code is not looked at.
class CallReader : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
    ScriptCallContext& Context() { return m_context; }
    ScriptValue& Result() { return m_context.result; }

private:
    int ReadAndPerform(ScriptStream& s);
    ScriptCallContext m_context;
};
