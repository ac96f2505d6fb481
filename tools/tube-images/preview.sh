#!/usr/bin/env bash
# Contact sheet of the tube images as the plug-in stacks them, over its dark
# background: per tube the unlit picture, dark + lit + bloom at full glow, and
# the bloom alone. Written to build/tube-images/contact-sheet.png (tiles at
# 520 x 680, so the 1x set is shown doubled); with --2x, the 2x set at its own
# size, to build/tube-images/contact-sheet-2x.png.
#   bash tools/tube-images/preview.sh [--2x] [tube ...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
res="$repo/resources"
work="$repo/build/tube-images"
mkdir -p "$work"
sfx="" size=260x340
if [[ "${1:-}" == --2x ]]; then
  sfx="_2x" size=520x680
  shift
fi
names=("$@")
((${#names[@]})) || names=(300b el34 kt88 12ax7 2a3 6l6gc 6sn7)
tiles=()
for n in "${names[@]}"; do
  p="$res/tube_${n#tube_}"
  t="$work/pv_${n#tube_}${sfx}"
  bg=(-size "$size" gradient:'#0b0a0e-#050407')
  convert "${bg[@]}" "${p}_dark${sfx}.png" -composite "${t}_1.png"
  convert "${bg[@]}" "${p}_dark${sfx}.png" -composite "${p}_lit${sfx}.png" -composite \
    \( "${p}_bloom${sfx}.png" -channel A -evaluate multiply 0.92 +channel \) -composite "${t}_2.png"
  convert "${bg[@]}" "${p}_bloom${sfx}.png" -composite "${t}_3.png"
  tiles+=("${t}_1.png" "${t}_2.png" "${t}_3.png")
done
sheet="$work/contact-sheet${sfx/_/-}.png"
montage "${tiles[@]}" -tile "$(( ${#names[@]} > 3 ? 6 : 3 * ${#names[@]} ))x" -geometry 520x680+4+4 -background '#202020' "$sheet"
echo "$sheet"
