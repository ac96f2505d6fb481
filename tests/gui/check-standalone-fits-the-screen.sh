#!/usr/bin/env bash
# Opens the Standalone on a 1400 x 900 virtual desktop with a window manager
# (Xvfb, openbox) after the user chose 200 % on a larger screen, and checks that
# its whole window, title bar and corner included, is on the screen, and that the
# editor in it is at the largest size that fits rather than at 200 %.
# Usage: check-standalone-fits-the-screen.sh STANDALONE_BINARY OUTPUT_PNG
set -euo pipefail
binary=$(realpath "$1")
output=$2
here=$(cd "$(dirname "$0")" && pwd)

screen_width=1400
screen_height=900

source "$here/desktop.sh"
start_display ${screen_width}x${screen_height}
start_window_manager

# The size chosen on a larger screen, remembered in this user's settings.
settings="$HOME/.config/Kelvarn Audio/Velloran"
mkdir -p "$settings"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="editorSizePercent" val="200"/>\n</PROPERTIES>\n' >"$settings/Velloran.settings"

start_standalone "$binary"

bash "$here/check-editor-screenshot.sh" "$output" bash "$here/capture-when-shown.sh"

window=$(xdotool search --onlyvisible --pid "$app" --name '^Velloran$' | head -n1) || true
if [[ -z "$window" ]]; then
    echo "no visible window of the Standalone's" >&2
    exit 1
fi
# The window with what the window manager adds around it.
frame=$window
while parent=$(xwininfo -children -id "$frame" | awk '/Parent window id:/ { print $4 }') && [[ -n "$parent" ]] \
    && ! xwininfo -id "$parent" | grep -q '(the root window)'; do
    frame=$parent
done
geometry() { xwininfo -id "$frame" | awk -v key="$1" -F: '$1 ~ "^ *" key "$" { gsub(/ /, "", $2); print $2 }'; }
check_on_screen() {
    x=$(geometry 'Absolute upper-left X')
    y=$(geometry 'Absolute upper-left Y')
    width=$(geometry 'Width')
    height=$(geometry 'Height')
    echo "Standalone window ($1): ${width} x ${height} at ${x},${y} on a ${screen_width} x ${screen_height} screen"
    if ((x < 0 || y < 0 || x + width > screen_width || y + height > screen_height)); then
        echo "the window is not wholly on the screen" >&2
        exit 1
    fi
}
check_on_screen "as it opens"

# The editor: the bounds of its chassis colour (as in the 2x check), at 144 %, the
# largest size whose window (with 16 x 80 pixels for a title bar, a frame and a
# host's bar) fits 1400 x 900: 1238 x 818.
expected_width=1238
read -r editor_width editor_height < <(convert "$output" -fuzz 3% -fill white -opaque '#141318' -fill black +opaque white \
    -morphology Open Square:4 -trim -format '%w %h\n' info: 2>/dev/null)
echo "editor on screen: ${editor_width} x ${editor_height} (expected ${expected_width} wide)"
if ((editor_width < expected_width - 4 || editor_width > expected_width + 4)); then
    echo "the editor is not at the largest size that fits" >&2
    exit 1
fi

# The choice stays for a larger screen.
if ! grep -q 'val="200"' "$settings/Velloran.settings"; then
    echo "the size chosen was not kept:" >&2
    cat "$settings/Velloran.settings" >&2
    exit 1
fi

# Picking 200 % from the size menu (a right-click on the header; the last size is
# the item above the version) keeps the window on the screen too.
read -r _ _ ex ey < <(convert "$output" -fuzz 3% -fill white -opaque '#141318' -fill black +opaque white \
    -morphology Open Square:4 -trim -format '%w %h %[fx:page.x] %[fx:page.y]\n' info: 2>/dev/null)
xdotool mousemove --sync $((ex + 300)) $((ey + 15)) click 3
sleep 0.8
xdotool key --clearmodifiers Up Return
sleep 1
check_on_screen "after 200 % was picked"
# What the window got is what is kept now (and that the pick reached the editor).
sleep 1 # the settings file is written shortly after a change
if grep -q 'val="200"' "$settings/Velloran.settings"; then
    echo "picking 200 % did not resize the window to what fits:" >&2
    cat "$settings/Velloran.settings" >&2
    exit 1
fi
