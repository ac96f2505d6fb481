#!/usr/bin/env bash
# Opens the Standalone on a virtual X display and saves a screenshot of the screen.
# Usage: screenshot-standalone.sh STANDALONE_BINARY OUTPUT_PNG
set -euo pipefail
binary=$1
output=$2

if [[ -z "${DISPLAY:-}" || "${3:-}" != "--inside" ]]; then
    exec xvfb-run -a -s "-screen 0 1100x800x24" "$0" "$binary" "$output" --inside
fi

# On the virtual display: start the app with an empty home (no saved settings of
# this user's), grab the screen once its window shows.
HOME=$(mktemp -d) "$binary" >/dev/null 2>&1 &
pid=$!
bash "$(dirname "$0")/capture-when-shown.sh" "$output"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
