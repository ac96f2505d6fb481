#!/usr/bin/env bash
# Takes a screenshot with one of the screenshot scripts and checks that it shows a
# whole editor: the non-black part of the screen is at least the editor's size,
# and the editor's chassis colours are there.
# Usage: check-editor-screenshot.sh OUTPUT_PNG SCREENSHOT_SCRIPT ARGS...
set -euo pipefail
output=$1
shift
mkdir -p "$(dirname "$output")"
rm -f "$output"
"$@" "$output"

read -r width height < <(convert "$output" -fuzz 3% -trim -format '%w %h\n' info:)
echo "content on screen: ${width} x ${height}"
if (( width < 860 || height < 568 )); then
    echo "the screenshot does not show the whole 860 x 568 editor" >&2
    exit 1
fi

# The chassis background is a gradient around 0x121116..0x17151c.
chassis=$(convert "$output" -fuzz 2% -fill white -opaque '#141318' -fill black +opaque white -format '%[fx:mean*w*h]' info:)
echo "chassis-coloured pixels: ${chassis}"
if (( ${chassis%.*} < 20000 )); then
    echo "the editor's chassis is not on screen" >&2
    exit 1
fi
