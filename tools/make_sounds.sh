#!/bin/sh
# Writes the sound lists that name the game's bundled sounds under Data/var/:
# brush_sounds.qel, read by the paint brush (its key "move" names the looping
# sound of the moving brush, under path_sound), and terrain_sounds.qel, read
# at start-up (its key "splash" lists the water splashes, quietest first).
# The sounds themselves, under Data/sounds/, are written by the build
# (tools/make_sounds.cpp). Run from the repository root.
set -eu
mkdir -p Data/var

tmp=Data/var/brush_sounds.qel.tmp
{
    echo '// The paint brush'"'"'s sounds (made by tools/make_sounds.sh): the loop of the'
    echo '// moving brush, under path_sound.'
    echo ''
    echo '*move = "brush_move.wav";'
} > "$tmp"
mv "$tmp" Data/var/brush_sounds.qel

tmp=Data/var/terrain_sounds.qel.tmp
{
    echo '// The splash sounds of objects plunging into water, quietest first: a'
    echo '// heavier, faster or deeper entry picks a later one (made by'
    echo '// tools/make_sounds.sh). Read once at start-up, under path_sound.'
    echo ''
    echo '*splash = { "splash_small.wav", "splash_big.wav" };'
} > "$tmp"
mv "$tmp" Data/var/terrain_sounds.qel
