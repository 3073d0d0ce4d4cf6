#!/bin/sh
# Writes the game's bundled events, Data/events/<name>.ded: branching
# dialogues the world shows in its dialogue window. Entries start a line
# with "#": a prompt names itself, its text and each response follow it; a
# response whose entry holds ";" names the prompt it leads to, one without
# ends the event. Every name and text is QEL ("*str = " is put in front).
# The intro requests intro.ded once its scene has run a while; every new
# game's main script shows welcome.ded. Each file is
# replaced only once it is fully written. Run from the repository root.
set -eu
out=Data/events
mkdir -p "$out"

# write <name> <what it is>, the entries on standard input.
write() {
    file="$out/$1.ded"
    tmp=$(mktemp "$file.XXXXXX")
    {
        echo "$1: $2 (made by tools/make_events.sh)."
        echo
        cat
    } >"$tmp"
    mv "$tmp" "$file"
}

write intro "the greeting at the intro's lamp" <<'DED'
#prompt "greeting";
#text "<color=000080><b>The wanderer:</b></color> Evening, traveller. Rain is coming in over Tarrowmere. Will you wait out the night by the lamp, or walk on into the valley?";
#response "lamp";
#text "I will wait by the lamp.";
#response "valley";
#text "I will walk on into the valley.";
#prompt "lamp";
#text "<color=000080><b>The wanderer:</b></color> Sit, then. The lamp keeps the dark off the crate, and whatever glints in it will keep till morning.";
#response
#text "Good night.";
#prompt "valley";
#text "<color=000080><b>The wanderer:</b></color> Mind the pond beside the crate: the spring fills it faster than the ground drinks.";
#response
#text "Farewell.";
DED

write welcome "the greeting of a new game on the demo level" <<'DED'
#prompt "welcome";
#text "<color=000080><b>Tarrowmere</b></color>: The village lies quiet under the hills. The elder waits by the path; walk up to him and speak. The right button walks and talks: right click the ground to walk there, a friend to talk. The left button paints on the ground. W, A, S and D walk too.";
#response
#text "Onward.";
DED
