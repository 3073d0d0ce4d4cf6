#include "script/internal/qel_program.h"

int ProgramReader::Read(ScriptStream& s) {
    if (m_scope.Empty()) return -1;
    StatementReader statement(m_scope, m_scope);
    for (;;) {
        s.BeginStatement();
        if (statement.Read(s) != 1) break;
    }
    s.BeginStatement();
    if (s.TooDeep()) return -1;
    BlankSkipper blanks;
    blanks.Read(s);
    return s.Eof() ? 1 : -1;
}

int StatementReader::Read(ScriptStream& s) {
    if (m_scope.Empty() || m_root.Empty()) return -1;
    ScopePrefixReader prefix(m_root, m_scope);
    SequenceReader prefixSeq{&prefix};
    const ScriptScope scope = prefixSeq.Read(s) == 1 ? prefix.ResultScope() : m_scope;
    SimpleStatementReader simple(scope);
    SequenceReader seq{&simple};
    return seq.Read(s);
}

int ScopePrefixReader::Read(ScriptStream& s) {
    if (m_scope.Empty() || m_root.Empty()) return -1;
    {
        LiteralMatcher root("::");
        SequenceReader seq{&root};
        if (seq.Read(s) == 1) {
            m_result = m_root;
        } else {
            ReferenceReader step(m_scope, SK_CONTAINER);
            LiteralMatcher colons("::");
            SequenceReader first{&step, &colons};
            if (first.Read(s) < 0) return -1;
            m_result = ScriptScope::Of(step.Target());
        }
    }
    for (;;) {
        ReferenceReader step(m_result, SK_CONTAINER);
        LiteralMatcher colons("::");
        SequenceReader seq{&step, &colons};
        if (seq.Read(s) < 0) return 1;
        m_result = ScriptScope::Of(step.Target());
        if (s.Eof()) return -1;
    }
}

int SimpleStatementReader::Read(ScriptStream& s) {
    if (m_scope.Empty()) return -1;
    {
        AssignmentReader assignment(m_scope);
        SequenceReader seq{&assignment};
        if (seq.Read(s) == 1) return 1;
    }
    {
        CallReader call(m_scope);
        LiteralMatcher semicolon(";");
        SequenceReader seq{&call, &semicolon};
        if (seq.Read(s) == 1) return 1;
    }
    DeclarationReader declaration(m_scope);
    SequenceReader seq{&declaration};
    return seq.Read(s);
}

int AssignmentReader::Read(ScriptStream& s) {
    if (m_scope.Empty()) return -1;
    ReferenceReader ref(m_scope);
    LiteralMatcher equals("=");
    SequenceReader head{&ref, &equals};
    if (head.Read(s) < 0) return -1;
    const ScriptRef target = ref.TargetRef();
    const ScriptValue* before = target.Get();
    if (!before) return -1;

    ValueReader value(m_scope, before->Kind());
    LiteralMatcher semicolon(";");
    SequenceReader tail{&value, &semicolon};
    if (tail.Read(s) < 0) return -1;
    // A command in the value may have destroyed the target.
    ScriptValue* t = target.Get();
    if (!t) return -1;
    t->Assign(value.Value());
    s.DataChanged();
    return 1;
}

int DeclarationReader::Read(ScriptStream& s) {
    if (m_scope.Empty()) return -1;
    {
        LiteralMatcher var("var");
        SequenceReader seq{&var};
        if (seq.Read(s) < 0) return -1;
    }
    IdentifierMatcher name;
    {
        SequenceReader seq{&name};
        if (seq.Read(s) < 0) return -1;
    }
    ScriptContainer* scope = m_scope.Get();
    if (!scope || scope->count(name.GetText())) return -1;
    const ScriptRef entry(&ScriptEntry(*scope, name.GetText()).value);
    s.DataChanged();

    LiteralMatcher equals("=");
    SequenceReader assign{&equals};
    if (assign.Read(s) == 1) {
        ValueReader value(m_scope);
        LiteralMatcher semicolon(";");
        SequenceReader tail{&value, &semicolon};
        if (tail.Read(s) < 0) return -1;
        ScriptValue* e = entry.Get();
        if (!e) return -1;
        e->SetOwnedCopy(value.Value());
        s.DataChanged();
        return 1;
    }
    LiteralMatcher semicolon(";");
    SequenceReader end{&semicolon};
    return end.Read(s);
}
