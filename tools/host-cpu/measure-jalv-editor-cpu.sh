#!/usr/bin/env bash
# Measures what Velloran's editor costs a real host in CPU, as a user sees it: the
# installed LV2 in jalv.gtk3 on a virtual X display, JACK's dummy backend, music playing.
#
# The host runs twice, one after the other, with the same music from its start:
#   without the editor: jalv.gtk3 -g, jalv's own generic controls instead of the editor;
#   with the editor:    jalv.gtk3 showing Velloran's editor.
# Everything else is the same: the host and its GTK main loop, jalv's UI update timer,
# the plug-in and its JUCE threads, the signal. So the difference is what the editor adds:
# its window and paints, its timer, and any work the plug-in does only while an editor is
# open. The console jalv would drop GTK too and charge
# the host's own GUI to the editor; a minimised editor would hide the very paints we want
# to see. The X server's time is shown beside, not in the host's: pixels the editor sends
# cost the X server (here Xvfb; on a desktop Xorg and the compositor) as well.
#
# Usage: measure-jalv-editor-cpu.sh [VELLORAN_LV2_BUNDLE_DIR] [SECONDS] [SIZE_PERCENT]
#   defaults: ~/.lv2/Velloran.lv2, a 30 s measuring window (after a warm-up), 100 %
#   SIZE_PERCENT: 75, 100, 125, 150 or 200, the editor's size, set in the user's settings
#   file that the editor reads at start.
set -euo pipefail
# shellcheck source=tools/host-cpu/jalv-common.sh
source "$(dirname "${BASH_SOURCE[0]}")/jalv-common.sh"

BUNDLE=${1:-$HOME/.lv2/Velloran.lv2}
SECONDS_TO_MEASURE=${2:-30}
SIZE=${3:-100}
WARMUP=5
URI=https://kelvarnaudio.com/plugins/velloran
EDITOR_W=860 EDITOR_H=568 # the editor at 100 %

[[ -f $BUNDLE/manifest.ttl ]] || die "no LV2 bundle at '$BUNDLE'"
[[ $SECONDS_TO_MEASURE =~ ^[0-9]+$ && $SECONDS_TO_MEASURE -gt 0 ]] || die "SECONDS must be a positive integer"
[[ $SIZE =~ ^(75|100|125|150|200)$ ]] || die "SIZE_PERCENT must be 75, 100, 125, 150 or 200"
need_tools "jackd2 jalv" jackd jack_wait jack_lsp jack_connect jalv.gtk3
need_tools xvfb Xvfb
need_tools x11-utils xwininfo
need_tools jack-tools jack-play
need_tools sox sox

setup_run velloran-editor-cpu "$BUNDLE"

# The editor's size, where JUCE's PropertiesFile keeps the user's settings; written before
# each start, as an editor may store a size of its own when it closes.
write_size_setting() {
    local folder="$HOME/.config/Kelvarn Audio/Velloran"
    mkdir -p "$folder"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
        "<PROPERTIES><VALUE name=\"editorSizePercent\" val=\"$SIZE\"/></PROPERTIES>" >"$folder/Velloran.settings"
}
WANT_W=$((EDITOR_W * SIZE / 100)) WANT_H=$((EDITOR_H * SIZE / 100))

# Music-like stereo: plucked chords (Am F C G, 120 bpm) over a bass, a melody and off-beat
# ticks, panned across, swelling slowly, so the meters, spectrum and glow move as with music.
# bar OUT NOTE@ONSET@PAN...: one 2 s bar, each note a channel delayed to its onset, then
# mixed down to stereo by its pan (0 left .. 1 right).
bar() {
    local out=$1 notes=() onsets=() left=() right=() i=1 n note onset pan
    shift
    for n in "$@"; do
        IFS=@ read -r note onset pan <<<"$n"
        notes+=(pluck "$note")
        onsets+=("$onset")
        left+=("${i}v$(awk -v p="$pan" 'BEGIN { printf "%.3f", cos(p * 1.5708) }')")
        right+=("${i}v$(awk -v p="$pan" 'BEGIN { printf "%.3f", sin(p * 1.5708) }')")
        i=$((i + 1))
    done
    local IFS=,
    sox -r 48000 -c $# -n -c 2 "$out" synth 2 "${notes[@]}" delay "${onsets[@]}" \
        remix "${left[*]}" "${right[*]}" trim 0 2
}
# chord OUT BASS LOW MID HIGH MELODY1 MELODY2
chord() {
    bar "$1" "$2@0@0.5" "$2@1@0.5" \
        "$3@0@0.3" "$4@0.02@0.5" "$5@0.04@0.7" "$3@1@0.3" "$4@1.02@0.5" "$5@1.04@0.7" \
        "$6@0.5@0.8" "$7@1.5@0.75" "E6@0.25@0.9" "E6@0.75@0.9" "E6@1.25@0.9" "E6@1.75@0.9"
}
make_music() {
    local seconds=$1 out=$2
    chord "$TMP/am.wav" A1 A3 C4 E4 E5 C5
    chord "$TMP/f.wav" F1 F3 A3 C4 C5 A4
    chord "$TMP/c.wav" C2 G3 C4 E4 G5 E5
    chord "$TMP/g.wav" G1 G3 B3 D4 D5 B4
    sox "$TMP/am.wav" "$TMP/f.wav" "$TMP/c.wav" "$TMP/g.wav" "$TMP/phrase.wav"
    sox "$TMP/phrase.wav" -b 16 "$out" repeat $((seconds / 8 + 1)) trim 0 "$seconds" \
        tremolo 0.1 40 gain -n -1
}
MUSIC_SECONDS=$((WARMUP + SECONDS_TO_MEASURE + 15))
((MUSIC_SECONDS >= 70)) || MUSIC_SECONDS=70
make_music "$MUSIC_SECONDS" "$TMP/music.wav"

# A display of our own: Xvfb takes the first free number and writes it to fd 3 when ready.
start_bg xvfb Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$TMP/display"
XVFB_PID=$BG_PID
for ((i = 0; i < 300; i++)); do
    read -r display 2>/dev/null <"$TMP/display" && break
    alive "$XVFB_PID" || { cat "$TMP/log/xvfb.log" >&2; die "Xvfb did not start"; }
    sleep 0.1
done
[[ -n ${display:-} ]] || die "Xvfb did not come up within 30 s"
export DISPLAY=":$display" GDK_BACKEND=x11 NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY

start_jackd

# jalv_windows: "TOPLEVEL_ID WxH" of jalv's window, then "ID WxH" of each window inside it
# that another X client created: the plug-in editor's own. The creating client is in a
# window id's bits above the X server's resource mask (0x1fffff by default).
jalv_windows() {
    xwininfo -root -tree | awk '
        function client(id,   i, v) {
            v = 0; id = tolower(substr(id, 3))
            for (i = 1; i <= length(id); i++) v = v * 16 + index("0123456789abcdef", substr(id, i, 1)) - 1
            return int(v / 2097152)
        }
        /^ *0x[0-9a-f]+ / {
            depth = match($0, /[^ ]/); id = $1; size = ""
            for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-]/) { size = $i; sub(/[+-].*/, "", size) }
            if (depth == 6) {   # a child of the root
                top = (index($0, "(\"jalv.gtk3\"") && size != "10x10" && size != "1x1") ? client(id) : -1
                if (top >= 0) print id, size
            } else if (top >= 0 && client(id) != top && size != "1x1") print id, size
        }'
}
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }

# find_windows PID MODE: wait up to 60 s for jalv's window (and, with the editor, for the
# editor's window in it) to show; sets TOP_SIZE, EDITOR_ID and EDITOR_SIZE.
find_windows() {
    local pid=$1 mode=$2 i lines=()
    for ((i = 0; i < 600; i++)); do
        alive "$pid" || { cat "$TMP/log/velloran-$mode.log" >&2; die "jalv.gtk3 ended before its window showed"; }
        [[ $mode == generic ]] || ! grep -q '^UI: *None' "$TMP/log/velloran-$mode.log" ||
            die "jalv.gtk3 found no editor for Velloran in the bundle"
        mapfile -t lines < <(jalv_windows)
        if ((${#lines[@]})) && viewable "${lines[0]% *}"; then
            TOP_SIZE=${lines[0]#* }
            if [[ $mode == generic ]]; then
                ((${#lines[@]} == 1)) || die "the generic UI's window holds another client's window (${lines[1]})"
                return 0
            fi
            if ((${#lines[@]} > 1)) && viewable "${lines[1]% *}"; then
                EDITOR_ID=${lines[1]% *} EDITOR_SIZE=${lines[1]#* }
                return 0
            fi
        fi
        sleep 0.1
    done
    [[ $mode == editor ]] || die "jalv.gtk3's window did not show within 60 s"
    die "Velloran's editor did not show in jalv.gtk3 within 60 s (windows: ${lines[*]:-none})"
}

# measure MODE: one run of the host, with (editor) or without (generic) the editor.
measure() {
    local mode=$1 name=velloran-$1 i
    # (jalv.gtk3 gives -n to both --jack-name and --no-menu: spell them out.)
    local args=(--jack-name "$name" -x --no-menu)
    [[ $mode == generic ]] && args+=(-g)
    write_size_setting
    echo "$name: starting jalv.gtk3 ${args[*]}" >&2
    start_bg "$name" jalv.gtk3 "${args[@]}" "$URI" </dev/null
    local jalv=$BG_PID
    wait_for_inputs "$name" "$jalv" "$URI"
    find_windows "$jalv" "$mode"

    # The music, connected from its first sample (jack-play fills %d with 1, 2).
    local ins=()
    mapfile -t ins < <(audio_ports "$name" input)
    start_bg "player-$mode" env JACK_PLAY_CONNECT_TO="${ins[0]%[0-9]*}%d" jack-play "$TMP/music.wav"
    local player=$BG_PID
    for ((i = 0; i < 100; i++)); do
        # jack_lsp -c lists a port's connections under it: more than one line, connected.
        [[ $(jack_lsp -c "${ins[0]}" | wc -l) -gt 1 && $(jack_lsp -c "${ins[-1]}" | wc -l) -gt 1 ]] && break
        alive "$player" || { cat "$TMP/log/player-$mode.log" >&2; die "jack-play did not start"; }
        sleep 0.1
    done
    ((i < 100)) || die "the music did not reach ${ins[*]}"

    echo "$name: window ${TOP_SIZE}${EDITOR_SIZE:+, editor $EDITOR_SIZE}; music playing; measuring after a $WARMUP s warm-up" >&2
    sleep "$WARMUP" # the first paints, image loads and allocations
    # The editor's window may show before the editor has taken its size: the size that
    # counts is the one it has while measured.
    [[ $mode == generic ]] || EDITOR_SIZE=$(xwininfo -id "$EDITOR_ID" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
    local j0 x0 j1 x1 t0 t1 log0 load0 plog0 plog="$TMP/log/player-$mode.log"
    j0=$(cpu_ticks "$jalv"); x0=$(cpu_ticks "$XVFB_PID"); thread_ticks "$jalv" >"$TMP/$mode.threads0"
    t0=$EPOCHREALTIME; load0=$(load_avg); log0=$(jackd_log_lines); plog0=$(wc -l <"$plog")
    sleep "$SECONDS_TO_MEASURE"
    j1=$(cpu_ticks "$jalv"); x1=$(cpu_ticks "$XVFB_PID"); thread_ticks "$jalv" >"$TMP/$mode.threads1"
    t1=$EPOCHREALTIME
    alive "$player" || die "the music stopped before the window ended"

    HOST[$mode]=$(ticks_pct $((j1 - j0)) "$t0" "$t1")
    XSERVER[$mode]=$(ticks_pct $((x1 - x0)) "$t0" "$t1")
    WINDOW[$mode]=$(elapsed "$t0" "$t1")
    LOAD[$mode]="$load0 / $(load_avg)"
    XRUNS[$mode]=$(xruns_since "$log0")
    # Periods the player had no music ready for (silence) within the window.
    UNDERRUNS[$mode]=$(tail -n +$((plog0 + 1)) "$plog" | grep -c 'ringbuffer empty' || true)
    THREADS[$mode]=$(thread_report "$mode" "$TMP/$mode.threads0" "$TMP/$mode.threads1" "$t0" "$t1" "$jalv")
    TOP[$mode]=$TOP_SIZE

    stop_pid "$player"
    stop_pid "$jalv"
}

declare -A HOST XSERVER WINDOW LOAD XRUNS UNDERRUNS THREADS TOP
EDITOR_SIZE=""
measure generic
measure editor

echo "Velloran's editor in jalv.gtk3, size $SIZE %: 48 kHz / 512 frames, ${MUSIC_SECONDS} s of music," \
     "$WARMUP s warm-up, then the measuring window"
[[ $EDITOR_SIZE == "${WANT_W}x$WANT_H" ]] ||
    echo "note: the editor's window is $EDITOR_SIZE, not ${WANT_W}x$WANT_H ($SIZE %): the editor did not open" \
         "at the size in its settings file, so this measures it at $EDITOR_SIZE"
for mode in generic editor; do
    [[ $mode == generic ]] && what="without editor (generic UI, window ${TOP[$mode]})" ||
        what="with editor (editor window $EDITOR_SIZE)"
    printf '%-52s host %6.2f %%, X server %6.2f %% of one core; window %s s; load avg %s; xruns:%s%s\n' \
        "$what:" "${HOST[$mode]}" "${XSERVER[$mode]}" "${WINDOW[$mode]}" "${LOAD[$mode]}" \
        "${XRUNS[$mode]:- none}" "$( ((UNDERRUNS[$mode] == 0)) || echo "; player underruns: ${UNDERRUNS[$mode]}")"
done
awk -v h0="${HOST[generic]}" -v h1="${HOST[editor]}" -v x0="${XSERVER[generic]}" -v x1="${XSERVER[editor]}" 'BEGIN {
    printf "editor cost: %.2f %% of one core in the host (X server: %+.2f %%)\n", h1 - h0, x1 - x0 }'

# Where the host's time goes, thread by thread: jalv's JACK process thread runs the plug-in
# (94 periods a second); its main thread runs GTK and, with the editor open, JUCE's message
# loop with the editor's timer and paints; without the editor, JUCE 7 runs that loop on a
# thread of its own, which polls about 1000 times a second.
echo "per thread, % of one core over the window (wake-ups per second):"
printf '%s\n' "${THREADS[generic]}" "${THREADS[editor]}" | sed '/^$/d'
