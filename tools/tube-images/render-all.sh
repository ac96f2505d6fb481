#!/usr/bin/env bash
# Renders the tube images into resources/ (three layers for each of the seven
# tubes, at 260 x 340 and as a 2x set at 520 x 680) and checks them.
#
#   bash tools/tube-images/render-all.sh            # all seven tubes
#   bash tools/tube-images/render-all.sh el34 2a3   # only these (while tuning)
#
# Each tube is rendered three times at twice the final size: unlit over black,
# a light-less pass over white (for the alpha cut-out) and lit over black. The renders are
# downsampled for anti-aliasing and composed into the dark, lit and bloom layers
# by compose.py. The 2x set (files ending in _2x) goes the same way from renders
# at 1040 x 1360. Renders are deterministic (no jitter, no random seeds).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
out="$repo/resources"
work="${TUBE_WORK_DIR:-$repo/build/tube-images}"
mkdir -p "$out" "$work"

need=()
command -v povray >/dev/null || need+=(povray)
command -v convert >/dev/null || need+=(imagemagick)
command -v optipng >/dev/null || need+=(optipng)
command -v python3 >/dev/null || need+=(python3)
if ((${#need[@]})); then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi

# name  glowX  glowY  (where the heater glow sits in the product's frame)
tubes=(
  "tube_300b  0.498 0.587"
  "tube_el34  0.495 0.43"
  "tube_kt88  0.496 0.531"
  "tube_12ax7 0.5   0.577"
  "tube_2a3   0.507 0.467"
  "tube_6l6gc 0.496 0.546"
  "tube_6sn7  0.505 0.43"
)

wanted=("$@")
for row in "${tubes[@]}"; do
  read -r name gx gy <<<"$row"
  if ((${#wanted[@]})); then
    hit=0
    for w in "${wanted[@]}"; do [[ "$name" == "tube_$w" || "$name" == "$w" ]] && hit=1; done
    ((hit)) || continue
  fi
  # set, render size, layer size (each render is halved)
  for size in "1x 520 680 260x340" "2x 1040 1360 520x680"; do
    read -r scale rw rh layer <<<"$size"
    sfx=""
    [[ "$scale" == 1x ]] || sfx="_$scale"
    for pass in "dark_black 0 0" "dark_white 0 1" "lit_black 1 0"; do
      read -r tag lit matte <<<"$pass"
      raw="$work/${name}_${tag}${sfx}_raw.png"
      nice -n 19 povray +L"$here" +I"$here/scenes/$name.pov" +O"$raw" \
        +W"$rw" +H"$rh" +A0.15 +AM2 +R2 -J -UA +FN16 -D -V \
        Declare=Lit="$lit" Declare=Matte="$matte" 2>"$work/${name}_${tag}${sfx}.log" \
        || { cat "$work/${name}_${tag}${sfx}.log" >&2; exit 1; }
      nice -n 19 convert "$raw" -filter Triangle -resize "${layer}!" -depth 16 "$work/${name}_${tag}${sfx}.png"
    done
  done
  nice -n 19 python3 "$here/compose.py" "$name" "$gx" "$gy" "$work" "$out"
  for kind in dark lit bloom dark_2x lit_2x bloom_2x; do
    nice -n 19 optipng -quiet -o2 -nx -strip all "$out/${name}_${kind}.png"
  done
done

python3 "$here/check.py" "$out"
