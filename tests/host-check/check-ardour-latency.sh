#!/usr/bin/env bash
# Ardour reads the LV2's latency as it inserts the plug-in (it runs one block
# for it), before any audio has played: 5 samples with 4x on, the default.
#   check-ardour-latency.sh <ardour7-lua> <Velloran.lv2 bundle> <work folder>
set -euo pipefail
ardour_lua=$1 bundle=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work" && mkdir -p "$work/home" "$work/lv2"
cp -r "$bundle" "$work/lv2/"
# A home of its own (Ardour writes its settings there) and only this LV2.
output=$(HOME="$work/home" LV2_PATH="$work/lv2" timeout 120 "$ardour_lua" "$here/ardour-latency.lua" "$work/session" 2>&1)
readings=$(grep '^latency ' <<<"$output" || true)
echo "$readings"

expected=$'latency on insertion 5\nlatency once running 5'
if [[ "$readings" != "$expected" ]]; then
    echo "FAILED: expected"$'\n'"$expected"
    grep -i 'error\|failed' <<<"$output" || true
    exit 1
fi
