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

status=0

# Every header of a layer opens with a comment saying what it is for.
for dir in $(printf '%s\n' "$layers" | awk '{print $1}'); do
  [ -d "$dir" ] && find "$dir" -name '*.h' -type f
done | sort -u | while read -r header; do
  head -n 1 "$header" | grep -q '^//' ||
    echo "check_includes: $header:1: a header opens with a // comment: what it is for, who owns what, and why"
done | grep . && status=1

# Every layer has its row in CONVENTIONS.md's table of layers.
for dir in $(printf '%s\n' "$layers" | awk '{print $1}'); do
  grep -qF "| \`$dir/\` |" CONVENTIONS.md ||
    echo "check_includes: CONVENTIONS.md: the layer $dir/ has no row in the table of layers: say what it holds"
done | grep . && status=1

# In a drawing-only layer, GL (its headers, gl*/glu* calls outside comments)
# stays in the *_draw files.
for dir in $drawonly; do
  [ -d "$dir" ] && find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \)
done | sort -u | while read -r file; do
  case "$file" in *_draw.cpp | *_draw.h) continue ;; esac
  sed 's#//.*##' "$file" | grep -nE '<GL/|"platform/gl\.h"|(^|[^A-Za-z0-9_.>:])glu?[A-Z][A-Za-z0-9]*[[:space:]]*\(' |
    sed "s#^\([0-9]*\):.*#check_includes: $file:\1: GL outside a *_draw file; this layer draws only in its *_draw.cpp files#"
done | grep . && status=1

# The engine checks its invariants with KEST_ASSERT (core/kest_assert.h),
# which reports through the message sink and follows the build's KEST_ASSERTS
# setting; the C library's assert does neither.
for dir in $(printf '%s\n' "$layers" | awk '{print $1}'); do
  [ -d "$dir" ] && find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \)
done | sort -u | while read -r file; do
  sed 's#//.*##' "$file" | grep -nE '<cassert>|<assert\.h>|(^|[^A-Za-z0-9_])assert[[:space:]]*\(' |
    sed "s#^\([0-9]*\):.*#check_includes: $file:\1: the engine checks invariants with KEST_ASSERT (core/kest_assert.h), not assert#"
done | grep . && status=1

# The files of a layer, and the test files of a folder, compile several to a
# unit, so each file-scope name is defined in one of them only.
{
  for dir in $(printf '%s\n' "$layers" | awk '{print $1}'); do
    [ -d "$dir" ] || continue
    # A layer nested in this one (net/game in net) is a group of its own.
    nested=$(printf '%s\n' "$layers" | awk -v d="$dir/" '{ if (index($1, d) == 1) printf " -o -path %s -prune", $1 }')
    find "$dir" \( -false $nested \) -o -name '*.cpp' -type f -print | grep -v '^app/main\.cpp$' | sort | sed "s#^#$dir #"
  done
  for dir in tests/*/; do
    dir=${dir%/}
    [ "$dir" = tests/common ] || find "$dir" -name '*.cpp' -type f | sort | sed "s#^#$dir #"
  done
} | awk -f scripts/file_scope_names.awk || status=1

# The hubs' headers name the classes of their parts and include only what
# their own declarations need (CONVENTIONS.md, "Public and private headers").
for hub in world/kest_world.h:15; do
  file=${hub%:*} most=${hub#*:}
  n=$(grep -c '^[[:space:]]*#[[:space:]]*include' "$file")
  [ "$n" -le "$most" ] ||
    { echo "check_includes: $file includes $n headers, at most $most; declare the classes it only names"; status=1; }
done

# The engine's files ask the world's verbs and never reach its parts; the
# level editor's ground tools alone edit the ground cell by cell, and the
# camera commands steer the camera themselves.
parts='Dialogue|Clock|Scene|Pushables|LightSprites|CollisionWorld|ParticleSystem|Strokes|StrokeRenderer|Indicators|FloatingTexts|ScreenEffects|Widgets|Camera'
for dir in $(printf '%s\n' "$layers" | awk '{print $1}'); do
  case "$dir" in world | world/*) continue ;; esac
  [ -d "$dir" ] || continue
  case "$dir" in editor) pattern="(->|\.)($parts)\(\)" ;; *) pattern="(->|\.)($parts|EditTerrain)\(\)" ;; esac
  find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) | sort | xargs grep -nHE "$pattern" /dev/null |
    sed 's#^\([^:]*:[0-9]*\):.*#check_includes: \1: reaches a part of the world; ask a verb of CKestWorld (world/kest_world.h)#'
done | grep . && status=1

# A script command acts on the world its call carries (CallWorld), never on
# the g_ActionWorld variable.
find . \( -path ./build -o -path ./.git -o -path ./tests -o -path ./bench \) -prune -o \
     -type f -name '*_commands.cpp' -print | sed 's#^\./##' | sort |
  xargs grep -nHE '(^|[^A-Za-z0-9_])g_ActionWorld([^A-Za-z0-9_]|$)' /dev/null |
  sed 's#^\([^:]*:[0-9]*\):.*#check_includes: \1: a command names g_ActionWorld; act on the world of its call (CallWorld(ctx))#' |
  grep . && status=1

# A variable a layer's header shares with other files is a global, named
# g_ (CONVENTIONS.md, "Names and comments"); shared constants (extern const) are k.
for dir in $(printf '%s\n' "$layers" | awk '{print $1}'); do
  [ -d "$dir" ] && find "$dir" -type f -name '*.h'
done | sort -u | xargs grep -nHE '^[[:space:]]*extern[[:space:]]' /dev/null |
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
