# The file-scope name check of scripts/check_includes.sh. The files of one
# engine layer, and the test files of one folder, compile several to a unit
# (cmake/source_units.cmake): a name one file defines at file scope (in the
# anonymous namespace too) meets every other file of its unit, and which
# files share a unit changes as files come and go. So within a group each
# file-scope name is defined in one file only: a type, an alias to another
# type, a variable or constant, an enumerator of an unscoped enum, a function
# of the file's own (static or in the anonymous namespace), a macro not
# #undef'd by the file's end. Functions with external linkage are left out:
# they are one function, or overloads a header declares.
#
# Reads lines "<group> <file>", prints one line a fault, exits 1 on any. The
# reading is lexical: comments, strings and preprocessor lines are set aside,
# statements at namespace scope are split at their braces and semicolons, and
# what lies inside a class or a function is skipped. Names in named
# namespaces are told apart by the namespace; an alias declared again as the
# same type or namespace is no fault. Names in upper case (macro calls) are
# left out.

# The line without comments, with every string and character literal left
# empty; a block comment or a raw string may go on to later lines.
function strip(line,    out, c, n, p) {
    out = ""
    while (line != "") {
        if (inraw != "") {
            p = index(line, inraw)
            if (!p) return out
            line = substr(line, p + length(inraw)); inraw = ""; out = out "\"\""
            continue
        }
        if (incomment) {
            p = index(line, "*/")
            if (!p) return out
            line = substr(line, p + 2); incomment = 0; out = out " "
            continue
        }
        if (!match(line, /["'\/]/)) return out line
        out = out substr(line, 1, RSTART - 1); c = substr(line, RSTART, 1); line = substr(line, RSTART)
        if (c == "/") {
            n = substr(line, 2, 1)
            if (n == "/") return out
            if (n == "*") { incomment = 1; line = substr(line, 3); continue }
            out = out "/"; line = substr(line, 2)
            continue
        }
        if (c == "\"") {
            if (out ~ /(^|[^A-Za-z0-9_])(u8|u|U|L)?R$/ && match(line, /^"[^ ()\\"]*\(/)) {
                inraw = ")" substr(line, 2, RLENGTH - 2) "\""
                line = substr(line, RLENGTH + 1); sub(/R$/, "", out)
                continue
            }
            if (match(line, /^"([^"\\]|\\.)*"/)) { out = out "\"\""; line = substr(line, RLENGTH + 1) }
            else return out "\"\""
            continue
        }
        # A digit separator, else a character literal.
        if (out ~ /(^|[^A-Za-z0-9_.])[0-9][0-9A-Za-z_.]*$/) { line = substr(line, 2); continue }
        if (match(line, /^'([^'\\]|\\.)*'/)) { out = out "''"; line = substr(line, RLENGTH + 1) }
        else return out
    }
    return out
}
# The scopes open at a point: n a named namespace, a the anonymous one, e an
# extern "C" block, o a class, function or initialiser, u an unscoped enum.
function push(kind, name) {
    ++depth; kinds[depth] = kind; names[depth] = name
    if (kind == "o" || kind == "u") ++odepth
    else if (kind == "a") ++anon
}
function pop(    k) {
    if (depth == 0) return
    k = kinds[depth]; --depth
    if (k == "o" || k == "u") --odepth
    else if (k == "a") --anon
    if (k == "u" && odepth == 0) enumerators(ebody)
    ebody = ""
}
# The named namespaces around a point, as a prefix.
function nspath(    i, p) {
    p = ""
    for (i = 1; i <= depth; ++i) if (kinds[i] == "n") p = p names[i] "::"
    return p
}
# Notes a name the file defines at file scope; same is what an alias
# stands for.
function record(name, what, same) {
    if (name == "" || name ~ /^[A-Z][A-Z0-9_]*$/) return
    key = group SUBSEP nspath() name
    if (key in mine) return
    mine[key] = 1

    # An alias may be declared again as what it was (the same type or namespace).
    if (key in owner && same != "" && alias[key] == same) return
    if (key in owner) {
        print "check_includes: " file ":" lineno ": " what " `" name "` is a file-scope name of " owner[key] " too; the files of " group "/ compile together, so rename one (or share it from a header)"
        bad = 1
    } else { owner[key] = file ":" lineno; alias[key] = same }
}
# The enumerators of an unscoped enum's body.
function enumerators(body,    parts, i, n, e) {
    n = split(body, parts, ",")
    for (i = 1; i <= n; ++i) {
        e = parts[i]; sub(/^ +/, "", e)
        if (match(e, /^[A-Za-z_][A-Za-z0-9_]*/) && substr(e, RLENGTH + 1) ~ /^ *(=|$)/)
            record(substr(e, 1, RLENGTH), "the enumerator")
    }
}
# A statement at file scope, ended by c ({ or ;): records what it defines,
# returns the kind of scope a { opens.
function classify(s, c,    t, before, p, sep, prefix, name, rest, internal, was, scoped) {
    gsub(/[ \t\r]+/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s)
    gsub(/\[\[[^]]*\]\]/, "", s); gsub(/alignas *\([^()]*\)/, "", s)
    gsub(/ +/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s)
    if (c == "{" && s ~ /^(inline )?namespace$/) return "a"
    if (c == "{" && match(s, /^(inline )?namespace [A-Za-z_][A-Za-z0-9_:]*$/)) {
        nsname = s; sub(/^(inline )?namespace /, "", nsname)
        return "n"
    }
    if (c == ";" && match(s, /^namespace [A-Za-z_][A-Za-z0-9_]* ?=/)) {
        name = substr(s, 11, RLENGTH - 10); sub(/ ?=$/, "", name)
        record(name, "the namespace alias", s)
        return "o"
    }
    if (s ~ /^extern ""/) return (c == "{" && s == "extern \"\"") ? "e" : "o"
    if (s ~ /^template ?< ?>/ || s ~ /^(static_assert|using namespace|extern|friend|return)[ (]/) return "o"
    was = ""
    while (was != s) { was = s; gsub(/<[^<>;{}]*>/, "", s) }
    gsub(/ +/, " ", s)
    sub(/^template /, "", s)
    internal = anon || s ~ /^(static|inline static|static inline|constexpr static|static constexpr) /
    if (match(s, /^using [A-Za-z_][A-Za-z0-9_]* ?=/)) {
        name = substr(s, 7, RLENGTH - 6); sub(/ ?=$/, "", name)
        record(name, "the type", s)
        return "o"
    }
    if (s ~ /^using /) return "o"
    if (s ~ /^typedef /) {
        if (match(s, /\( ?\* ?[A-Za-z_][A-Za-z0-9_]* ?\)/)) {
            name = substr(s, RSTART, RLENGTH); gsub(/[^A-Za-z0-9_]/, "", name)
        } else {
            t = s; sub(/( ?\[[^]]*\])+$/, "", t)
            if (match(t, /[A-Za-z_][A-Za-z0-9_]*$/)) name = substr(t, RSTART, RLENGTH)
        }
        record(name, "the type")
        return "o"
    }
    if (match(s, /(^|[ (])(class|struct|union|enum)( |$)/) && !index(substr(s, 1, RSTART), "(") &&
        !index(substr(s, 1, RSTART), "=")) {
        rest = substr(s, RSTART + RLENGTH)
        t = substr(s, RSTART, RLENGTH); gsub(/[ (]/, "", t)
        scoped = 1
        if (t == "enum") {
            scoped = 0
            if (match(rest, /^(class|struct)( |$)/)) { scoped = 1; rest = substr(rest, RLENGTH + 1) }
        }
        sub(/^ /, "", rest)
        name = ""
        if (match(rest, /^[A-Za-z_][A-Za-z0-9_:]*/)) { name = substr(rest, 1, RLENGTH); rest = substr(rest, RLENGTH + 1) }
        sub(/^ /, "", rest)
        if (c == ";") {
            if (rest == "") return "o"
        } else if (rest == "" || rest ~ /^(final|:)/) {
            if (name != "" && name !~ /::/) record(name, t == "enum" ? "the enum" : "the " t)
            return (t == "enum" && !scoped) ? "u" : "o"
        }
        if (c == "{") return "o"
    }
    if (s ~ /(^|[^A-Za-z0-9_])operator([^A-Za-z0-9_]|$)/) return "o"
    sep = ""; prefix = s
    if (match(s, /[(=[]/)) { sep = substr(s, RSTART, 1); prefix = substr(s, 1, RSTART - 1); rest = substr(s, RSTART) }
    if (sep == "(" && match(rest, /^\( ?[*&] ?[A-Za-z_][A-Za-z0-9_]* ?\)/)) {
        name = substr(rest, 1, RLENGTH); gsub(/[^A-Za-z0-9_]/, "", name)
        record(name, "the variable")
        return "o"
    }
    sub(/ $/, "", prefix)
    if (!match(prefix, /[A-Za-z_][A-Za-z0-9_]*$/)) return "o"
    name = substr(prefix, RSTART, RLENGTH)
    before = substr(prefix, 1, RSTART - 1)
    if (before ~ /(::|~) ?$/) return "o"
    if (before == "" && sep == "(") return "o"
    if (sep == "(") {
        if (internal || (c == ";" && before ~ /(^| )(const|constexpr)( |$)/)) record(name, "the function")
    } else record(name, "the variable")
    return "o"
}
# Feeds a stripped line: text at file scope gathers into the statement,
# which each { and ; ends.
function scan(text,    before, ch, k) {
    while (text != "") {
        if (!match(text, /[{};]/)) {
            if (odepth == 0) stmt = stmt " " text
            else if (odepth == 1 && kinds[depth] == "u") ebody = ebody " " text
            return
        }
        before = substr(text, 1, RSTART - 1); ch = substr(text, RSTART, 1); text = substr(text, RSTART + 1)
        if (odepth == 0) stmt = stmt " " before
        else if (odepth == 1 && kinds[depth] == "u") ebody = ebody " " before
        if (ch == "{") {
            if (odepth == 0) { k = classify(stmt, "{"); stmt = ""; push(k, k == "n" ? nsname : "") }
            else push("o", "")
        } else if (ch == "}") {
            pop()
            if (odepth == 0) stmt = ""
        } else if (odepth == 0) {
            classify(stmt, ";"); stmt = ""
        }
    }
}
{
    group = $1; file = $2
    delete mine; split("", macros)
    depth = 0; odepth = 0; anon = 0; stmt = ""; ebody = ""; incomment = 0; inraw = ""; lineno = 0
    while ((getline line < file) > 0) {
        ++lineno
        if (!incomment && inraw == "" && line ~ /^[ \t]*#/) {
            if (file ~ /\.cpp$/ && match(line, /^[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*/)) {
                m = substr(line, RSTART, RLENGTH); sub(/.*[ \t]/, "", m); macros[m] = lineno
            } else if (match(line, /^[ \t]*#[ \t]*undef[ \t]+[A-Za-z_][A-Za-z0-9_]*/)) {
                m = substr(line, RSTART, RLENGTH); sub(/.*[ \t]/, "", m); delete macros[m]
            }
            while (line ~ /\\$/ && (getline line < file) > 0) ++lineno
            continue
        }
        scan(strip(line))
    }
    close(file)
    for (m in macros) {
        key = group SUBSEP "#" m
        if (key in owner) {
            print "check_includes: " file ":" macros[m] ": the macro `" m "` is defined in " owner[key] " too; the files of " group "/ compile together and a macro reaches the files after it, so #undef it at the end of the file"
            bad = 1
        } else owner[key] = file ":" macros[m]
    }
}
END { exit bad }
