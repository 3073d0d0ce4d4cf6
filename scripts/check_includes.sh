#!/bin/sh
# The include check: fails, one line per fault, when a file includes a header
# of a higher layer, another folder's private (internal/) header, or GL from a
# folder that does not draw; when a public header includes a private one (its
# own folder's too: what a public header includes is public); when a layer
# whose line says "drawing only in *_draw" files includes or calls GL in any
# other file; when an engine file uses the C library's assert instead of
# KEST_ASSERT; when a layer's header does not open with its comment or the
# layer has no row in CONVENTIONS.md's table of layers; and when
# two files of one layer, or two test files of one folder, define the same
# file-scope name (they may share a unit: scripts/file_scope_names.awk). The
# layers are the kest_layer lines of CMakeLists.txt, lowest first (a layer
# whose line links OpenGL::GL may draw); kest_white_box names the folders
# (tests, benchmarks) that may include any internal header. Files outside
# every layer (tools) stand above all of them.
# CONVENTIONS.md says why. Run from anywhere; exit 0 when the house is in order.
set -eu
cd "$(dirname "$0")/.."

layers=$(sed -n 's/^[[:space:]]*kest_layer(\([^)]*\)).*/\1/p' CMakeLists.txt)
drawonly=$(sed -n 's/^[[:space:]]*kest_layer(\([^[:space:])]*\).*#.*drawing only in \*_draw.*/\1/p' CMakeLists.txt)
whitebox=$(sed -n 's/^[[:space:]]*kest_white_box(\([^)]*\)).*/\1/p' CMakeLists.txt)
[ -n "$layers" ] || { echo "check_includes: no kest_layer lines in CMakeLists.txt" >&2; exit 2; }
folders=$(printf '%s\n' "$layers" | awk '{print $1}')

status=0

# The checks read the files in one process a check, never one a file:
# starting a process costs more than reading the file. The engine's headers
# and sources are found once, in name order.
existing=""
for dir in $folders; do
  [ -d "$dir" ] && existing="$existing $dir"
done
engine_files=""
if [ -n "$existing" ]; then
  engine_files=$(find $existing -type f \( -name '*.h' -o -name '*.cpp' \) | sort -u)
fi
# An awk program: reads file names, one a line, and prints "<layer> <file>"
# for each file of a layer (the longest layer folder it lies in), grouped by
# layer in the order of CMakeLists.txt, each group in the order read. With
# -v tests=1 a file of tests/<folder>/ but tests/common/ is grouped by that
# folder, after the layers, the folders in the order met.
in_layers='
    BEGIN { n = nlayers = split(folders, f, "\n") }
    {
        best = 0
        for (i = 1; i <= nlayers; ++i)
            if (index($0, f[i] "/") == 1 && (!best || length(f[i]) > length(f[best]))) best = i
        if (best) { group = f[best] }
        else if (tests && match($0, /^tests\/[^\/.][^\/]*\//)) {
            group = substr($0, 1, RLENGTH - 1)
            if (group == "tests/common") next
            if (!(group in met)) { met[group] = 1; f[++n] = group }
        } else next
        files[group] = files[group] group " " $0 "\n"
    }
    END { for (i = 1; i <= n; ++i) printf "%s", files[f[i]] }'

# Every header of a layer opens with a comment saying what it is for (an
# empty header does not).
printf '%s\n' "$engine_files" | grep '\.h$' | xargs -r awk '
    FNR == 1 { opens[FILENAME] = /^\/\// }
    END {
        for (i = 1; i < ARGC; ++i)
            if (!opens[ARGV[i]])
                print "check_includes: " ARGV[i] ":1: a header opens with a // comment: what it is for, who owns what, and why"
    }' | grep . && status=1

# Every layer has its row in CONVENTIONS.md's table of layers.
awk -v folders="$folders" '
    BEGIN {
        n = split(folders, f, "\n")
        while ((getline line < "CONVENTIONS.md") > 0)
            for (i = 1; i <= n; ++i) if (index(line, "| `" f[i] "/` |")) row[i] = 1
        for (i = 1; i <= n; ++i)
            if (!row[i]) print "check_includes: CONVENTIONS.md: the layer " f[i] "/ has no row in the table of layers: say what it holds"
    }' | grep . && status=1

# In a drawing-only layer, GL (its headers, gl*/glu* calls outside comments)
# stays in the *_draw files.
drawing=""
for dir in $drawonly; do
  drawing="$drawing${drawing:+|}$dir"
done
[ -n "$drawing" ] && printf '%s\n' "$engine_files" | grep -E "^($drawing)/" | grep -vE '_draw\.(cpp|h)$' |
  xargs -r awk '
    { line = $0; sub(/\/\/.*/, "", line) }
    line ~ /<GL\/|"platform\/gl\.h"|(^|[^A-Za-z0-9_.>:])glu?[A-Z][A-Za-z0-9]*[[:space:]]*\(/ {
        print "check_includes: " FILENAME ":" FNR ": GL outside a *_draw file; this layer draws only in its *_draw.cpp files"
    }' | grep . && status=1

# The engine checks its invariants with KEST_ASSERT (core/kest_assert.h),
# which reports through the message sink and follows the build's KEST_ASSERTS
# setting; the C library's assert does neither.
printf '%s\n' "$engine_files" | xargs -r awk '
    { line = $0; sub(/\/\/.*/, "", line) }
    line ~ /<cassert>|<assert\.h>|(^|[^A-Za-z0-9_])assert[[:space:]]*\(/ {
        print "check_includes: " FILENAME ":" FNR ": the engine checks invariants with KEST_ASSERT (core/kest_assert.h), not assert"
    }' | grep . && status=1

# The files of a layer, and the test files of a folder, compile several to a
# unit, so each file-scope name is defined in one of them only. A layer
# nested in another (net/game in net) is a group of its own; the program's
# main is compiled alone.
{
  printf '%s\n' "$engine_files" | grep '\.cpp$' | grep -v '^app/main\.cpp$' || true
  [ -d tests ] && find tests -mindepth 2 -name '*.cpp' -type f | sort
} | awk -v folders="$folders" -v tests=1 "$in_layers" | awk -f scripts/file_scope_names.awk || status=1

# The hubs' headers name the classes of their parts and include only what
# their own declarations need (CONVENTIONS.md, "Public and private headers").
for hub in world/kest_world.h:15; do
  file=${hub%:*} most=${hub#*:}
  n=$(grep -c '^[[:space:]]*#[[:space:]]*include' "$file")
  [ "$n" -le "$most" ] ||
    { echo "check_includes: $file includes $n headers, at most $most; declare the classes it only names"; status=1; }
done

# The engine's files ask the world's verbs and never reach its parts; the
# level editor alone edits the ground cell by cell and steers the camera
# itself, as the camera commands do through their source.
parts='Dialogue|Clock|Scene|Pushables|LightSprites|CollisionWorld|ParticleSystem|Strokes|StrokeRenderer|Indicators|FloatingTexts|ScreenEffects|Widgets'
printf '%s\n' "$engine_files" | awk -v folders="$folders" "$in_layers" | awk -v parts="$parts" '
    $1 == "world" || $1 ~ /^world\// { next }
    {
        pattern = "(->|\\.)(" ($1 == "editor" ? parts : parts "|Camera|EditTerrain") ")\\(\\)"
        n = 0
        while ((getline line < $2) > 0)
            if (++n && line ~ pattern)
                print "check_includes: " $2 ":" n ": reaches a part of the world; ask a verb of CKestWorld (world/kest_world.h)"
        close($2)
    }' | grep . && status=1

# A script command acts on the world its call carries (CallWorld), never on
# the g_ActionWorld variable.
find . \( -path ./build -o -path ./.git -o -path ./tests -o -path ./bench \) -prune -o \
     -type f -name '*_commands.cpp' -print | sed 's#^\./##' | sort |
  xargs grep -nHE '(^|[^A-Za-z0-9_])g_ActionWorld([^A-Za-z0-9_]|$)' /dev/null |
  sed 's#^\([^:]*:[0-9]*\):.*#check_includes: \1: a command names g_ActionWorld; act on the world of its call (CallWorld(ctx))#' |
  grep . && status=1

# A variable a layer's header shares with other files is a global, named
# g_ (CONVENTIONS.md, "Names and comments"); shared constants (extern const) are k.
printf '%s\n' "$engine_files" | grep '\.h$' | xargs grep -nHE '^[[:space:]]*extern[[:space:]]' /dev/null |
  grep -vE '^[^:]*:[0-9]*:[[:space:]]*extern[[:space:]]+(const[[:space:]]|constexpr[[:space:]]|template[[:space:]]|"C")' |
  awk '{
      where = $0; sub(/:[^:]*$/, "", where)
      if (match(where, /^[^:]*:[0-9]+/)) where = substr(where, 1, RLENGTH)
      text = substr($0, length(where) + 2)
      sub(/[[:space:]]*(\[[^]]*\])?[[:space:]]*(=[^;]*)?;.*$/, "", text)
      name = text; sub(/^.*[^A-Za-z0-9_]/, "", name)
      if (name !~ /^g_/) print "check_includes: " where ": the global " name " is named g_" name " (a shared variable)"
  }' | grep . && status=1

# Every source and header outside the build and version-control folders.
find . \( -path ./build -o -path ./.git -o -path ./Data \) -prune -o \
     -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) -print |
  sed 's#^\./##' | sort | xargs grep -nH '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' /dev/null |
  awk -v layers="$layers" -v whitebox="$whitebox" '
    BEGIN {
        n = split(layers, lines, "\n")
        for (i = 1; i <= n; ++i) {
            split(lines[i], f, /[[:space:]]+/)
            name[i] = f[1]; rank[f[1]] = i
            draws[f[1]] = (lines[i] ~ /OpenGL::GL([[:space:]]|$)/)
        }
        count = n
        split(whitebox, w, /[[:space:]]+/)
        for (k in w) if (w[k] != "") white[w[k]] = 1
        bad = 0
    }
    # The layer a path belongs to: the longest layer folder it lies in.
    function layer_of(path,    i, best) {
        best = ""
        for (i = 1; i <= count; ++i)
            if (index(path, name[i] "/") == 1 && length(name[i]) > length(best)) best = name[i]
        return best
    }
    function fault(text) { print "check_includes: " text; bad = 1 }
    {
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2)
        line = rest; sub(/:.*/, "", line)
        text = substr(rest, length(line) + 2)
        top = file; sub(/\/.*/, "", top)
        from = layer_of(file)

        if (text ~ /<GL\// || text ~ /"platform\/gl\.h"/) {
            if (from != "" && !draws[from])
                fault(file ":" line ": " from "/ draws nothing, so it may not include GL; hand lines to a sink (core/debug_draw.h) or give the layer OpenGL::GL in CMakeLists.txt")
            next
        }
        if (text !~ /"/) next
        target = text; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
        to = layer_of(target)
        if (to == "") next

        if (target ~ /(^|\/)internal\// && to != from && !(top in white))
            fault(file ":" line ": includes \"" target "\", a header private to " to "/")
        else if (target ~ /(^|\/)internal\// && from != "" && !(top in white) &&
                 file ~ /\.(h|hpp)$/ && file !~ /(^|\/)internal\//)
            fault(file ":" line ": public header includes the private \"" target "\"; move what it needs into a public header")
        else if (from != "" && rank[to] > rank[from])
            fault(file ":" line ": includes \"" target "\": " from "/ may not include the higher layer " to "/ (CMakeLists.txt lists the order)")
    }
    END { exit bad }
  ' || status=1
exit $status
