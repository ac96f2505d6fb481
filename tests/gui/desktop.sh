# A virtual desktop of a test's own, sourced by the Standalone checks: Xvfb, and
# openbox where the test needs a window manager. Everything started is stopped by
# its process id when the test ends, also on failure, and what the programs said
# is shown when it fails. Each program writes its log to "$tmp/NAME.log".

pids=()
tmp=$(mktemp -d)
cleanup() {
    local status=$?
    if ((status != 0)); then
        tail -n 20 "$tmp"/*.log >&2 2>/dev/null || true
    fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# An empty home for all of it: no remembered window size or position, no window
# manager or desktop settings of this user's.
mkdir "$tmp/home"
export HOME=$tmp/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME

# Waits up to SECONDS (60 unless given) for a command to succeed, so a busy
# machine only waits longer. Usage: wait_for [-t SECONDS] WHAT COMMAND...
wait_for() {
    local seconds=60
    if [[ $1 == -t ]]; then
        seconds=$2
        shift 2
    fi
    local what=$1
    shift
    for _ in $(seq $((seconds * 4))); do
        "$@" && return 0
        sleep 0.25
    done
    echo "$what did not happen within $seconds s" >&2
    return 1
}

# A screen of the given size (WIDTHxHEIGHT). Xvfb picks a free display number and
# writes it to fd 3 once it accepts clients.
start_display() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for "Xvfb starting" test -s "$tmp/display"
    export DISPLAY=:$(head -n1 "$tmp/display")
    unset WAYLAND_DISPLAY
}

# openbox, once it has published the work area (JUCE places windows within it).
# Now and then (about one start in twenty, on a busy machine) openbox never gets
# that far; a fresh start does, so it gets three tries.
start_window_manager() {
    local try
    for try in 1 2 3; do
        openbox --sm-disable >"$tmp/openbox-$try.log" 2>&1 &
        local openbox=$!
        if wait_for -t 20 "openbox publishing the work area (try $try)" bash -c 'xprop -root _NET_WORKAREA | grep -q ='; then
            pids+=("$openbox")
            return 0
        fi
        kill "$openbox" 2>/dev/null || true
        wait "$openbox" 2>/dev/null || true
    done
    return 1
}

# Starts the Standalone at BINARY, what it says in "$tmp/standalone.log", and
# keeps its process id in app; it is stopped with the rest at the end.
start_standalone() {
    "$1" >"$tmp/standalone.log" 2>&1 &
    app=$!
    pids+=("$app")
}
