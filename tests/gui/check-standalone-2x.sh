#!/usr/bin/env bash
# Opens the Standalone on a virtual X desktop whose scale is 2 and checks that it
# opens at twice its size: the editor (860 x 568) must fill 1720 x 1136 physical
# pixels of the Standalone's window, and the screenshot must show a whole editor.
# JUCE takes the desktop's scale from the XSETTINGS value Gdk/WindowScalingFactor,
# and only when a window manager publishes the work area, so the test brings a
# desktop of its own: Xvfb, openbox and xsettingsd.
# Usage: check-standalone-2x.sh STANDALONE_BINARY OUTPUT_PNG
set -euo pipefail
binary=$(realpath "$1")
output=$2
here=$(cd "$(dirname "$0")" && pwd)

editor_width=1720 # 2 x 860
editor_height=1136 # 2 x 568
tolerance=4 # physical pixels, for the edge of the editor's outline

source "$here/desktop.sh"
start_display 2400x1600

# The desktop's scale. JUCE reads the settings once, when it starts, so they
# must be published before the Standalone opens.
printf 'Gdk/WindowScalingFactor 2\nXft/DPI %d\n' $((2 * 96 * 1024)) >"$tmp/xsettingsd.conf"
xsettingsd -c "$tmp/xsettingsd.conf" >"$tmp/xsettingsd.log" 2>&1 &
pids+=($!)
wait_for "xsettingsd publishing the scale" grep -q 'Took ownership of selection _XSETTINGS_S0' "$tmp/xsettingsd.log"

# A window manager, so that the work area JUCE needs is on the root window.
start_window_manager

start_standalone "$binary"

# Not blank: the screen, once the window shows, holds a whole editor.
bash "$here/check-editor-screenshot.sh" "$output" bash "$here/capture-when-shown.sh"

window=$(xdotool search --onlyvisible --pid "$app" --name '^Velloran$' | head -n1) || true
if [[ -z "$window" ]]; then
    echo "no visible window of the Standalone's" >&2
    exit 1
fi
geometry() { xwininfo -id "$window" | awk -v key="$1" -F: '$1 ~ "^ *" key "$" { gsub(/ /, "", $2); print $2 }'; }
win_x=$(geometry 'Absolute upper-left X')
win_y=$(geometry 'Absolute upper-left Y')
win_width=$(geometry 'Width')
win_height=$(geometry 'Height')
echo "Standalone window: ${win_width} x ${win_height} at ${win_x},${win_y}"

# The editor on screen: the bounds of its chassis colour, counting only areas at
# least 9 px across (the opening drops text and thin lines of a like colour
# elsewhere, e.g. in the title bar).
read -r width height x y < <(convert "$output" -fuzz 3% -fill white -opaque '#141318' -fill black +opaque white \
    -morphology Open Square:4 -trim -format '%w %h %[fx:page.x] %[fx:page.y]\n' info: 2>/dev/null)
echo "editor on screen: ${width} x ${height} at ${x},${y} (expected ${editor_width} x ${editor_height})"

if (( x < win_x || y < win_y || x + width > win_x + win_width || y + height > win_y + win_height )); then
    echo "the editor measured is not inside the Standalone's window" >&2
    exit 1
fi
if (( width < editor_width - tolerance || width > editor_width + tolerance
      || height < editor_height - tolerance || height > editor_height + tolerance )); then
    echo "the editor is not at 2x on a desktop whose scale is 2" >&2
    exit 1
fi
