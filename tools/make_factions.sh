#!/bin/sh
# Writes Data/factions/default.fac, the faction file the game reads at
# start-up: one add_faction call a line, each naming a faction and then the
# factions it belongs to (each must be declared on an earlier line). A
# faction's mask is a bit of its own plus the masks of those it belongs to,
# so "evil" as an enemy mask finds every monster. At most 32 factions get a
# bit of their own. Run from the repository root; the old file is replaced
# only once the new one is fully written.
set -eu
out=Data/factions/default.fac
mkdir -p "$(dirname "$out")"
tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp"' EXIT

# name | the factions it belongs to
factions='
good
evil
wild
player good
villager good
guard good
monster evil
undead evil
beast wild
'

{
    echo '// The factions of the game, read once at start-up (made by tools/make_factions.sh).'
    echo '// add_faction( name, the factions it belongs to... ): each listed faction must be'
    echo '// declared on an earlier line; a faction counts as a member of every one it lists.'
    echo
    printf '%s\n' "$factions" | while read -r name parents; do
        [ -n "$name" ] || continue
        line="add_faction( \"$name\""
        for parent in $parents; do line="$line, \"$parent\""; done
        echo "$line );"
    done
} >"$tmp"
chmod 644 "$tmp"
mv "$tmp" "$out"
trap - EXIT
