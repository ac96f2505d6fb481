#!/usr/bin/env bash
# Measures what the Velloran LV2 costs a real host in CPU, next to Calf Saturator,
# both running at once under jalv on a private JACK server (dummy backend).
#
# Usage: measure-jalv-cpu.sh [VELLORAN_LV2_BUNDLE_DIR] [SECONDS]
#   defaults: ~/.lv2/Velloran.lv2, 60 s measuring window
set -euo pipefail
# shellcheck source=tools/host-cpu/jalv-common.sh
source "$(dirname "${BASH_SOURCE[0]}")/jalv-common.sh"

BUNDLE=${1:-$HOME/.lv2/Velloran.lv2}
SECONDS_TO_MEASURE=${2:-60}
WARMUP=5
VELLORAN_URI=https://kelvarnaudio.com/plugins/velloran
CALF_URI=http://calf.sourceforge.net/plugins/Saturator
# Trivial plug-in used as the host's own cost (jalv + JACK wake-ups): bundle + URI.
BASELINES=("amp-swh.lv2 http://plugin.org.uk/swh-plugins/amp"
           "eg-amp.lv2 http://lv2plug.in/plugins/eg-amp")

[[ -f $BUNDLE/manifest.ttl ]] || die "no LV2 bundle at '$BUNDLE'"
[[ $SECONDS_TO_MEASURE =~ ^[0-9]+$ && $SECONDS_TO_MEASURE -gt 0 ]] || die "SECONDS must be a positive integer"
grep -qsF "<$CALF_URI>" /usr/lib/lv2/*/manifest.ttl ||
    die "Calf Saturator not found in /usr/lib/lv2 (try: apt-get install calf-plugins)"
need_tools "jackd2 jalv" jackd jack_wait jack_lsp jack_connect jack_simple_client jalv

setup_run velloran-cpu "$BUNDLE"
start_jackd

# Steady stereo sine source.
start_bg source jack_simple_client

# jalv's console reads commands from stdin and quits on EOF: give it a fifo we hold open.
mkfifo "$TMP/stdin"
exec 3<>"$TMP/stdin"

# start_jalv NAME URI: run the plug-in with default settings, fed by the source.
start_jalv() {
    start_bg "$1" jalv -n "$1" -x "$2" <&3
    PID[$1]=$BG_PID
    wait_for_inputs "$1" "$BG_PID" "$2"
    connect_audio jack_simple_client "$1"
}

declare -A PID
start_jalv velloran "$VELLORAN_URI"
start_jalv calf "$CALF_URI"
BASE_NAME=""
for b in "${BASELINES[@]}"; do
    if [[ -f /usr/lib/lv2/${b%% *}/manifest.ttl ]]; then
        BASE_NAME=${b#* }; start_jalv baseline "$BASE_NAME"; break
    fi
done

sleep "$WARMUP"   # let instantiation, allocation and first-run costs settle
CLIENTS=(velloran calf); [[ -n $BASE_NAME ]] && CLIENTS+=(baseline)
declare -A T0 T1
for c in "${CLIENTS[@]}"; do T0[$c]=$(cpu_ticks "${PID[$c]}"); thread_ticks "${PID[$c]}" >"$TMP/$c.threads0"; done
t0=$EPOCHREALTIME; load0=$(load_avg); log0=$(jackd_log_lines)
sleep "$SECONDS_TO_MEASURE"
for c in "${CLIENTS[@]}"; do T1[$c]=$(cpu_ticks "${PID[$c]}"); thread_ticks "${PID[$c]}" >"$TMP/$c.threads1"; done
t1=$EPOCHREALTIME; load1=$(load_avg)
xruns=$(xruns_since "$log0")

pct() { ticks_pct "$(( T1[$1] - T0[$1] ))" "$t0" "$t1"; }
V=$(pct velloran); C=$(pct calf); B=0
[[ -n $BASE_NAME ]] && B=$(pct baseline)

echo "window: $(elapsed "$t0" "$t1") s at 48 kHz / 512 frames;" \
     "load avg at start: $load0, at end: $load1; xruns in window:${xruns:- none}"
[[ -n $BASE_NAME ]] || echo "no trivial LV2 plug-in (swh amp, eg-amp) found: baseline skipped"
awk -v v="$V" -v c="$C" -v b="$B" -v base="$BASE_NAME" 'BEGIN {
    if (base != "") printf "baseline (%s): %6.2f %% of one core\n", base, b
    minus = (base != "") ? "  (%.2f %% minus baseline)" : ""
    printf "Velloran:        %6.2f %% of one core" minus "\n", v, v - b
    printf "Calf Saturator:  %6.2f %% of one core" minus "\n", c, c - b
    printf "ratio Velloran / Calf Saturator: %s raw", (c > 0 ? sprintf("%.2f", v / c) : "n/a")
    if (base != "") printf ", %s minus baseline", (c - b > 0 ? sprintf("%.2f", (v - b) / (c - b)) : "n/a")
    printf "\n" }'

# Where each host's time goes, thread by thread, with how often each thread wakes:
# jalv's JACK process thread runs the plug-in once per period (94 times a second at
# 512 frames); JUCE 7's plug-in message thread on Linux polls about 1000 times a second.
echo "per thread, % of one core over the window (wake-ups per second):"
for c in "${CLIENTS[@]}"; do
    thread_report "$c" "$TMP/$c.threads0" "$TMP/$c.threads1" "$t0" "$t1"
done
