#!/usr/bin/env bash
# Grabs the virtual screen once something at least the editor's size shows on
# it, polling for up to 60 s, so a slow or busy machine only waits longer.
# Usage: capture-when-shown.sh OUTPUT_PNG
set -euo pipefail
output=$1

for _ in $(seq 120); do
    import -window root "$output"
    read -r width height < <(convert "$output" -fuzz 3% -trim -format '%w %h\n' info:)
    if (( width >= 860 && height >= 568 )); then
        sleep 1 # one more paint, so the capture shows a settled frame
        import -window root "$output"
        exit 0
    fi
    sleep 0.5
done
echo "nothing of the editor's size showed within 60 s" >&2
