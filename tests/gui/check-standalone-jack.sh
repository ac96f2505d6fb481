#!/usr/bin/env bash
# The Standalone plays through JACK: with a JACK server running (our own, on
# the dummy backend) and JACK chosen in its audio settings, it opens JACK's
# device, and its ports appear, connected to the system's. Its audio settings,
# opened from the muted-input notice's "Settings..." button, show JACK chosen:
# a screenshot is kept to look at.
# Usage: check-standalone-jack.sh STANDALONE_BINARY ARTEFACT_DIR
set -euo pipefail
binary=$(realpath "$1")
artefacts=$2
mkdir -p "$artefacts"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
start_display 1400x1000
start_window_manager

# A JACK server of our own (never one the user runs).
export JACK_DEFAULT_SERVER="velloran-standalone-jack-$$"
jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 256 >"$tmp/jackd.log" 2>&1 &
pids+=($!)
jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 30 >/dev/null 2>&1

# The audio settings as the Standalone keeps them once JACK was picked in its dialog.
mkdir -p "$HOME/.config"
cat >"$HOME/.config/Velloran.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
SETTINGS

start_standalone "$binary"

connected() { jack_lsp -c 2>/dev/null | grep -A1 -x "Velloran:$1" | grep -qx "   system:$2"; }
wait_for "the Standalone's JACK ports appearing, connected to the system's" connected out_1 playback_1
for pair in in_1:capture_1 in_2:capture_2 out_1:playback_1 out_2:playback_2; do
    if ! connected "${pair%%:*}" "${pair##*:}"; then
        echo "FAIL: Velloran:${pair%%:*} is not connected to system:${pair##*:}" >&2
        jack_lsp -c >&2
        exit 1
    fi
done
echo "ok: the Standalone plays through JACK ($(jack_lsp | grep -c '^Velloran:') ports)"

wait_for "the Standalone's window showing" bash -c "xdotool search --onlyvisible --pid $app --name '^Velloran\$' >/dev/null"
window=$(xdotool search --onlyvisible --pid "$app" --name '^Velloran$' | head -n1)
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + WIDTH - 44)) $((Y + 44)) click 1 # the notice's "Settings..."
wait_for -t 10 "the audio settings dialog" bash -c "xdotool search --onlyvisible --name '^Audio Settings\$' >/dev/null"
sleep 0.8
import -window root "$artefacts/standalone-audio-settings-jack.png"
echo "ok: the notice's \"Settings...\" opens \"Audio Settings\" (see standalone-audio-settings-jack.png)"
