#!/usr/bin/env bash
# Contact sheet of the tube images as the plug-in stacks them, over its dark
# background: per tube the unlit picture, dark + lit + bloom at full glow, and
# the bloom alone. Written to build/tube-images/contact-sheet.png (2x size).
#   bash tools/tube-images/preview.sh [tube ...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
res="$repo/resources"
work="$repo/build/tube-images"
mkdir -p "$work"
names=("$@")
((${#names[@]})) || names=(300b el34 kt88 12ax7 2a3 6l6gc 6sn7)
tiles=()
for n in "${names[@]}"; do
  p="$res/tube_${n#tube_}"
  bg=(-size 260x340 gradient:'#0b0a0e-#050407')
  convert "${bg[@]}" "${p}_dark.png" -composite "$work/pv_${n}_1.png"
  convert "${bg[@]}" "${p}_dark.png" -composite "${p}_lit.png" -composite \
    \( "${p}_bloom.png" -channel A -evaluate multiply 0.92 +channel \) -composite "$work/pv_${n}_2.png"
  convert "${bg[@]}" "${p}_bloom.png" -composite "$work/pv_${n}_3.png"
  tiles+=("$work/pv_${n}_1.png" "$work/pv_${n}_2.png" "$work/pv_${n}_3.png")
done
montage "${tiles[@]}" -tile "$(( ${#names[@]} > 3 ? 6 : 3 * ${#names[@]} ))x" -geometry 520x680+4+4 -background '#202020' "$work/contact-sheet.png"
echo "$work/contact-sheet.png"
