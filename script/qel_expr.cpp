#include "script/internal/qel_expr.h"

namespace {

bool KindPasses(std::uint32_t mask, const ScriptValue& v) { return (mask & v.Kind()) == v.Kind(); }

}  // namespace

// ---------------------------------------------------------------- Reference

int ReferenceReader::Read(ScriptStream& s) {
    m_target = ScriptRef();
    NestingGuard guard(s, m_nested);
    if (!guard) return -1;
    ScriptContainer* scope = m_scope.Get();
    if (!scope) return -1;
    if (!s.Good()) return ReadSteps(s);

    const ScriptStream::MemoKey key{s.Tell(), scope, m_mask, m_steps};
    if (ScriptStream::RefMemo* memo = s.FindRef(key)) {
        s.Restore(memo->end);
        m_target = memo->target;
        return memo->result;
    }
    const std::uint64_t epoch = s.Epoch();
    const int result = ReadSteps(s);
    // Only a read that changed nothing may be replayed.
    if (s.Epoch() == epoch && !s.TooDeep()) s.RememberRef(key, result, m_target);
    return result;
}

int ReferenceReader::Accept(ScriptValue* v) {
    if (!v || !KindPasses(m_mask, *v)) {
        m_target = ScriptRef();
        return -1;
    }
    m_target = ScriptRef(v);
    return 1;
}

int ReferenceReader::ReadSteps(ScriptStream& s) {
    if (m_steps & STEP_MEMBER) {
        ReferenceReader x(m_scope, SK_CONTAINER, m_steps & ~STEP_MEMBER);
        LiteralMatcher dot(".");
        SequenceReader seq{&x, &dot};
        if (seq.Read(s) == 1) {
            ReferenceReader y(ScriptScope::Of(x.Target()), m_mask, STEP_ALL, true);
            SequenceReader inner{&y};
            if (inner.Read(s) == 1 && y.Target()) {
                m_target = y.TargetRef();
                return 1;
            }
            return -1;
        }
    }
    if (m_steps & STEP_INDEX) {
        ReferenceReader x(m_scope, SK_VECTOR, m_steps & ~STEP_INDEX);
        LiteralMatcher open("["), close("]");
        NumberExprReader index(m_scope, true);
        SequenceReader seq{&x, &open, &index, &close};
        if (seq.Read(s) == 1) {
            // The index may have run commands: the list must still be there.
            ScriptValue* list = x.Target();
            ScriptVector* elements = list ? list->VectorData() : nullptr;
            if (!elements) return -1;
            const std::int64_t i = ScriptNumberToInt64(index.Number());
            if (i < 0 || static_cast<std::uint64_t>(i) >= elements->size()) return -1;
            return Accept(&(*elements)[static_cast<std::size_t>(i)]);
        }
    }
    if (m_steps & STEP_PARENS) {
        LiteralMatcher open("("), close(")");
        ReferenceReader y(m_scope, m_mask, STEP_ALL, true);
        SequenceReader seq{&open, &y, &close};
        if (seq.Read(s) == 1 && y.Target()) {
            m_target = y.TargetRef();
            return 1;
        }
    }
    if (m_steps & STEP_DEREF) {
        LiteralMatcher star("*");
        ReferenceReader y(m_scope, SK_POINTER, STEP_ALL, true);
        SequenceReader seq{&star, &y};
        if (seq.Read(s) == 1) {
            // A null Pointer, or one whose value is gone, cannot be read through.
            const ScriptValue* pointer = y.Target();
            return Accept(pointer ? pointer->PointerTarget() : nullptr);
        }
    }
    if (m_steps & STEP_NAME) {
        NameLookupMatcher name(m_scope.Get());
        SequenceReader seq{&name};
        if (seq.Read(s) == 1) return Accept(name.Result());
    }
    return -1;
}

// -------------------------------------------------------------------- Value

int ValueReader::Read(ScriptStream& s) {
    m_value.Clear();
    NestingGuard guard(s, m_nested);
    if (!guard || m_scope.Empty()) return -1;
    return ReadBranches(s);
}

int ValueReader::ReadBranches(ScriptStream& s) {
    const bool any = m_expected == SK_NONE;

    if (any || m_expected == SK_NUMBER) {
        NumberExprReader r(m_scope);
        SequenceReader seq{&r};
        if (seq.Read(s) == 1) {
            m_value.SetNumber(r.Number());
            return 1;
        }
        if (m_expected == SK_NUMBER) return -1;
    }
    if (any || m_expected == SK_STRING) {
        StringExprReader r(m_scope);
        SequenceReader seq{&r};
        if (seq.Read(s) == 1) {
            m_value.SetString(r.Text());
            return 1;
        }
        if (m_expected == SK_STRING) return -1;
    }
    if (any || m_expected == SK_CONTAINER) {
        {
            ReferenceReader r(m_scope, SK_CONTAINER);
            SequenceReader seq{&r};
            if (seq.Read(s) == 1 && r.Target()) {
                m_value.SetContainer(*r.Target()->ContainerData());
                return 1;
            }
        }
        {
            const ScriptStreamPos before = s.Tell();
            CallReader call(m_scope);
            SequenceReader seq{&call};
            if (seq.Read(s) == 1) {
                if (const ScriptContainer* c = call.Result().ContainerData()) {
                    m_value.SetContainer(*c);
                    return 1;
                }
                s.Seek(before);
            }
        }
        if (m_expected == SK_CONTAINER) return -1;
    }
    if (any || m_expected == SK_POINTER) {
        PointerExprReader r(m_scope);
        SequenceReader seq{&r};
        if (seq.Read(s) == 1) {
            m_value.SetPointer(r.Address());
            return 1;
        }
        if (m_expected == SK_POINTER) return -1;
    }
    if (any || m_expected == SK_VECTOR) {
        VectorExprReader r(m_scope);
        SequenceReader seq{&r};
        if (seq.Read(s) == 1) {
            m_value.SetVector(std::move(r.Elements()));
            return 1;
        }
        if (m_expected == SK_VECTOR) return -1;
    }
    if (any || m_expected == SK_FUNCTION) {
        FunctionExprReader r(m_scope);
        SequenceReader seq{&r};
        if (seq.Read(s) == 1) {
            m_value.SetFunction(r.Function());
            return 1;
        }
        return -1;
    }
    return -1;  // Void Type: nothing reads as one
}

// ------------------------------------------------------- kinds of value

int NumberExprReader::Read(ScriptStream& s) {
    NestingGuard guard(s, m_nested);
    if (!guard || m_scope.Empty()) return -1;
    {
        NumberMatcher m;
        SequenceReader seq{&m};
        if (seq.Read(s) == 1) {
            m_number = m.Value();
            return 1;
        }
    }
    {
        ReferenceReader r(m_scope, SK_NUMBER);
        SequenceReader seq{&r};
        if (seq.Read(s) == 1 && r.Target()) {
            m_number = r.Target()->AsNumber();
            return 1;
        }
    }
    CallReader call(m_scope);
    SequenceReader seq{&call};
    if (seq.Read(s) == 1 && call.Result().Is(SK_NUMBER)) {
        m_number = call.Result().AsNumber();
        return 1;
    }
    return -1;
}

int StringExprReader::Read(ScriptStream& s) {
    NestingGuard guard(s, m_nested);
    if (!guard || m_scope.Empty()) return -1;
    {
        StringMatcher m;
        SequenceReader seq{&m};
        if (seq.Read(s) == 1) {
            m_text = m.GetText();
            return 1;
        }
    }
    {
        ReferenceReader r(m_scope, SK_STRING);
        SequenceReader seq{&r};
        if (seq.Read(s) == 1 && r.Target()) {
            m_text = r.Target()->AsString();
            return 1;
        }
    }
    CallReader call(m_scope);
    SequenceReader seq{&call};
    if (seq.Read(s) == 1 && call.Result().Is(SK_STRING)) {
        m_text = call.Result().AsString();
        return 1;
    }
    return -1;
}

int PointerExprReader::Read(ScriptStream& s) {
    NestingGuard guard(s, m_nested);
    if (!guard || m_scope.Empty()) return -1;
    {
        ReferenceReader r(m_scope, SK_POINTER);
        SequenceReader seq{&r};
        if (seq.Read(s) == 1 && r.Target()) {
            m_address = *r.Target()->PointerCell();
            return 1;
        }
    }
    LiteralMatcher amp("&");
    ReferenceReader r(m_scope);
    SequenceReader seq{&amp, &r};
    if (seq.Read(s) == 1 && r.Target()) {
        m_address = r.TargetRef();
        return 1;
    }
    return -1;
}

int VectorExprReader::Read(ScriptStream& s) {
    NestingGuard guard(s, m_nested);
    if (!guard || m_scope.Empty()) return -1;
    {
        ReferenceReader r(m_scope, SK_VECTOR);
        SequenceReader seq{&r};
        if (seq.Read(s) == 1 && r.Target()) {
            m_elements = *r.Target()->VectorData();
            return 1;
        }
    }
    {
        LiteralMatcher open("{"), close("}");
        SequenceReader seq{&open, &close};
        if (seq.Read(s) == 1) {
            m_elements.clear();
            return 1;
        }
    }
    LiteralMatcher open("{");
    SequenceReader seq{&open};
    if (seq.Read(s) < 0) return -1;
    for (;;) {
        ValueReader element(m_scope, SK_NONE, true);
        SequenceReader one{&element};
        if (one.Read(s) < 0) return -1;
        m_elements.push_back(std::move(element.Value()));
        LiteralMatcher comma(",");
        SequenceReader next{&comma};
        if (next.Read(s) == 1) {
            if (s.Eof()) return -1;
            continue;
        }
        LiteralMatcher close("}");
        SequenceReader end{&close};
        return end.Read(s);
    }
}

int FunctionExprReader::Read(ScriptStream& s) {
    NestingGuard guard(s, m_nested);
    if (!guard || m_scope.Empty()) return -1;
    {
        CallReader call(m_scope);
        SequenceReader seq{&call};
        if (seq.Read(s) == 1) {
            // Any other result gives the inert record, which is never called.
            const ScriptFunction* f = call.Result().FunctionData();
            m_function = f ? *f : ScriptFunction{};
            return 1;
        }
    }
    ReferenceReader r(m_scope, SK_FUNCTION);
    SequenceReader seq{&r};
    if (seq.Read(s) == 1 && r.Target()) {
        m_function = *r.Target()->FunctionData();
        return 1;
    }
    return -1;
}

// --------------------------------------------------------------------- Call

int CallReader::Read(ScriptStream& s) {
    NestingGuard guard(s, m_nested);
    if (!guard) return -1;
    ScriptContainer* scope = m_scope.Get();
    if (!scope) return -1;
    if (!s.Good()) return ReadAndPerform(s);

    const ScriptStream::MemoKey key{s.Tell(), scope, 0, 0};
    if (ScriptStream::CallMemo* memo = s.FindCall(key)) {
        s.Restore(memo->end);
        m_context.args.clear();
        m_context.result.Assign(memo->value);
        return memo->result;
    }
    const int result = ReadAndPerform(s);
    if (!s.TooDeep()) s.RememberCall(key, result, m_context.result);
    return result;
}

int CallReader::ReadAndPerform(ScriptStream& s) {
    m_context.result.Clear();
    m_context.args.clear();

    ReferenceReader callee(m_scope, SK_FUNCTION);
    {
        SequenceReader seq{&callee};
        if (seq.Read(s) < 0 || !callee.Target()) return -1;
    }
    // The callee is chosen before the arguments are read.
    const ScriptFunction function = *callee.Target()->FunctionData();

    LiteralMatcher open("(");
    {
        SequenceReader seq{&open};
        if (seq.Read(s) < 0) return -1;
    }
    bool complete = false;
    {
        LiteralMatcher close(")");
        SequenceReader seq{&close};
        complete = seq.Read(s) == 1;
    }
    while (!complete) {
        ValueReader arg(m_scope, SK_NONE, true);
        {
            SequenceReader seq{&arg};
            if (seq.Read(s) < 0) return -1;
        }
        m_context.args.push_back(std::move(arg.Value()));
        LiteralMatcher comma(",");
        SequenceReader next{&comma};
        if (next.Read(s) == 1) {
            if (s.Eof()) return -1;
            continue;
        }
        LiteralMatcher close(")");
        SequenceReader end{&close};
        if (end.Read(s) < 0) return -1;
        complete = true;
    }
    function.Invoke(&m_context);
    s.DataChanged();
    return 1;
}
