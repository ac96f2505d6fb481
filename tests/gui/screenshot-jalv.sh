#!/usr/bin/env bash
# Opens the LV2 plug-in's editor in jalv (a real LV2 host) on a virtual X display,
# with JACK's dummy backend as the audio engine, and saves a screenshot.
# Usage: screenshot-jalv.sh LV2_BUNDLE_PARENT_DIR PLUGIN_URI OUTPUT_PNG
set -euo pipefail
lv2_dir=$(realpath "$1") # lilv needs an absolute path
uri=$2
output=$3

if [[ -z "${DISPLAY:-}" || "${4:-}" != "--inside" ]]; then
    exec xvfb-run -a -s "-screen 0 1100x800x24" "$0" "$lv2_dir" "$uri" "$output" --inside
fi

# A JACK server of our own (never one the user runs), and only the bundle just
# built on the LV2 path (never an installed copy in ~/.lv2).
export JACK_DEFAULT_SERVER="velloran-screenshot-$$"
export LV2_PATH="$lv2_dir"
export HOME=$(mktemp -d)

jackd --no-realtime -d dummy -r 48000 -p 512 >/dev/null 2>&1 &
jack_pid=$!
jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 30 >/dev/null

jalv.gtk3 "$uri" >"${output%.png}.log" 2>&1 &
jalv_pid=$!
bash "$(dirname "$0")/capture-when-shown.sh" "$output"

kill "$jalv_pid" 2>/dev/null || true
wait "$jalv_pid" 2>/dev/null || true
kill "$jack_pid" 2>/dev/null || true
wait "$jack_pid" 2>/dev/null || true
