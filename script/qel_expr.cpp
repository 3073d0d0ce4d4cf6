#include "script/internal/qel_expr.h"

namespace {

bool KindPasses(std::uint32_t mask, const ScriptValue& v) { return (mask & v.Kind()) == v.Kind(); }

bool CanStartReference(unsigned char c) { return c == '(' || IsIdentifierStart(c); }  // "*" is one

// ------------------------------------------------- references read in place
//
// The text from a reference's start to the first character that cannot
// belong to it (its follower) is "plain" when it holds only identifier
// characters, blanks, "(", ")" and ".", no comment, and the follower exists
// and is not the "[" of an index the reader could take. The steps of such a
// reference never read past the follower, never reach the end of the text,
// never perform a call and never fail the stream; an index step can only
// fail, and every other step either is final or gives way with the stream
// where it was. The kind mask only filters the end result (a step that
// hands the mask on, the parentheses, gives way to steps that cannot
// succeed on "("), so one descent gives what reading the steps in order
// gives:
//   reference = base, then "." and a reference in that Container when the
//               member step is allowed and the base is a Container;
//   base      = "(" reference ")"  |  "*" reference to a Pointer, else the
//               name that starts with the "*"  |  name.
// Every nested reference of the descent counts one level; the descent is
// taken only when all of them fit under the nesting limit.

bool IsPlainReference(std::string_view text, std::size_t pos, bool indexAllowed, int levelsLeft) {
    const std::size_t n = text.size();
    int levels = 0;
    bool nameOnly = true;   // no "(", ")", "*" or "."
    std::size_t i = pos;
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '/' && i + 1 < n && (text[i + 1] == '/' || text[i + 1] == '*')) return false;
        if (c == '(' || c == '.' || c == '*') {
            ++levels;
            nameOnly = false;
        } else if (c == ')') {
            nameOnly = false;
        } else if (!IsIdentifierChar(c) && !IsScriptBlank(c)) {
            break;
        }
    }
    if (i >= n || levels >= levelsLeft) return false;
    // A "[" right after the text starts an index that the reader, or a
    // nested reference at the end of the text, would read.
    return text[i] != '[' || (!indexAllowed && nameOnly);
}

class InPlaceReference {
public:
    explicit InPlaceReference(std::string_view text) : m_text(text) {}

    struct Found {
        ScriptValue* target = nullptr;   // none: the reference fails
        std::size_t end = 0;             // past the blanks after it
    };

    Found Reference(std::size_t pos, ScriptContainer* scope, bool member) const {
        const Found base = Base(pos, scope);
        if (member && base.target && base.target->Is(SK_CONTAINER) && m_text[base.end] == '.')
            return Reference(Blanks(base.end + 1), base.target->ContainerData(), true);
        return base;
    }

private:
    Found Base(std::size_t pos, ScriptContainer* scope) const {
        const char c = m_text[pos];
        if (c == '(') {
            const Found inner = Reference(Blanks(pos + 1), scope, true);
            if (inner.target && m_text[inner.end] == ')') return {inner.target, Blanks(inner.end + 1)};
            return {};
        }
        if (c == '*') {
            const Found inner = Reference(Blanks(pos + 1), scope, true);
            if (inner.target && inner.target->Is(SK_POINTER)) return {inner.target->PointerTarget(), inner.end};
        }
        const std::size_t end = ScriptIdentifierEnd(m_text, pos);
        if (end == pos) return {};
        return {FindScriptEntry(*scope, m_text.substr(pos, end - pos)), Blanks(end)};
    }

    std::size_t Blanks(std::size_t pos) const {
        while (IsScriptBlank(static_cast<unsigned char>(m_text[pos]))) ++pos;
        return pos;
    }

    std::string_view m_text;
};

}  // namespace

bool CannotStartReference(const ScriptStream& s) {
    if (!s.Good() || s.Pos() >= s.Size()) return false;
    const auto c = static_cast<unsigned char>(s.Text()[s.Pos()]);
    return !CanStartReference(c) && !IsScriptBlank(c);
}

// ---------------------------------------------------------------- Reference

int ReferenceReader::Read(ScriptStream& s) {
    m_target = ScriptRef();
    NestingGuard guard(s, m_nested);
    if (!guard) return -1;
    ScriptContainer* scope = m_scope.Get();
    if (!scope) return -1;
    if (!s.Good()) return ReadSteps(s);
    if (const int result = ReadInPlace(s, scope)) return result;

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

int ReferenceReader::ReadInPlace(ScriptStream& s, ScriptContainer* scope) {
    if (CannotStartReference(s)) return -1;
    const std::string_view text = s.Text();
    const std::size_t pos = s.Pos();
    if (pos >= text.size() || IsScriptBlank(static_cast<unsigned char>(text[pos])) ||
        !IsPlainReference(text, pos, (m_steps & STEP_INDEX) != 0, kMaxScriptNesting - s.Nesting()))
        return 0;
    const InPlaceReference::Found found =
        InPlaceReference(text).Reference(pos, scope, (m_steps & STEP_MEMBER) != 0);
    if (!found.target || !KindPasses(m_mask, *found.target)) return -1;
    m_target = ScriptRef(found.target);
    s.SetPos(found.end);
    return 1;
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
        if (ReadSequence(s, x, dot) == 1) {
            ReferenceReader y(ScriptScope::Of(x.Target()), m_mask, STEP_ALL, true);
            if (ReadSequence(s, y) == 1 && y.Target()) {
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
        if (ReadSequence(s, x, open, index, close) == 1) {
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
        if (ReadSequence(s, open, y, close) == 1 && y.Target()) {
            m_target = y.TargetRef();
            return 1;
        }
    }
    if (m_steps & STEP_DEREF) {
        LiteralMatcher star("*");
        ReferenceReader y(m_scope, SK_POINTER, STEP_ALL, true);
        if (ReadSequence(s, star, y) == 1) {
            // A null Pointer, or one whose value is gone, cannot be read through.
            const ScriptValue* pointer = y.Target();
            return Accept(pointer ? pointer->PointerTarget() : nullptr);
        }
    }
    if (m_steps & STEP_NAME) {
        NameLookupMatcher name(m_scope.Get());
        if (ReadSequence(s, name) == 1) return Accept(name.Result());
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
        if (ReadSequence(s, r) == 1) {
            m_value.SetNumber(r.Number());
            return 1;
        }
        if (m_expected == SK_NUMBER) return -1;
    }
    if (any || m_expected == SK_STRING) {
        StringExprReader r(m_scope);
        if (ReadSequence(s, r) == 1) {
            m_value.SetString(r.Text());
            return 1;
        }
        if (m_expected == SK_STRING) return -1;
    }
    if (any || m_expected == SK_CONTAINER) {
        {
            ReferenceReader r(m_scope, SK_CONTAINER);
            if (ReadSequence(s, r) == 1 && r.Target()) {
                m_value.SetContainer(*r.Target()->ContainerData());
                return 1;
            }
        }
        {
            const ScriptStreamPos before = s.Tell();
            CallReader call(m_scope);
            if (ReadSequence(s, call) == 1) {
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
        if (ReadSequence(s, r) == 1) {
            m_value.SetPointer(r.Address());
            return 1;
        }
        if (m_expected == SK_POINTER) return -1;
    }
    if (any || m_expected == SK_VECTOR) {
        VectorExprReader r(m_scope);
        if (ReadSequence(s, r) == 1) {
            m_value.SetData(r.TakeElements().release(), SK_VECTOR).SetOwnsData(true);
            return 1;
        }
        if (m_expected == SK_VECTOR) return -1;
    }
    if (any || m_expected == SK_FUNCTION) {
        FunctionExprReader r(m_scope);
        if (ReadSequence(s, r) == 1) {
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
        if (ReadSequence(s, m) == 1) {
            m_number = m.Value();
            return 1;
        }
    }
    {
        ReferenceReader r(m_scope, SK_NUMBER);
        if (ReadSequence(s, r) == 1 && r.Target()) {
            m_number = r.Target()->AsNumber();
            return 1;
        }
    }
    CallReader call(m_scope);
    if (ReadSequence(s, call) == 1 && call.Result().Is(SK_NUMBER)) {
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
        if (ReadSequence(s, m) == 1) {
            m_text = std::move(m.Text());
            return 1;
        }
    }
    {
        ReferenceReader r(m_scope, SK_STRING);
        if (ReadSequence(s, r) == 1 && r.Target()) {
            m_text = r.Target()->AsString();
            return 1;
        }
    }
    CallReader call(m_scope);
    if (ReadSequence(s, call) == 1 && call.Result().Is(SK_STRING)) {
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
        if (ReadSequence(s, r) == 1 && r.Target()) {
            m_address = *r.Target()->PointerCell();
            return 1;
        }
    }
    LiteralMatcher amp("&");
    ReferenceReader r(m_scope);
    if (ReadSequence(s, amp, r) == 1 && r.Target()) {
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
        if (ReadSequence(s, r) == 1 && r.Target()) {
            m_elements = std::make_unique<ScriptVector>(*r.Target()->VectorData());
            return 1;
        }
    }
    {
        LiteralMatcher open("{"), close("}");
        if (ReadSequence(s, open, close) == 1) {
            m_elements = std::make_unique<ScriptVector>();
            return 1;
        }
    }
    LiteralMatcher open("{");
    if (ReadSequence(s, open) < 0) return -1;
    for (;;) {
        ValueReader element(m_scope, SK_NONE, true);
        if (ReadSequence(s, element) < 0) return -1;
        if (!m_elements) m_elements = std::make_unique<ScriptVector>();
        m_elements->push_back(std::move(element.Value()));
        LiteralMatcher comma(",");
        if (ReadSequence(s, comma) == 1) {
            if (s.Eof()) return -1;
            continue;
        }
        LiteralMatcher close("}");
        return ReadSequence(s, close);
    }
}

int FunctionExprReader::Read(ScriptStream& s) {
    NestingGuard guard(s, m_nested);
    if (!guard || m_scope.Empty()) return -1;
    {
        CallReader call(m_scope);
        if (ReadSequence(s, call) == 1) {
            // Any other result gives the inert record, which is never called.
            const ScriptFunction* f = call.Result().FunctionData();
            m_function = f ? *f : ScriptFunction{};
            return 1;
        }
    }
    ReferenceReader r(m_scope, SK_FUNCTION);
    if (ReadSequence(s, r) == 1 && r.Target()) {
        m_function = *r.Target()->FunctionData();
        return 1;
    }
    return -1;
}

// --------------------------------------------------------------------- Call

CallReader::~CallReader() {
    if (m_lender) m_lender->ReturnArgs(std::move(m_context.args));
}

int CallReader::Read(ScriptStream& s) {
    NestingGuard guard(s, m_nested);
    if (!guard) return -1;
    ScriptContainer* scope = m_scope.Get();
    if (!scope) return -1;
    if (!s.Good()) return ReadAndPerform(s);
    if (CannotStartReference(s)) {
        // No callee can be read here, whatever the data: nothing to remember.
        m_context.result.Clear();
        m_context.args.clear();
        return -1;
    }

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
    if (ReadSequence(s, callee) < 0 || !callee.Target()) return -1;
    // The callee is chosen before the arguments are read.
    const ScriptFunction function = *callee.Target()->FunctionData();

    LiteralMatcher open("("), close(")");
    if (ReadSequence(s, open) < 0) return -1;
    if (!m_lender) {
        m_lender = &s;
        m_context.args = s.BorrowArgs();
    }
    bool complete = ReadSequence(s, close) == 1;
    while (!complete) {
        ValueReader arg(m_scope, SK_NONE, true);
        if (ReadSequence(s, arg) < 0) return -1;
        m_context.args.push_back(std::move(arg.Value()));
        LiteralMatcher comma(",");
        if (ReadSequence(s, comma) == 1) {
            if (s.Eof()) return -1;
            continue;
        }
        if (ReadSequence(s, close) < 0) return -1;
        complete = true;
    }
    function.Invoke(&m_context);
    s.DataChanged();
    return 1;
}
