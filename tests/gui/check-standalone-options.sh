#!/usr/bin/env bash
# The Standalone's options menu as a user meets it, on a virtual desktop with a
# window manager (Xvfb, openbox), driven by real mouse and key events (xdotool):
#  - "Audio Settings..." opens "Audio Settings", which offers no MIDI inputs
#    (Velloran takes no MIDI); a screenshot is kept to look at;
#  - "Save current state..." suggests "Velloran.state" (in the home folder,
#    which has no documents folder here): Return saves the state there;
#  - "Reset to default state" asks first: Escape keeps the settings, Return
#    resets them, and Ctrl+Z then brings them back.
# Usage: check-standalone-options.sh STANDALONE_BINARY ARTEFACT_DIR
set -euo pipefail
binary=$(realpath "$1")
artefacts=$2
mkdir -p "$artefacts"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
start_display 1400x1000
start_window_manager

start_standalone "$binary"
wait_for "the Standalone's window showing" bash -c "xdotool search --onlyvisible --pid $app --name '^Velloran\$' >/dev/null"
window=$(xdotool search --onlyvisible --pid "$app" --name '^Velloran$' | head -n1)
sleep 1.5 # the first frames, and the window manager's placement
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y: the window's top left

shot() { import -window root "$1"; }
keys() { xdotool key --clearmodifiers "$@"; sleep 0.5; }
failures=0
fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }
dialog_named() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# The title bar's "Options" button, then an item of its menu, by its place
# below the window's top.
menu_item() {
    local offset
    case $1 in
        audio) offset=23 ;; save) offset=54 ;; load) offset=77 ;; reset) offset=108 ;;
    esac
    xdotool mousemove --sync $((X + 30)) $((Y + 12)) click 1
    sleep 0.6
    xdotool mousemove --sync $((X + 110)) $((Y + offset)) click 1
    sleep 0.8
}

# The editor on screen (the bounds of its chassis colour) and its 2nd harmonic's fader.
shot "$tmp/screen.png"
read -r ex ey < <(convert "$tmp/screen.png" -fuzz 3% -fill white -opaque '#141318' -fill black +opaque white \
    -morphology Open Square:4 -trim -format '%[fx:page.x] %[fx:page.y]\n' info: 2>/dev/null)
fader() { shot "$tmp/full.png" && convert "$tmp/full.png" -crop 122x174+$((ex + 228))+$((ey + 250)) +repage "$1"; }
differing() { compare -metric AE -fuzz 12% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
fader_like() { (($(differing "$tmp/now.png" "$1") < 20)); }

# Audio Settings: no MIDI for an audio effect.
menu_item audio
if wait_for -t 10 "the audio settings dialog" dialog_named "Audio Settings"; then
    echo "ok: \"Audio Settings...\" opens \"Audio Settings\""
    shot "$artefacts/standalone-audio-settings.png"
    keys Escape
else
    fail "no \"Audio Settings\" dialog; open: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' ',')"
    keys Escape
fi

# Save current state: the name suggested, saved with Return.
menu_item save
shot "$tmp/full.png"
convert "$tmp/full.png" -crop 900x700+$((X + 20))+$((Y + 20)) +repage "$artefacts/standalone-save-state-dialog.png"
keys Return
if wait_for -t 10 "the state saved" test -s "$HOME/Velloran.state" && [[ $(head -c 4 "$HOME/Velloran.state") == "VC2!" ]]; then
    echo "ok: the Save dialog suggests Velloran.state, which holds the state"
else
    fail "Return in the Save dialog saved no Velloran.state; the home folder holds: $(ls "$HOME" | tr '\n' ' ')"
fi

# Reset to default state: asks, Escape keeps, Return resets, Ctrl+Z undoes.
fader "$tmp/start.png"
xdotool mousemove --sync $((ex + 780)) $((ey + 396)) click 1 # "Clear"
sleep 0.5
fader "$tmp/cleared.png"
if (($(differing "$tmp/start.png" "$tmp/cleared.png") < 200)); then
    echo "FAIL: Clear did not move the 2nd harmonic's fader" >&2
    exit 1
fi

menu_item reset
if wait_for -t 5 "the reset's question" dialog_named "Reset to default state"; then
    keys Escape
    fader "$tmp/now.png"
    fader_like "$tmp/cleared.png" && echo "ok: Escape keeps the settings" || fail "the reset went ahead after Escape"

    menu_item reset
    wait_for -t 5 "the reset's question" dialog_named "Reset to default state"
    keys Return
    fader "$tmp/now.png"
    fader_like "$tmp/start.png" && echo "ok: Return resets to the default state" || fail "Return did not reset"
else
    fail "\"Reset to default state\" asked nothing"
fi

keys ctrl+z
fader "$tmp/now.png"
fader_like "$tmp/cleared.png" && echo "ok: Ctrl+Z after the reset brings the settings back" || fail "Ctrl+Z did not undo the reset"

if ! kill -0 "$app" 2>/dev/null; then
    echo "FAIL: the Standalone is no longer running" >&2
    exit 1
fi
((failures == 0))
