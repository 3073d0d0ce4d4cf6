#include "script/internal/qel_expr.h"

#include "script/script_work.h"
#include "script/script_world.h"

namespace {

bool KindPasses(std::uint32_t mask, const ScriptValue& v) { return (mask & v.Kind()) == v.Kind(); }

bool CanStartReference(unsigned char c) { return c == '(' || IsIdentifierStart(c); }  // "*" is one

// ------------------------------------------------- references read in place
//
// A reference whose steps read only names, blanks, "(", ")", "*" and "."
// performs nothing and never fails the stream; an index step on it can only
// fail, and every other step either is final or gives way with the stream
// where it was. The kind mask only filters the end result (the parentheses
// hand the mask on, but when they fail for it the steps left cannot succeed
// on "("), so one descent gives what reading the steps in order gives:
//   reference = base, then "." and a reference in that Container when the
//               member step is allowed and the base is a Container;
//   base      = "(" reference ")"  |  "*" reference to a Pointer, else the
//               name that starts with the "*"  |  name.
// The descent reads every character that the steps would read, and gives
// up, leaving the steps to the stream, where they would reach the end of
// the text or a comment, where a "[" follows a reference that an index
// step would extend, or where a nested reference would pass the nesting
// limit.

class InPlaceReference {
public:
    InPlaceReference(const ScriptStream& s, int levelsLeft) : m_s(s), m_text(s.Text()), m_levelsLeft(levelsLeft) {}

    struct Found {
        ScriptValue* target = nullptr;   // none: the reference fails
        std::size_t end = 0;             // past the blanks after it
    };

    // False when the reference cannot be read in place.
    bool Read(std::size_t pos, ScriptContainer* scope, bool member, bool index, Found& out) const {
        return Reference(pos, scope, member, index, 0, out);
    }

private:
    bool Reference(std::size_t pos, ScriptContainer* scope, bool member, bool index, int depth,
                   Found& out) const {
        Found base;
        if (!Base(pos, scope, depth, base)) return false;
        if (!base.target) {
            out = base;
            return true;
        }
        const char next = m_text[base.end];
        if (index && next == '[') return false;
        if (member && next == '.' && base.target->Is(SK_CONTAINER)) {
            std::size_t inner;
            return Blanks(base.end + 1, inner) && Nest(depth) &&
                   Reference(inner, base.target->ContainerData(), true, true, depth + 1, out);
        }
        out = base;
        return true;
    }

    bool Base(std::size_t pos, ScriptContainer* scope, int depth, Found& out) const {
        const char c = m_text[pos];
        if (c == '(' || c == '*') {
            std::size_t start;
            Found inner;
            if (!Blanks(pos + 1, start) || !Nest(depth) || !Reference(start, scope, true, true, depth + 1, inner))
                return false;
            if (c == '(') {
                out = {};
                if (!inner.target || m_text[inner.end] != ')') return true;
                if (!Blanks(inner.end + 1, out.end)) return false;
                out.target = inner.target;
                return true;
            }
            if (inner.target && inner.target->Is(SK_POINTER)) {
                out = {inner.target->PointerTarget(), inner.end};
                return true;
            }
            // Not a Pointer: the "*" starts a name.
        }
        const std::size_t end = ScriptIdentifierEnd(m_text, pos);
        if (end == pos) {
            out = {};
            return true;
        }
        if (end >= m_text.size() || !Blanks(end, out.end)) return false;
        out.target = FindInScope(m_s, *scope, m_text.substr(pos, end - pos));
        return true;
    }

    // Skips blanks; false at the end of the text or at what may be a comment.
    bool Blanks(std::size_t pos, std::size_t& out) const {
        const std::size_t n = m_text.size();
        while (pos < n && IsScriptBlank(static_cast<unsigned char>(m_text[pos]))) ++pos;
        if (pos >= n) return false;
        if (m_text[pos] == '/' && (pos + 1 >= n || m_text[pos + 1] == '/' || m_text[pos + 1] == '*')) return false;
        out = pos;
        return true;
    }

    bool Nest(int depth) const { return depth + 1 < m_levelsLeft; }

    const ScriptStream& m_s;
    std::string_view m_text;
    int m_levelsLeft;
};

// The statement that builds the value fails; the run says why once.
void ReportValueTooLarge(ScriptStream& s) {
    if (s.NoteTooLarge()) ReportScriptError("QEL: Value Larger Than The Size Limit.");
}

// Whether a value holds at most room bytes; says so once when it does not.
// Counting stops just past room, so it costs no more than a copy that fits.
bool WithinRoom(ScriptStream& s, const ScriptValue& value, std::size_t room, std::size_t& bytes) {
    bytes = ScriptValueBytes(value, room);
    if (bytes <= room) return true;
    ReportValueTooLarge(s);
    return false;
}

// Whether a copy of the value may be made: it fits the room and the frame
// has the work for it left (which counts it).
bool CopyFits(ScriptStream& s, const ScriptValue& value, std::size_t room) {
    std::size_t bytes = 0;
    return WithinRoom(s, value, room, bytes) && ChargeScriptWork(ScriptCopyWork(value, bytes));
}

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
    if (pos >= text.size() || IsScriptBlank(static_cast<unsigned char>(text[pos]))) return 0;

    // The value readers try one text as several kinds in a row: the
    // descent, which does not depend on the kind, is made once for them.
    const std::uint32_t steps = m_steps & (STEP_MEMBER | STEP_INDEX);
    ScriptStream::PlainRef& last = s.LastPlainRef();
    if (last.pos != static_cast<ScriptStreamPos>(pos) || last.scope != scope || last.steps != steps ||
        last.nesting != s.Nesting() || last.epoch != s.Epoch() || (last.outcome == 1 && !last.target.Get())) {
        InPlaceReference::Found found;
        const bool read = InPlaceReference(s, kMaxScriptNesting - s.Nesting())
                              .Read(pos, scope, (steps & STEP_MEMBER) != 0, (steps & STEP_INDEX) != 0, found);
        last.pos = static_cast<ScriptStreamPos>(pos);
        last.scope = scope;
        last.steps = steps;
        last.nesting = s.Nesting();
        last.epoch = s.Epoch();
        last.outcome = !read ? 0 : found.target ? 1 : -1;
        last.target = ScriptRef(found.target);
        last.end = found.end;
    }
    if (last.outcome <= 0) return last.outcome;
    ScriptValue* target = last.target.Get();
    if (!KindPasses(m_mask, *target)) return -1;
    m_target = last.target;
    s.SetPos(last.end);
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
    m_lent = ScriptRef();
    m_bytes = m_listBytes = 0;
    NestingGuard guard(s, m_nested);
    if (!guard || m_scope.Empty()) return -1;
    if (ReadBranches(s) < 0) return -1;
    // A list read from its text has counted itself within the room.
    if (m_listBytes) {
        m_bytes = m_listBytes;
        return 1;
    }
    // What a command returned, or a string it built, was not counted before.
    if (Fits(s, m_value)) return 1;
    m_value.Clear();
    return -1;
}

bool ValueReader::Fits(ScriptStream& s, const ScriptValue& value) {
    return WithinRoom(s, value, m_room, m_bytes);
}

// The branches of a value that its first character leaves open. A branch
// whose every alternative fails on that character alone fails with nothing
// read or performed, so skipping it changes nothing.
std::uint32_t ValueBranchesOpen(const ScriptStream& s) {
    if (!CannotStartReference(s)) return SK_ANY;
    const auto c = static_cast<unsigned char>(s.Text()[s.Pos()]);
    std::uint32_t open = 0;
    if (IsNumberStart(c)) open |= SK_NUMBER;
    if (c == '"') open |= SK_STRING;
    if (c == '&') open |= SK_POINTER;
    if (c == '{') open |= SK_VECTOR;
    return open;
}

int ValueReader::ReadBranches(ScriptStream& s) {
    const bool any = m_expected == SK_NONE;
    const std::uint32_t open = ValueBranchesOpen(s);

    if (any || m_expected == SK_NUMBER) {
        NumberExprReader r(m_scope);
        if ((open & SK_NUMBER) && ReadSequence(s, r) == 1) {
            m_value.SetNumber(r.Number());
            return 1;
        }
        if (!any) return -1;
    }
    if (any || m_expected == SK_STRING) {
        StringExprReader r(m_scope);
        r.SetRoom(m_room);
        r.SetLend(m_lend);
        if ((open & SK_STRING) && ReadSequence(s, r) == 1) {
            if (r.Lent().Get()) m_lent = r.Lent();
            else m_value.TakeString(std::move(r.Text()));
            return 1;
        }
        if (!any) return -1;
    }
    if ((any || m_expected == SK_CONTAINER) && (open & SK_CONTAINER)) {
        {
            // A container that grew member by member can pass the limit.
            ReferenceReader r(m_scope, SK_CONTAINER);
            if (ReadSequence(s, r) == 1 && r.Target()) {
                if (m_lend) {
                    m_lent = r.TargetRef();
                    return 1;
                }
                if (!CopyFits(s, *r.Target(), m_room)) return -1;
                m_value.SetContainer(*r.Target()->ContainerData());
                return 1;
            }
        }
        {
            const ScriptStreamPos before = s.Tell();
            CallReader call(m_scope);
            if (ReadSequence(s, call) == 1) {
                if (const ScriptContainer* c = call.Result().ContainerData()) {
                    if (!CopyFits(s, call.Result(), m_room)) return -1;
                    m_value.SetContainer(*c);
                    return 1;
                }
                s.Seek(before);
            }
        }
    }
    if (m_expected == SK_CONTAINER) return -1;
    if (any || m_expected == SK_POINTER) {
        PointerExprReader r(m_scope);
        if ((open & SK_POINTER) && ReadSequence(s, r) == 1) {
            m_value.SetPointer(r.Address());
            return 1;
        }
        if (!any) return -1;
    }
    if (any || m_expected == SK_VECTOR) {
        VectorExprReader r(m_scope);
        r.SetRoom(m_room);
        r.SetLend(m_lend);
        if ((open & SK_VECTOR) && ReadSequence(s, r) == 1) {
            if (r.Lent().Get()) {
                m_lent = r.Lent();
            } else {
                m_value.SetData(r.TakeElements().release(), SK_VECTOR).SetOwnsData(true);
                m_listBytes = r.Bytes();
            }
            return 1;
        }
        if (!any) return -1;
    }
    if (any || m_expected == SK_FUNCTION) {
        FunctionExprReader r(m_scope);
        if ((open & SK_FUNCTION) && ReadSequence(s, r) == 1) {
            m_value.SetFunction(r.Function());
            return 1;
        }
    }
    return -1;  // and Void Type: nothing reads as one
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

bool StringExprReader::CopyFrom(ScriptStream& s, const std::string& text) {
    const std::size_t bytes = ScriptStringBytes(text.size());
    if (bytes > m_room) {
        ReportValueTooLarge(s);
        return false;
    }
    if (!ChargeScriptWork(bytes)) return false;
    m_text = text;
    return true;
}

int StringExprReader::Read(ScriptStream& s) {
    m_lent = ScriptRef();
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
            if (m_lend) {
                m_lent = r.TargetRef();
                return 1;
            }
            return CopyFrom(s, r.Target()->AsString()) ? 1 : -1;
        }
    }
    CallReader call(m_scope);
    if (ReadSequence(s, call) == 1 && call.Result().Is(SK_STRING)) {
        return CopyFrom(s, call.Result().AsString()) ? 1 : -1;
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
    m_lent = ScriptRef();
    m_bytes = 0;
    {
        ReferenceReader r(m_scope, SK_VECTOR);
        if (ReadSequence(s, r) == 1 && r.Target()) {
            if (m_lend) {
                m_lent = r.TargetRef();
                return 1;
            }
            std::size_t bytes = 0;
            if (!WithinRoom(s, *r.Target(), m_room, bytes) || !ChargeScriptWork(ScriptCopyWork(*r.Target(), bytes)))
                return -1;
            m_elements = std::make_unique<ScriptVector>(*r.Target()->VectorData());
            m_bytes = bytes;
            return 1;
        }
    }
    {
        LiteralMatcher open("{"), close("}");
        if (ReadSequence(s, open, close) == 1) {
            if (ScriptEmptyListBytes() > m_room) {
                ReportValueTooLarge(s);
                return -1;
            }
            m_elements = std::make_unique<ScriptVector>();
            m_bytes = ScriptEmptyListBytes();
            return 1;
        }
    }
    LiteralMatcher open("{");
    if (ReadSequence(s, open) < 0) return -1;
    // The list stops growing as soon as it would pass the limit: each
    // element may take what the elements before it left.
    std::size_t bytes = ScriptEmptyListBytes();
    if (bytes > m_room) {
        ReportValueTooLarge(s);
        return -1;
    }
    for (;;) {
        ValueReader element(m_scope, SK_NONE, true);
        element.SetRoom(m_room - bytes);
        // The element's record made is counted as a copy of it would be (a
        // list's with its storage); what it holds was counted as it was read.
        if (ReadSequence(s, element) < 0 ||
            !ChargeScriptWork(ScriptCopyWork(element.Value(), element.Value().Is(SK_VECTOR) ? ScriptEmptyListBytes()
                                                                                             : sizeof(ScriptValue)))) {
            m_elements.reset();
            return -1;
        }
        bytes += element.Bytes();
        if (!m_elements) m_elements = std::make_unique<ScriptVector>();
        m_elements->push_back(std::move(element.Value()));
        LiteralMatcher comma(",");
        if (ReadSequence(s, comma) == 1) {
            if (s.Eof()) return -1;
            continue;
        }
        LiteralMatcher close("}");
        if (ReadSequence(s, close) < 0) return -1;
        m_bytes = bytes;
        return 1;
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
    if (m_remembered) m_stream->KeepCallValue(m_key, std::move(m_context.result));
    if (m_lent) m_stream->ReturnArgs(std::move(m_context.args));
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
        m_context.args.clear();
        m_context.lent.clear();
        m_context.result.Clear();
        // A copy of what the call gave when it was read before.
        if (!ChargeScriptWork(ScriptCopyWork(memo->value, ScriptValueBytes(memo->value)))) return -1;
        s.Restore(memo->end);
        m_context.result.Assign(memo->value);
        return memo->result;
    }
    const int result = ReadAndPerform(s);
    if (!s.TooDeep() && !m_remembered) {
        s.RememberCall(key, result);
        m_stream = &s;
        m_remembered = true;
        m_key = key;
    }
    return result;
}

bool CallReader::CopyLent(ScriptStream& s, std::size_t i) {
    const ScriptValue* v = m_context.lent[i].Get();
    if (!v || v->Is(SK_STRING)) return true; // a String cannot change meanwhile
    if (!CopyFits(s, *v, ScriptValueLimit())) return false;
    m_context.args[i].SetOwnedCopy(*v);
    m_context.lent[i] = ScriptRef();
    return true;
}

int CallReader::ReadAndPerform(ScriptStream& s) {
    m_context.result.Clear();
    m_context.args.clear();
    m_context.lent.clear();

    ReferenceReader callee(m_scope, SK_FUNCTION);
    if (ReadSequence(s, callee) < 0 || !callee.Target()) return -1;
    // The callee is chosen before the arguments are read.
    const ScriptFunction function = *callee.Target()->FunctionData();
    const bool lends = function.form == 1 && ScriptArgumentsLent(function.handler);

    LiteralMatcher open("("), close(")");
    if (ReadSequence(s, open) < 0) return -1;
    if (!m_lent) {
        m_stream = &s;
        m_lent = true;
        m_context.args = s.BorrowArgs();
    }
    bool complete = ReadSequence(s, close) == 1;
    while (!complete) {
        ValueReader arg(m_scope, SK_NONE, true);
        arg.SetLend(lends);
        if (ReadSequence(s, arg) < 0) return -1;
        m_context.args.push_back(std::move(arg.Value()));
        if (lends) m_context.lent.push_back(arg.Lent());
        LiteralMatcher comma(",");
        if (ReadSequence(s, comma) == 1) {
            if (s.Eof()) return -1;
            // What follows could change a list or container lent.
            if (lends && !CopyLent(s, m_context.args.size() - 1)) return -1;
            continue;
        }
        if (ReadSequence(s, close) < 0) return -1;
        complete = true;
    }
    if (!ChargeScriptWork(kScriptCallWork)) return -1;
    m_context.world = CurrentScriptWorld();
    function.Invoke(&m_context);
    s.DataChanged();
    return 1;
}
