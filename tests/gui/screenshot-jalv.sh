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

export JACK_DEFAULT_SERVER="velloran-screenshot-$$"
export LV2_PATH="$lv2_dir"


jackd --no-realtime -d dummy -r 48000 -p 512 >/dev/null 2>&1 &
jack_pid=$!
sleep 2

jalv.gtk3 "$uri" >"${output%.png}.log" 2>&1 &
jalv_pid=$!
sleep 8
import -window root "$output"

kill "$jalv_pid" 2>/dev/null || true
wait "$jalv_pid" 2>/dev/null || true
kill "$jack_pid" 2>/dev/null || true
wait "$jack_pid" 2>/dev/null || true
