#!/usr/bin/env bash
# The Standalone as a user meets it, on a virtual desktop with a window manager
# (Xvfb, openbox), driven by real mouse and key events (xdotool):
#  - Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, whatever was clicked first (the
#    background, the title bar, a control): the 2nd harmonic's fader shows it;
#  - "Save preset..." from the voicing menu (opened with a click, picked with the
#    keys) opens a dialog whose name field has the keyboard: what is typed names
#    the preset file;
#  - screenshots of the dialog and of the size menu are kept to look at.
# Usage: check-standalone-keys.sh STANDALONE_BINARY ARTEFACT_DIR
set -euo pipefail
binary=$(realpath "$1")
artefacts=$2
mkdir -p "$artefacts"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
start_display 1400x1000

start_window_manager

start_standalone "$binary"
find_window() { xdotool search --onlyvisible --pid "$app" --name '^Velloran$' 2>/dev/null | head -n1; }
wait_for "the Standalone's window showing" bash -c "xdotool search --onlyvisible --pid $app --name '^Velloran\$' >/dev/null"
window=$(find_window)
sleep 1.5 # the first frames, and the window manager's placement

shot() { import -window root "$1"; }

# The editor on screen: the bounds of its chassis colour (as in the 2x check).
shot "$tmp/screen.png"
read -r width height ex ey < <(convert "$tmp/screen.png" -fuzz 3% -fill white -opaque '#141318' -fill black +opaque white \
    -morphology Open Square:4 -trim -format '%w %h %[fx:page.x] %[fx:page.y]\n' info: 2>/dev/null)
echo "editor on screen: ${width} x ${height} at ${ex},${ey}"
if ((width < 850 || width > 870)); then
    echo "no editor of 860 px found in the window" >&2
    exit 1
fi

# A point of the editor (design coordinates) on the screen.
click_at() { xdotool mousemove --sync $((ex + $1)) $((ey + $2)) click "${3:-1}"; sleep 0.4; }
keys() { xdotool key --clearmodifiers "$@"; sleep 0.4; }

# The 2nd harmonic's column: its readout and fader.
fader() { shot "$tmp/full.png" && convert "$tmp/full.png" -crop 122x174+$((ex + 228))+$((ey + 250)) +repage "$1"; }
differing() { compare -metric AE -fuzz 12% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
expect_like() { # name, image, reference: fewer than 20 pixels differ
    local d
    d=$(differing "$2" "$3")
    if ((d >= 20)); then echo "FAIL: $1 ($d pixels differ)" >&2; failures=$((failures + 1)); else echo "ok: $1"; fi
}
failures=0

fader "$tmp/start.png"
click_at 780 396 # "Clear"
fader "$tmp/cleared.png"
d=$(differing "$tmp/start.png" "$tmp/cleared.png")
if ((d < 200)); then
    echo "FAIL: Clear did not move the 2nd harmonic's fader ($d pixels)" >&2
    exit 1
fi

click_at 7 300 # the chassis beside the panels
keys ctrl+z
fader "$tmp/a.png"
expect_like "Ctrl+Z after a click on the background undoes Clear" "$tmp/a.png" "$tmp/start.png"

xdotool mousemove --sync $((ex + 200)) $((ey - 12)) click 1 # the window manager's title bar
sleep 0.4
keys ctrl+shift+z
fader "$tmp/b.png"
expect_like "Ctrl+Shift+Z after a click on the title bar redoes it" "$tmp/b.png" "$tmp/cleared.png"

click_at 824 68 # the delta button (a control that is no step of the history)
click_at 824 68
keys ctrl+z
fader "$tmp/c.png"
expect_like "Ctrl+Z after a click on a control undoes" "$tmp/c.png" "$tmp/start.png"
keys ctrl+y
fader "$tmp/d.png"
expect_like "Ctrl+Y redoes" "$tmp/d.png" "$tmp/cleared.png"

# The size menu (a right-click on the header), to look at; Escape closes it.
click_at 200 20 3
sleep 0.5
shot "$tmp/full.png"
convert "$tmp/full.png" -crop 700x400+$((ex + 100))+$((ey)) +repage "$artefacts/standalone-size-menu.png"
keys Escape

# "Save preset..." is the menu's last item while there are no user presets.
click_at 477 31
sleep 0.5
keys Up Return
sleep 0.8
shot "$tmp/full.png"
convert "$tmp/full.png" -crop 900x700+$((ex - 20))+$((ey - 130)) +repage "$artefacts/standalone-save-dialog.png"
xdotool type --delay 40 "Night Drive"
keys Return
if compgen -G "$HOME/.config/Kelvarn Audio/Velloran/Presets/Night Drive.*" >/dev/null; then
    echo "ok: the name typed into the Save dialog names the preset"
else
    echo "FAIL: no preset \"Night Drive\" was saved; the folder holds:" >&2
    ls -la "$HOME/.config/Kelvarn Audio/Velloran/Presets" >&2 2>/dev/null || true
    failures=$((failures + 1))
fi

if ! kill -0 "$app" 2>/dev/null; then
    echo "FAIL: the Standalone is no longer running" >&2
    exit 1
fi
((failures == 0))
