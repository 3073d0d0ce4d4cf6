#!/bin/sh
# Writes the skill descriptions, Data/skills/<type>.qel, which the game reads
# at start-up, one for each skill type it knows. A description sets how its
# skill switches on ("toggle", "hold", "timed" or "custom"), how long it
# stays on, what it costs and leaks, which light brackets allow it, and the
# attribute modifiers it applies. Each file is replaced only once it is
# fully written. Run from the repository root.
set -eu
out=Data/skills
mkdir -p "$out"

# write <type> <what it does>, the statements on standard input.
write() {
    file="$out/$1.qel"
    tmp=$(mktemp "$file.XXXXXX")
    {
        echo "// $1: $2 (made by tools/make_skills.sh)."
        cat
    } >"$tmp"
    mv "$tmp" "$file"
}

write interact "a right click acts on the character or region under the pointer; one probe per press" <<'EOF2'
*help_message = "Right click a character or a place to talk to it or look at it.";
*activation_scheme = "hold";
EOF2
