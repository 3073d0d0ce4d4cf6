// The lexical matchers and the sequence reader's stream discipline.
#include "script/internal/qel_reader.h"

#include <gtest/gtest.h>

namespace {

// Runs one matcher at the start of a text: its result, then what follows.
template <typename M>
std::pair<int, std::string> Match(M& matcher, const std::string& text) {
    ScriptStream s(text);
    matcher.Reset();
    const int r = matcher.Read(s);
    s.Clear();
    std::string rest;
    for (int c = s.Get(); c != ScriptStream::kEnd; c = s.Get()) rest += static_cast<char>(c);
    return {r, rest};
}

}  // namespace

TEST(QelLexer, Identifiers) {
    const struct {
        const char* text;
        int result;
        const char* ident;
        const char* rest;
    } rows[] = {
        {"x=5", 1, "x", "=5"},       {"a-b c", 1, "a-b", " c"}, {"+", 1, "+", ""},
        {"<=", 1, "<", "="},         {"?why", 1, "?why", ""},   {"a1_b2", 1, "a1_b2", ""},
        {"5abc", -1, "", "abc"},     {"ab\x80" "c", 1, "ab", "\x80" "c"},
        {"\x80" "a", -1, "", "a"},   {"", -1, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        IdentifierMatcher m;
        auto [r, rest] = Match(m, row.text);
        EXPECT_EQ(r, row.result);
        EXPECT_EQ(m.GetText(), row.ident);
        EXPECT_EQ(rest, row.rest);
    }
}

TEST(QelLexer, Strings) {
    const struct {
        const char* text;
        int result;
        std::string value;
        const char* rest;
    } rows[] = {
        {"\"a\\nb\"x", 1, "a\nb", "x"},
        {"\"a\\Nb\"", 1, "a\nb", ""},
        {"\"\\t\\\\\\\"q\"", 1, "t\\\"q", ""},
        {"\"two\nlines \"", 1, "two\nlines ", ""},
        {"\"open", -1, "open", ""},
        {"\"esc\\", -1, "esc", ""},
        {"x\"", -1, "", "\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        StringMatcher m;
        auto [r, rest] = Match(m, row.text);
        EXPECT_EQ(r, row.result);
        EXPECT_EQ(m.GetText(), row.value);
        EXPECT_EQ(rest, row.rest);
    }
    StringMatcher nul;
    EXPECT_EQ(Match(nul, std::string("\"a\0b\"", 5)).first, -1);
}

TEST(QelLexer, NumbersAndLiterals) {
    const struct {
        const char* text;
        int result;
        double value;
        const char* rest;
    } rows[] = {
        {".5", 1, 0.5, ""}, {"5.", 1, 5.0, ""}, {"-2.5e3x", 1, -2500.0, "x"},
        {"7abc", 1, 7.0, "abc"},
        {"-a", 1, 0.0, "a"},   // read as a number: value 0, stream failed
        {"a", -1, 0.0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        NumberMatcher m;
        auto [r, rest] = Match(m, row.text);
        EXPECT_EQ(r, row.result);
        EXPECT_EQ(m.Value(), row.value);
        EXPECT_EQ(rest, row.rest);
    }
    LiteralMatcher var("var");
    EXPECT_EQ(Match(var, "variable"), std::make_pair(1, std::string("iable")));
    EXPECT_EQ(Match(var, "vax"), std::make_pair(-1, std::string("")));   // read chars stay read
}

TEST(QelLexer, BlanksAndComments) {
    const struct {
        const char* text;
        const char* rest;   // after BlankSkipper, state cleared
    } rows[] = {
        {"  \t\r\n x", "x"},
        {"// note\nx", "x"},
        {"// last line", ""},
        {"/* several\nlines */x", "x"},
        {"/**/x", "x"},
        {"/*/ x */y", "y"},
        {"/ x", "/ x"},          // a slash that starts no comment stays
        {"/a", "/a"},
        {" /* a */ // b\n /* c */ z", "z"},
        // An unclosed block comment reads to the end; the stream is then
        // failed, so the slash cannot be put back.
        {"/* open", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        BlankSkipper b;
        auto [r, rest] = Match(b, row.text);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(rest, row.rest);
    }
    CommentMatcher c;
    EXPECT_EQ(Match(c, "/* open").first, -1);
    EXPECT_EQ(Match(c, "/*/").first, -1);
    EXPECT_EQ(Match(c, "/x").first, -1);
}

TEST(QelLexer, NameLookup) {
    ScriptContainer scope;
    ScriptEntry(scope, "speed").value.SetNumber(3);
    NameLookupMatcher found(&scope);
    EXPECT_EQ(Match(found, "speed;").first, 1);
    EXPECT_EQ(found.Result(), FindScriptEntry(scope, "speed"));
    NameLookupMatcher missing(&scope);
    EXPECT_EQ(Match(missing, "Speed").first, -1);   // case-sensitive
    EXPECT_EQ(missing.Result(), nullptr);
    NameLookupMatcher noScope(nullptr);
    EXPECT_EQ(Match(noScope, "speed").first, -1);
}

// A failing child sends the sequence back to its start (blanks before it
// already skipped) unless the stream has failed; then only the state is
// cleared and reading resumes where the failed child stopped.
TEST(QelLexer, SequenceMovesBack) {
    {
        ScriptStream s("  x = 5");
        IdentifierMatcher id;
        LiteralMatcher eq("="), semi(";");
        SequenceReader seq{&id, &eq, &semi};
        EXPECT_EQ(seq.Read(s), -1);
        EXPECT_EQ(s.Get(), 'x');
    }
    {
        ScriptStream s("x =");
        IdentifierMatcher id;
        LiteralMatcher eq("="), more("5");
        SequenceReader seq{&id, &eq, &more};
        EXPECT_EQ(seq.Read(s), -1);       // "5" read past the end
        EXPECT_TRUE(s.Good());
        EXPECT_EQ(s.Get(), ScriptStream::kEnd);
    }
    {
        ScriptStream s("-a");
        NumberMatcher n;
        IdentifierMatcher id;
        SequenceReader seq{&n, &id};
        EXPECT_EQ(seq.Read(s), -1);       // the failed number leaves the stream failed
        EXPECT_EQ(s.Get(), 'a');
    }
    {
        ScriptStream s(" x  /* c */ = // d\n 5 ;");
        IdentifierMatcher id;
        LiteralMatcher eq("=");
        NumberMatcher n;
        SequenceReader seq{&id, &eq, &n};
        EXPECT_EQ(seq.Read(s), 1);
        EXPECT_EQ(n.Value(), 5.0);
        EXPECT_EQ(s.Get(), ';');          // blanks after the last child consumed
    }
}
