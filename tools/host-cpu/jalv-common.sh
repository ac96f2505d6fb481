# shellcheck shell=bash
# Shared by the jalv CPU scripts in this folder (sourced, not run): a private
# work folder and JACK server, processes started and stopped by id, JACK ports,
# and CPU time read from /proc. The caller runs under `set -euo pipefail`.

die() { echo "error: $*" >&2; exit 1; }

# need_tools "DEBIAN PACKAGES" TOOL...: fail naming the packages if a tool is missing.
need_tools() {
    local packages=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || die "'$tool' not found (apt-get install $packages)"
    done
}

# Processes this script started, oldest first: the only ones it ever stops.
PIDS=()

# alive PID: running (not gone, nor a zombie waiting to be reaped).
# (read, not $(<...): under set -e a missing file there ends the script, even after ||.)
alive() { local s; read -r s 2>/dev/null <"/proc/$1/stat" || return 1; s=${s##*) }; [[ ${s:0:1} != Z ]]; }

# stop_pid PID: ask it to quit, give it 10 s, then kill it; reap it either way.
stop_pid() {
    local pid=$1 i keep=() p
    kill "$pid" 2>/dev/null || true
    for ((i = 0; i < 100; i++)); do
        alive "$pid" || break
        sleep 0.1
    done
    ((i < 100)) || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # Forget it, so a later clean-up cannot hit another process that reuses the id.
    for p in "${PIDS[@]}"; do [[ $p == "$pid" ]] || keep+=("$p"); done
    PIDS=("${keep[@]}")
}

cleanup() {
    # Newest first: JACK clients before jackd, the X clients before the X server.
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do stop_pid "${PIDS[i]}"; done
    rm -rf "$TMP"
}

# start_bg NAME COMMAND...: run it in a session of its own, logging to $TMP/log/NAME.log,
# and set BG_PID. setsid execs in place, so the id is the command's own; and a Ctrl+C
# reaches only this script, which stops its children in order so JACK can clean up.
# Standard input is the caller's (given explicitly, else bash would use /dev/null).
start_bg() {
    local name=$1
    shift
    setsid "$@" <&0 >"$TMP/log/$name.log" 2>&1 &
    BG_PID=$!
    PIDS+=("$BG_PID")
}

# setup_run PREFIX BUNDLE: a work folder removed on exit, a still copy of the bundle on
# LV2_PATH, a HOME of its own, and the name of a JACK server of our own.
setup_run() {
    local prefix=$1 bundle=$2
    TMP=$(mktemp -d -t "$prefix.XXXXXX")
    trap cleanup EXIT
    trap 'exit 130' INT TERM
    # Measure a copy: the build tree may be rewritten while we run. A bundle that is being
    # relinked is not loadable, so first wait until it has been still for a few seconds.
    while [[ -n $(find "$bundle" -newermt '-5 seconds' -print -quit) ]]; do sleep 1; done
    mkdir -p "$TMP/lv2" "$TMP/home" "$TMP/log"
    cp -r "$bundle" "$TMP/lv2/"
    export LV2_PATH="$TMP/lv2:/usr/lib/lv2"
    export HOME="$TMP/home" # keep the user's ~/.lv2 and settings out of it
    unset XDG_CONFIG_HOME XDG_DATA_HOME
    export JACK_DEFAULT_SERVER="$prefix-$$" # our own server; never the user's
}

start_jackd() {
    start_bg jackd jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512
    jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 30 >/dev/null 2>&1 || die "JACK server did not come up"
}

# audio_ports CLIENT input|output -> that client's audio port names, in order
audio_ports() {
    jack_lsp -p -t | awk -v c="$1:" -v dir="$2" '
        /^[^ \t]/      { port = $0; next }
        /properties:/  { match_dir = index($0, dir ","); next }
        /audio/ && match_dir && index(port, c) == 1 { print port }'
}

# wait_for_inputs CLIENT PID WHAT: wait up to 30 s for the client's audio inputs to show.
wait_for_inputs() {
    local i
    for ((i = 0; i < 300; i++)); do
        [[ -n $(audio_ports "$1" input) ]] && return 0
        alive "$2" || { cat "$TMP/log/$1.log" >&2; die "jalv failed to load $3"; }
        sleep 0.1
    done
    die "$1 has no audio inputs"
}

# connect_audio FROM TO: FROM's audio outputs into TO's audio inputs, in order.
connect_audio() {
    local ins=() outs=() i
    mapfile -t outs < <(audio_ports "$1" output)
    mapfile -t ins < <(audio_ports "$2" input)
    ((${#outs[@]})) || die "$1 has no audio outputs"
    for ((i = 0; i < ${#ins[@]} && i < ${#outs[@]}; i++)); do
        jack_connect "${outs[i]}" "${ins[i]}"
    done
}

# utime + stime of a process, in clock ticks (comm may hold spaces: cut after ')').
cpu_ticks() { local s f; read -r s <"/proc/$1/stat"; read -ra f <<<"${s##*) }"; echo $((f[11] + f[12])); }

# Every thread of a process as "TID COMM TICKS WAKEUPS" lines (a thread's name may hold spaces).
thread_ticks() {
    local task s f
    for task in /proc/"$1"/task/*; do
        read -r s 2>/dev/null <"$task/stat" || continue # a thread that just ended
        read -ra f <<<"${s##*) }"
        echo "${task##*/} $(tr ' ' '_' <"$task/comm") $((f[11] + f[12])) $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")"
    done
}

HZ=$(getconf CLK_TCK)

load_avg() { cut -d' ' -f1-3 /proc/loadavg; }
# elapsed T0 T1: seconds between two $EPOCHREALTIME readings, to a tenth.
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

# ticks_pct TICKS T0 T1: CPU ticks over the wall-clock window T0..T1, in % of one core.
ticks_pct() { awk -v d="$1" -v hz="$HZ" -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", 100 * d / hz / (b - a) }'; }

# jackd logs a late client as "JackEngine::XRun: client = NAME ..." and a late cycle of
# its own as "JackTimedDriver::Process XRun = N usec". xruns_since LINES: those logged
# after the first LINES lines of jackd's log, as " NAME:COUNT" words (empty if none).
jackd_log_lines() { wc -l <"$TMP/log/jackd.log"; }
xruns_since() {
    tail -n +"$(($1 + 1))" "$TMP/log/jackd.log" | awk '
        /XRun: client = / { n[$4]++ }  /Process XRun/ { n["driver"]++ }
        END { for (k in n) printf " %s:%d", k, n[k] }'
}

# thread_report LABEL BEFORE AFTER T0 T1 [MAIN_TID]: each thread's share of one core
# between two thread_ticks snapshots, with how often it woke; MAIN_TID is marked "main".
thread_report() {
    join <(sort "$2") <(sort "$3") |
        awk -v c="$1" -v hz="$HZ" -v a="$4" -v b="$5" -v main="${6:-}" '{
            p = 100 * ($6 - $3) / hz / (b - a); w = ($7 - $4) / (b - a)
            if ($1 == main) $2 = $2 " (main)"
            if (p >= 0.05) printf "  %-9s thread %-8s %-16s %6.2f %%  (%.0f/s)\n", c, $1, $2, p, w }'
}
