/*
 * Supplies the scope lookup and the small matchers from which larger readers are built.
 * SequenceReader runs its children in order, skips blanks around them and rewinds the stream when
 * one fails, so a matcher may return -1 in the middle of its text without tidying up. Blank
 * skipping treats comments as blanks through CommentMatcher. Names are resolved by FindInScope,
 * which hands the root scope to the command table and searches other scopes directly.
 */
#include "script/internal/qel_reader.h"

#include "script/qel_command_table.h"

// -------------------------------------------------------------- ScriptScope

ScriptScope ScriptScope::Of(ScriptValue* containerValue) {
    ScriptScope scope;
    scope.m_holder = ScriptRef(containerValue);
    return scope;
}

ScriptContainer* ScriptScope::Get() const {
    if (m_fixed) return m_fixed;
    // The holder is asked again on each call, so a scope whose value has been destroyed gives null
    // instead of a stale container.
    const ScriptValue* v = m_holder.Get();
    return v ? v->ContainerData() : nullptr;
}

ScriptValue* FindInScope(const ScriptStream& s, ScriptContainer& scope, std::string_view name) {
    CommandTable* root = s.RootTable();
    // Scopes are told apart by address: only the root table's own entries go through its Find.
    if (root && &scope == &root->Entries()) return root->Find(name);
    return FindScriptEntry(scope, name);
}

bool ScopeHolds(const ScriptStream& s, const ScriptContainer& scope, std::string_view name) {
    CommandTable* root = s.RootTable();
    if (root && &scope == &root->Entries()) return root->Holds(name);
    return scope.find(name) != scope.end();
}

// ----------------------------------------------------------- SequenceReader

SequenceReader::SequenceReader(std::initializer_list<ScriptReader*> children) {
    for (ScriptReader* c : children) Add(c);
}

void SequenceReader::Add(ScriptReader* child) {
    if (m_count < kMaxChildren) m_children[m_count++] = child;
}

int SequenceReader::Read(ScriptStream& s) {
    SkipScriptBlanks(s);
    // Taken after the leading blanks, so a rewind does not go back over them.
    const ScriptStreamPos start = s.Tell();
    for (int i = 0; i < m_count; ++i) {
        m_children[i]->Reset();
        if (m_children[i]->Read(s) < 0) {
            s.Seek(start);
            // The failed child may have run into the end of the text; flags left set would spoil
            // the next alternative.
            s.Clear();
            return -1;
        }
        SkipScriptBlanks(s);
    }
    // Children are finished only once all of them have matched, so one that matched before a later
    // failure is not finished.
    Finish();
    return 1;
}

void SequenceReader::Finish() {
    for (int i = 0; i < m_count; ++i) m_children[i]->Finish();
}

// ----------------------------------------------------------------- matchers

int LiteralMatcher::ReadSlowly(ScriptStream& s) {
    for (char expected : m_text)
        if (s.Get() != static_cast<unsigned char>(expected)) return -1;
    return 1;
}

int BlankSkipper::Read(ScriptStream& s) {
    int c = s.Get();
    for (;;) {
        if (IsScriptBlank(c)) {
            c = s.Get();
            continue;
        }
        if (c == '/') {
            const ScriptStreamPos afterSlash = s.Tell();
            // The slash goes back because CommentMatcher expects to read it itself.
            s.Unget();
            CommentMatcher comment;
            if (comment.Read(s) == 1) {
                c = s.Get();
                continue;
            }
            // Not a comment: the slash stays for the next matcher (it can
            // start an identifier).
            s.Seek(afterSlash);
            s.Unget();
            return 1;
        }
        // The end is not a character, so there is nothing to put back.
        if (c != ScriptStream::kEnd) s.Unget();
        return 1;
    }
}

int CommentMatcher::Read(ScriptStream& s) {
    if (s.Get() != '/') return -1;
    int c = s.Get();
    if (c == '/') {
        // The line feed belongs to the comment, and the end of the text closes it too; a block
        // comment that meets the end fails instead.
        do c = s.Get();
        while (c != '\n' && c != ScriptStream::kEnd);
        return 1;
    }
    if (c == '*') {
        // The character right after the opening already counts, so "/**/"
        // is closed and "/*/" is not.
        int prev = s.Get();
        for (;;) {
            c = s.Get();
            if (prev == '*' && c == '/') return 1;
            if (c == ScriptStream::kEnd) return -1;
            prev = c;
        }
    }
    return -1;
}

int NumberMatcher::Read(ScriptStream& s) {
    if (!IsNumberStart(s.Get())) return -1;
    s.Unget();
    s.ExtractNumber(m_value);
    return 1;
}

int StringMatcher::Read(ScriptStream& s) {
    if (s.Get() != '"') return -1;
    for (;;) {
        int c = s.Get();
        if (c == '\\') {
            const int e = s.Get();
            if (e == ScriptStream::kEnd) return -1;
            // Backslash with n or N gives a line feed; any other escaped character stands for
            // itself, even a quote or a zero byte, which would end the reading if bare.
            m_text += (e == 'n' || e == 'N') ? '\n' : static_cast<char>(e);
        } else if (c == '"') {
            return 1;
        } else if (c == 0 || c == ScriptStream::kEnd) {
            return -1;
        } else {
            m_text += static_cast<char>(c);
        }
    }
}

int IdentifierMatcher::Read(ScriptStream& s) {
    if (s.Good()) {
        // In place when the identifier ends before the text does.
        const std::string_view text = s.Text();
        const std::size_t end = ScriptIdentifierEnd(text, s.Pos());
        // An identifier that touches the end of the text is left to the loop below, which meets
        // the end through Get as the other matchers do.
        if (end > s.Pos() && end < text.size()) {
            m_text.append(text.substr(s.Pos(), end - s.Pos()));
            s.SetPos(end);
            return 1;
        }
    }
    int c = s.Get();
    if (!IsIdentifierStart(c)) return -1;
    do {
        m_text += static_cast<char>(c);
        c = s.Get();
    } while (IsIdentifierChar(c));
    if (c != ScriptStream::kEnd) s.Unget();
    return 1;
}

int NameLookupMatcher::Read(ScriptStream& s) {
    // Cleared first, so a failed lookup does not leave the target of an earlier one.
    m_result = nullptr;
    if (!m_scope) return -1;
    if (s.Good()) {
        const std::string_view text = s.Text();
        const std::size_t end = ScriptIdentifierEnd(text, s.Pos());
        if (end > s.Pos() && end < text.size()) {
            m_result = FindInScope(s, *m_scope, text.substr(s.Pos(), end - s.Pos()));
            // The position moves past the name even when it is unknown; the enclosing sequence
            // does the rewinding.
            s.SetPos(end);
            return m_result ? 1 : -1;
        }
    }
    IdentifierMatcher id;
    if (id.Read(s) < 0) return -1;
    m_result = FindInScope(s, *m_scope, id.GetText());
    return m_result ? 1 : -1;
}
