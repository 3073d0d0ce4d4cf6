/*
 * Runs a script text one statement at a time, each reader returning 1 when it matched and a
 * negative number when it did not. ProgramReader loops over StatementReader, which takes an
 * optional scope prefix and then tries an assignment, a call and a declaration in that order.
 * Targets are kept as ScriptRef rather than raw pointers, because reading a value can run commands
 * that destroy them. Changes to script data are reported through DataChanged.
 */
#include "script/internal/qel_program.h"

#include "script/script_work.h"

int ProgramReader::Read(ScriptStream& s) {
    if (m_scope.Empty()) return -1;
    StatementReader statement(m_scope, m_scope);
    for (;;) {
        s.BeginStatement();
        // A frame out of work ends the run before its next statement.
        if (!ChargeScriptWork(kScriptStatementWork) || statement.Read(s) != 1) break;
    }
    // The loop also ends on a failed statement, so success is judged by what is left: only blanks
    // after the last good statement give 1, any other text gives -1.
    s.BeginStatement();
    if (s.TooDeep()) return -1;
    SkipScriptBlanks(s);
    return s.Eof() ? 1 : -1;
}

int StatementReader::Read(ScriptStream& s) {
    if (m_scope.Empty() || m_root.Empty()) return -1;
    ScopePrefixReader prefix(m_root, m_scope);
    // The prefix is optional: without one the statement is read in the current scope.
    const bool prefixed = ReadSequence(s, prefix) == 1;
    SimpleStatementReader simple(prefixed ? prefix.ResultScope() : m_scope);
    return ReadSequence(s, simple);
}

int ScopePrefixReader::Read(ScriptStream& s) {
    if (m_scope.Empty() || m_root.Empty()) return -1;
    {
        LiteralMatcher root("::");
        if (ReadSequence(s, root) == 1) {
            m_result = m_root;
        } else {
            ReferenceReader step(m_scope, SK_CONTAINER);
            LiteralMatcher colons("::");
            if (ReadSequence(s, step, colons) < 0) return -1;
            m_result = ScriptScope::Of(step.Target());
        }
    }
    // Takes steps until one is not followed by colons: "a::b::x = 1;" ends in scope b with x still
    // unread.
    for (;;) {
        ReferenceReader step(m_result, SK_CONTAINER);
        LiteralMatcher colons("::");
        if (ReadSequence(s, step, colons) < 0) return 1;
        m_result = ScriptScope::Of(step.Target());
        if (s.Eof()) return -1;
    }
}

int SimpleStatementReader::Read(ScriptStream& s) {
    if (m_scope.Empty()) return -1;
    {
        AssignmentReader assignment(m_scope);
        if (ReadSequence(s, assignment) == 1) return 1;
    }
    {
        CallReader call(m_scope);
        LiteralMatcher semicolon(";");
        if (ReadSequence(s, call, semicolon) == 1) return 1;
    }
    DeclarationReader declaration(m_scope);
    return ReadSequence(s, declaration);
}

int AssignmentReader::Read(ScriptStream& s) {
    if (m_scope.Empty()) return -1;
    ReferenceReader ref(m_scope);
    LiteralMatcher equals("=");
    if (ReadSequence(s, ref, equals) < 0) return -1;
    const ScriptRef target = ref.TargetRef();
    const ScriptValue* before = target.Get();
    if (!before) return -1;

    // The kind the target holds now goes to the value reader, so it must be taken before the value
    // is read.
    ValueReader value(m_scope, before->Kind());
    LiteralMatcher semicolon(";");
    if (ReadSequence(s, value, semicolon) < 0) return -1;
    // A command in the value may have destroyed the target.
    ScriptValue* t = target.Get();
    if (!t) return -1;
    // The value read owns its data and nothing leads into it: handing it
    // over is the same as copying it.
    *t = std::move(value.Value());
    s.DataChanged();
    return 1;
}

int DeclarationReader::Read(ScriptStream& s) {
    if (m_scope.Empty()) return -1;
    {
        LiteralMatcher var("var");
        if (ReadSequence(s, var) < 0) return -1;
    }
    IdentifierMatcher name;
    if (ReadSequence(s, name) < 0) return -1;
    ScriptContainer* scope = m_scope.Get();
    // A name the scope already holds is refused, so a declaration does not replace an entry.
    if (!scope || ScopeHolds(s, *scope, name.GetText())) return -1;
    // The entry is made before its value is read; the reference shows afterwards whether it still
    // exists.
    const ScriptRef entry(&ScriptEntry(*scope, name.GetText()).value);
    s.DataChanged();

    LiteralMatcher equals("=");
    if (ReadSequence(s, equals) == 1) {
        ValueReader value(m_scope);
        LiteralMatcher semicolon(";");
        if (ReadSequence(s, value, semicolon) < 0) return -1;
        ScriptValue* e = entry.Get();
        if (!e) return -1;
        // An owned value of some kind, read for this entry alone: taking it
        // is the same as an owned copy.
        *e = std::move(value.Value());
        s.DataChanged();
        return 1;
    }
    LiteralMatcher semicolon(";");
    return ReadSequence(s, semicolon);
}
