#!/bin/sh
# Writes the game's particle descriptions, Data/particles/<name>.qel, one per
# line of the table below. Every sprite comes from the particle sheet
# Data/textures/particles_01.tga (made by tools/make_textures.sh), whose
# quarters hold a puff, a spark, a flame and a glow; a description picks its
# quarter by texture rectangle and tints the white sprite with its colours.
# The scene draws a particle with the scene's ambient light times its
# ambient colour plus its emission, and a lit particle again for each light
# that reaches it with its diffuse colour; the diffuse alpha is its opacity.
# So glowing sprites carry their colour as emission and dust as ambient and
# diffuse colour with a little emission, to stay visible at night. Each file
# is replaced only once it is fully written. Run from the repository root.
set -eu
out=Data/particles
mkdir -p "$out"

# The texture rectangle of each quarter: left right top bottom (the top is
# the edge shown at the top of the particle).
cell() {
    case "$1" in
        puff)  echo "0.0 0.5 0.0 0.5" ;;
        spark) echo "0.5 1.0 0.0 0.5" ;;
        flame) echo "0.0 0.5 0.5 1.0" ;;
        glow)  echo "0.5 1.0 0.5 1.0" ;;
        *) echo "make_particles: unknown sprite $1" >&2; exit 1 ;;
    esac
}

# name | what it is | sprite | half width, half height | largest size factor |
# shortest and longest life | fade in, fade out | curvature | lit additive
# random rotation | ambient | emission | diffuse (red green blue, 0..1)
table='
rock_dust_01|grit and spray thrown up where an object hits water|puff|0.22 0.22|1.8|0.6 1.1|0.05 0.5|0.6|1 0 1|0.75 0.78 0.82|0.20 0.21 0.22|0.75 0.78 0.82
steam_01|steam rising from the brush|puff|0.30 0.30|2.0|1.0 1.6|0.2 0.8|0.8|0 0 1|0.85 0.88 0.92|0.60 0.62 0.65|0.85 0.88 0.92
sparkle_01|the glint of something that can be used or picked up|spark|0.16 0.16|1.6|0.4 0.8|0.1 0.3|0.0|0 1 1|0 0 0|1.0 0.85 0.45|1.0 0.85 0.45
fire_01|a lick of flame|flame|0.30 0.45|1.5|0.3 0.6|0.05 0.25|0.0|0 1 0|0 0 0|1.0 0.55 0.15|1.0 0.55 0.15
dust_01|dust kicked up by a blow or a fall|puff|0.35 0.35|1.7|0.8 1.4|0.1 0.7|0.7|1 0 1|0.62 0.54 0.42|0.16 0.14 0.11|0.62 0.54 0.42
bomb_01|the flash of an explosion|glow|1.10 1.10|1.5|0.3 0.5|0.02 0.3|0.0|0 1 1|0 0 0|1.0 0.70 0.30|1.0 0.70 0.30
laser_01|a beam'"'"'s hot point|glow|0.15 0.15|1.3|0.15 0.25|0.0 0.1|0.0|0 1 0|0 0 0|1.0 0.25 0.20|1.0 0.25 0.20
whisp_01|a drifting wisp of light|glow|0.30 0.30|1.4|1.5 2.5|0.4 1.0|0.0|0 1 0|0 0 0|0.55 0.75 1.0|0.55 0.75 1.0
dust_grass|bits of grass and earth thrown up from grass|puff|0.25 0.25|1.6|0.5 0.9|0.05 0.4|0.6|1 0 1|0.40 0.50 0.26|0.10 0.12 0.06|0.40 0.50 0.26
dust_dirt|dust thrown up from bare earth|puff|0.30 0.30|1.8|0.6 1.2|0.05 0.6|0.6|1 0 1|0.55 0.43 0.30|0.14 0.11 0.08|0.55 0.43 0.30
dust_small|a little puff of fine dust|puff|0.12 0.12|1.5|0.4 0.7|0.05 0.3|0.6|1 0 1|0.58 0.50 0.38|0.14 0.12 0.10|0.58 0.50 0.38
spell_glow|the violet light a cast spell gives off|glow|0.28 0.28|1.5|1.6 2.4|0.05 1.0|0.0|0 1 1|0 0 0|0.80 0.35 1.0|0.80 0.35 1.0
damage_01|the red spray of a character taking a hit|spark|0.14 0.14|1.5|0.3 0.6|0.02 0.3|0.5|0 1 1|0 0 0|0.95 0.20 0.15|0.95 0.20 0.15
level_up_01|the golden burst of a character gaining a level|glow|0.45 0.45|1.6|1.0 1.6|0.1 0.8|0.0|0 1 1|0 0 0|1.0 0.90 0.40|1.0 0.90 0.40'

colour() { set -- $1; echo "colorRGB( $1, $2, $3 )"; }

printf '%s\n' "$table" | while IFS='|' read -r name what sprite size scale life fade curvature flags ambient emission diffuse; do
    [ -n "$name" ] || continue
    set -- $(cell "$sprite"); left=$1 right=$2 top=$3 bottom=$4
    set -- $size; width=$1 height=$2
    set -- $life; minLife=$1 maxLife=$2
    set -- $fade; fadeIn=$1 fadeOut=$2
    set -- $flags; lit=$1 additive=$2 rotation=$3
    file="$out/$name.qel"
    tmp=$(mktemp "$file.XXXXXX")
    {
        echo "// $name: $what (made by tools/make_particles.sh)."
        echo
        echo "*texture = \"particles_01.tga\";"
        echo "*tex_left = $left; *tex_right = $right; *tex_top = $top; *tex_bottom = $bottom;"
        echo "*width = $width; *height = $height; *random_scale_factor = $scale;"
        echo "*random_rotation = $rotation;"
        echo "*min_life = $minLife; *max_life = $maxLife;"
        echo "*fade_in_time = $fadeIn; *fade_out_time = $fadeOut;"
        echo "*curvature = $curvature; *lit = $lit; *additive = $additive;"
        echo "*col_ambient = $(colour "$ambient");"
        echo "*col_emission = $(colour "$emission");"
        echo "*col_diffuse = $(colour "$diffuse");"
    } >"$tmp"
    chmod 644 "$tmp"
    mv "$tmp" "$file"
done
