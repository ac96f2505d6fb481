#!/usr/bin/env bash
# Measures what the Velloran LV2 costs a real host in CPU, next to Calf Saturator,
# both running at once under jalv on a private JACK server (dummy backend).
#
# Usage: measure-jalv-cpu.sh [VELLORAN_LV2_BUNDLE_DIR] [SECONDS]
#   defaults: ~/.lv2/Velloran.lv2, 60 s measuring window
set -euo pipefail

BUNDLE=${1:-$HOME/.lv2/Velloran.lv2}
SECONDS_TO_MEASURE=${2:-60}
WARMUP=5
VELLORAN_URI=https://kelvarnaudio.com/plugins/velloran
CALF_URI=http://calf.sourceforge.net/plugins/Saturator
# Trivial plug-in used as the host's own cost (jalv + JACK wake-ups): bundle + URI.
BASELINES=("amp-swh.lv2 http://plugin.org.uk/swh-plugins/amp"
           "eg-amp.lv2 http://lv2plug.in/plugins/eg-amp")

die() { echo "error: $*" >&2; exit 1; }

[[ -f $BUNDLE/manifest.ttl ]] || die "no LV2 bundle at '$BUNDLE'"
[[ $SECONDS_TO_MEASURE =~ ^[0-9]+$ && $SECONDS_TO_MEASURE -gt 0 ]] || die "SECONDS must be a positive integer"
grep -qsF "<$CALF_URI>" /usr/lib/lv2/*/manifest.ttl ||
    die "Calf Saturator not found in /usr/lib/lv2 (try: apt-get install calf-plugins)"
for tool in jackd jack_wait jack_lsp jack_connect jack_simple_client jalv; do
    command -v "$tool" >/dev/null || die "'$tool' not found (apt-get install jackd2 jalv)"
done

TMP=$(mktemp -d -t velloran-cpu.XXXXXX)
PIDS=()
cleanup() {
    # Stop only what we started: the JACK clients first, then (once they are gone) jackd.
    local pid
    for pid in "${PIDS[@]:1}" "${PIDS[@]:0:1}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Measure a copy: the build tree may be rewritten while we run. A bundle that is being
# relinked is not loadable, so first wait until it has been still for a few seconds.
while [[ -n $(find "$BUNDLE" -newermt '-5 seconds' -print -quit) ]]; do sleep 1; done
mkdir -p "$TMP/lv2" "$TMP/home" "$TMP/log"
cp -r "$BUNDLE" "$TMP/lv2/"
export LV2_PATH="$TMP/lv2:/usr/lib/lv2"
export HOME="$TMP/home"          # keep the user's ~/.lv2 and settings out of it
unset XDG_CONFIG_HOME XDG_DATA_HOME
export JACK_DEFAULT_SERVER="velloran-cpu-$$"   # our own server; never the user's

# Children get their own session (setsid execs in place, so $! stays their PID): a Ctrl+C
# then reaches only this script, which stops them in order and JACK can clean up.
setsid jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 >"$TMP/log/jackd.log" 2>&1 &
PIDS+=($!)
jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 30 >/dev/null 2>&1 || die "JACK server did not come up"

# Steady stereo sine source.
setsid jack_simple_client >"$TMP/log/source.log" 2>&1 &
PIDS+=($!)

# jalv's console reads commands from stdin and quits on EOF: give it a fifo we hold open.
mkfifo "$TMP/stdin"
exec 3<>"$TMP/stdin"

# audio_ports CLIENT input|output -> that client's audio port names, in order
audio_ports() {
    jack_lsp -p -t | awk -v c="$1:" -v dir="$2" '
        /^[^ \t]/      { port = $0; next }
        /properties:/  { match_dir = index($0, dir ","); next }
        /audio/ && match_dir && index(port, c) == 1 { print port }'
}

# start_jalv NAME URI: run the plug-in with default settings, fed by the source.
start_jalv() {
    setsid jalv -n "$1" -x "$2" <&3 >"$TMP/log/$1.log" 2>&1 &
    PIDS+=($!)
    local pid=$! ins=() outs=() i
    for ((i = 0; i < 300; i++)); do   # wait up to 30 s for its ports
        mapfile -t ins < <(audio_ports "$1" input)
        ((${#ins[@]})) && break
        kill -0 "$pid" 2>/dev/null || { cat "$TMP/log/$1.log" >&2; die "jalv failed to load $2"; }
        sleep 0.1
    done
    ((${#ins[@]})) || die "$1 has no audio inputs"
    mapfile -t outs < <(audio_ports jack_simple_client output)
    ((${#outs[@]})) || die "the test-signal source has no outputs"
    for ((i = 0; i < ${#ins[@]} && i < ${#outs[@]}; i++)); do
        jack_connect "${outs[i]}" "${ins[i]}"
    done
    PID[$1]=$pid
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

# utime + stime of a process, in clock ticks (comm may hold spaces: cut after ')').
cpu_ticks() { local s f; s=$(<"/proc/$1/stat"); read -ra f <<<"${s##*) }"; echo $((f[11] + f[12])); }

# Every thread of a process as "TID COMM TICKS" lines (a thread's name may hold spaces).
thread_ticks() {
    local task s f
    for task in /proc/"$1"/task/*; do
        s=$(<"$task/stat") || continue
        read -ra f <<<"${s##*) }"
        echo "${task##*/} $(tr ' ' '_' <"$task/comm") $((f[11] + f[12])) $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")"
    done
}

sleep "$WARMUP"   # let instantiation, allocation and first-run costs settle
CLIENTS=(velloran calf); [[ -n $BASE_NAME ]] && CLIENTS+=(baseline)
declare -A T0 T1
for c in "${CLIENTS[@]}"; do T0[$c]=$(cpu_ticks "${PID[$c]}"); thread_ticks "${PID[$c]}" >"$TMP/$c.threads0"; done
t0=$EPOCHREALTIME; load0=$(cut -d' ' -f1-3 /proc/loadavg); log0=$(wc -l <"$TMP/log/jackd.log")
sleep "$SECONDS_TO_MEASURE"
for c in "${CLIENTS[@]}"; do T1[$c]=$(cpu_ticks "${PID[$c]}"); thread_ticks "${PID[$c]}" >"$TMP/$c.threads1"; done
t1=$EPOCHREALTIME; load1=$(cut -d' ' -f1-3 /proc/loadavg)
# jackd logs a late client as "JackEngine::XRun: client = NAME ..." and a late cycle of
# its own as "JackTimedDriver::Process XRun = N usec".
xruns=$(tail -n +"$((log0 + 1))" "$TMP/log/jackd.log" | awk '
    /XRun: client = / { n[$4]++ }  /Process XRun/ { n["driver"]++ }
    END { for (k in n) printf " %s:%d", k, n[k] }')

HZ=$(getconf CLK_TCK)
pct() { awk -v d="$(( T1[$1] - T0[$1] ))" -v hz="$HZ" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", 100 * d / hz / (b - a) }'; }
V=$(pct velloran); C=$(pct calf); B=0
[[ -n $BASE_NAME ]] && B=$(pct baseline)

echo "window: $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }') s at 48 kHz / 512 frames;" \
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
    join <(sort "$TMP/$c.threads0") <(sort "$TMP/$c.threads1") |
        awk -v c="$c" -v hz="$HZ" -v a="$t0" -v b="$t1" '{
            p = 100 * ($6 - $3) / hz / (b - a); w = ($7 - $4) / (b - a)
            if (p >= 0.05) printf "  %-9s thread %-8s %-16s %6.2f %%  (%.0f/s)\n", c, $1, $2, p, w }'
done
