// The reader interface of QEL, the sequence reader that composes readers
// and moves the stream back when one fails, and the lexical matchers.
//
// QEL text is never tokenised: small readers read and evaluate it in one
// pass, alternatives are tried one after the other, and a failed
// alternative moves the stream back but undoes no effect. None of the
// matchers skips blanks; the sequence does that between its children.
//
// The readers run for every statement of every data file, so the common
// cases are read in place: a matcher looks at the text directly while the
// stream is good and falls back to reading character by character only
// where the end of the text or a failed state decides the outcome.
#pragma once

#include "script/internal/qel_stream.h"
#include "script/qel_value.h"

#include <string>
#include <string_view>

class ScriptReader {
public:
    virtual ~ScriptReader() = default;
    // Reads (and, for construct readers, evaluates) one construct: 1 or -1.
    virtual int Read(ScriptStream& s) = 0;
    // Called by a sequence on each child just before reading it.
    virtual void Reset() {}
    // Called on each child once the whole sequence has matched.
    virtual void Finish() {}
};

class TokenMatcher : public ScriptReader {};

// Where names are looked up: a run's table, or the data of a Container
// value. A Container scope is held through its value, so a command that
// replaces that Container in the middle of a statement makes the lookups
// fail instead of reading freed memory.
class ScriptScope {
public:
    ScriptScope() = default;
    ScriptScope(ScriptContainer* fixed) : m_fixed(fixed) {}
    static ScriptScope Of(ScriptValue* containerValue);

    ScriptContainer* Get() const;
    bool Empty() const { return !m_fixed && !m_holder.Address(); }

private:
    ScriptContainer* m_fixed = nullptr;
    ScriptRef m_holder;
};

// The value under a name in a scope, or null; at the root of the run
// (ScriptStream::RootTable) the table looks, a command bound to it included.
ScriptValue* FindInScope(const ScriptStream& s, ScriptContainer& scope, std::string_view name);
// Whether a name stands in a scope, at the root the bound commands included.
bool ScopeHolds(const ScriptStream& s, const ScriptContainer& scope, std::string_view name);

// Base of the readers that evaluate in a scope. A nested reader reads text
// one level deeper (inside parentheses, a list, a call's arguments, after
// "*", "." or "["); the pass counts those levels and fails past the limit.
class ConstructReader : public ScriptReader {
public:
    explicit ConstructReader(const ScriptScope& scope, bool nested = false)
        : m_scope(scope), m_nested(nested) {}
    const ScriptScope& Scope() const { return m_scope; }

protected:
    class NestingGuard {
    public:
        NestingGuard(ScriptStream& s, bool nested)
            : m_s(s), m_counted(nested), m_ok(!s.TooDeep() && (!nested || s.EnterNested())) {
            if (!m_ok) m_counted = false;
        }
        ~NestingGuard() {
            if (m_counted) m_s.LeaveNested();
        }
        explicit operator bool() const { return m_ok; }

    private:
        ScriptStream& m_s;
        bool m_counted;
        bool m_ok;
    };

    ScriptScope m_scope;
    bool m_nested;
};

// Reads its children in order; blanks and comments are skipped before the
// first child and after each one. When a child fails, the stream goes back
// to where the first child started and its state is cleared.
// ReadSequence below takes the same steps for children known at compile
// time, without building a sequence object.
class SequenceReader final : public ScriptReader {
public:
    SequenceReader() = default;
    SequenceReader(std::initializer_list<ScriptReader*> children);
    void Add(ScriptReader* child);
    void RemoveAll() { m_count = 0; }
    int Read(ScriptStream& s) override;
    void Finish() override;

private:
    static constexpr int kMaxChildren = 6;
    ScriptReader* m_children[kMaxChildren] = {};
    int m_count = 0;
};

// Matches its text exactly, with no word boundary: "var" matches the start
// of "variable". The text is borrowed: the readers give string literals.
class LiteralMatcher final : public TokenMatcher {
public:
    LiteralMatcher() = default;
    explicit LiteralMatcher(std::string_view text) : m_text(text) {}
    void SetText(std::string_view text) { m_text = text; }
    int Read(ScriptStream& s) override {
        if (s.Good() && m_text.size() <= s.Size() - s.Pos()) {
            const char* at = s.Text().data() + s.Pos();
            std::size_t i = 0;
            while (i < m_text.size() && at[i] == m_text[i]) ++i;
            if (i == m_text.size()) {
                s.SetPos(s.Pos() + i);
                return 1;
            }
        }
        return ReadSlowly(s);
    }

private:
    int ReadSlowly(ScriptStream& s);
    std::string_view m_text;
};

// Skips blanks, line comments and block comments; always succeeds.
class BlankSkipper final : public TokenMatcher {
public:
    int Read(ScriptStream& s) override;
};

// One "//" or "/* */" comment.
class CommentMatcher final : public TokenMatcher {
public:
    int Read(ScriptStream& s) override;
};

// A number; counts as read once its first character could start one, even
// when the extraction then fails (the stream is left failed, value 0).
class NumberMatcher final : public TokenMatcher {
public:
    int Read(ScriptStream& s) override;
    void Reset() override { m_value = 0.0; }
    double Value() const { return m_value; }

private:
    double m_value = 0.0;
};

// A double-quoted string with backslash escapes ("\n" and "\N" are a line
// feed, any other escaped character stands for itself).
class StringMatcher final : public TokenMatcher {
public:
    int Read(ScriptStream& s) override;
    const std::string& GetText() const { return m_text; }
    std::string& Text() { return m_text; }

private:
    std::string m_text;
};

class IdentifierMatcher final : public TokenMatcher {
public:
    int Read(ScriptStream& s) override;
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

// An identifier that exists in the scope (no enclosing scopes). The name is
// looked up where it stands in the text, without a copy.
class NameLookupMatcher final : public TokenMatcher {
public:
    explicit NameLookupMatcher(ScriptContainer* scope) : m_scope(scope) {}
    int Read(ScriptStream& s) override;
    ScriptValue* Result() const { return m_result; }

private:
    ScriptContainer* m_scope;
    ScriptValue* m_result = nullptr;
};

// Character classes; bytes 0x80 and above and the end mark are in none.
inline bool IsScriptBlank(int c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
inline bool IsIdentifierStart(int c) {
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '<' || c == '>' ||
           c == '!' || c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == '?';
}
inline bool IsIdentifierChar(int c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }
inline bool IsNumberStart(int c) { return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'); }

// The end of the identifier that starts at `pos` (pos itself when none does).
inline std::size_t ScriptIdentifierEnd(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || !IsIdentifierStart(static_cast<unsigned char>(text[pos]))) return pos;
    do ++pos;
    while (pos < text.size() && IsIdentifierChar(static_cast<unsigned char>(text[pos])));
    return pos;
}

// What BlankSkipper::Read does, with plain blanks skipped in place; a slash,
// the end of the text or a failed stream go to the full reader.
inline void SkipScriptBlanks(ScriptStream& s) {
    if (s.Good()) {
        const std::string_view text = s.Text();
        std::size_t p = s.Pos();
        while (p < text.size() && IsScriptBlank(static_cast<unsigned char>(text[p]))) ++p;
        s.SetPos(p);
        if (p < text.size() && text[p] != '/') return;
    }
    BlankSkipper().Read(s);
}

// The steps of SequenceReader::Read over the given children.
template <typename... Readers>
int ReadSequence(ScriptStream& s, Readers&... children) {
    SkipScriptBlanks(s);
    const ScriptStreamPos start = s.Tell();
    const auto readOne = [&s](auto& child) {
        child.Reset();
        if (child.Read(s) < 0) return false;
        SkipScriptBlanks(s);
        return true;
    };
    if (!(readOne(children) && ...)) {
        s.Seek(start);
        s.Clear();
        return -1;
    }
    (children.Finish(), ...);
    return 1;
}
