// The statement level of QEL: a program is statements to the end of the
// text; a statement is an optional scope prefix and then an assignment, a
// call followed by ";" or a declaration, tried in that order. Each statement
// takes effect the moment its text has been read.
#pragma once

#include "script/internal/qel_expr.h"

// Reads and runs the whole remaining text: 1 when every statement was read
// and only blanks and comments remain, -1 otherwise.
class ProgramReader final : public ConstructReader {
public:
    explicit ProgramReader(const ScriptScope& scope) : ConstructReader(scope) {}
    int Read(ScriptStream& s) override;
};

class StatementReader final : public ConstructReader {
public:
    StatementReader(const ScriptScope& root, const ScriptScope& current)
        : ConstructReader(current), m_root(root) {}
    int Read(ScriptStream& s) override;

private:
    ScriptScope m_root;
};

// "::" steps*, or steps+; a step is a reference to a Container and "::".
class ScopePrefixReader final : public ConstructReader {
public:
    ScopePrefixReader(const ScriptScope& root, const ScriptScope& current)
        : ConstructReader(current), m_root(root) {}
    int Read(ScriptStream& s) override;
    const ScriptScope& ResultScope() const { return m_result; }

private:
    ScriptScope m_root;
    ScriptScope m_result;
};

class SimpleStatementReader final : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
};

// reference "=" value ";": a target keeps its kind once it has one.
class AssignmentReader final : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
};

// "var" identifier ";" or "var" identifier "=" value ";".
class DeclarationReader final : public ConstructReader {
public:
    using ConstructReader::ConstructReader;
    int Read(ScriptStream& s) override;
};
