#!/usr/bin/env bash
# The Windows build under Wine, against the Linux build: needs build/release
# (Linux) and build/windows (scripts/build-windows.sh). Checks
#  - every binary imports only DLLs that every Windows 10/11 has;
#  - the engine tests (every instruction set the CPU has);
#  - the host check on the Windows VST3 through JUCE's VST3 hosting;
#  - the VST3's audio for a table of cases equals the Linux VST3's (within 1e-6);
#  - saved states and user preset files cross between the systems;
#  - the renderer's demo equals the Linux renderer's (within 1e-6);
#  - the Standalone starts, shows its editor (screenshot kept) and quits cleanly.
# Wine runs in a fresh prefix in a temporary folder, with its Mono and Gecko
# installers off, on a virtual display of its own (scripts/wine-session.sh);
# all it starts is stopped. scripts/test-windows-installer.sh checks the
# installer the same way.
set -euo pipefail
cd "$(dirname "$0")/.."

linux=$PWD/build/release
windows=$PWD/build/windows
artefacts=$windows/artefacts
bound=1e-6
mkdir -p "$artefacts"

source scripts/wine-session.sh
tmp=$(mktemp -d)
cleanup() {
    stop_wine
    [[ -n ${KEEP_WINE_TMP:-} ]] || rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
start_wine "$tmp"

failures=0
ok() { echo "ok: $*"; }
failed() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
vst3_bundle=$windows/source/Velloran_artefacts/Release/VST3/Velloran.vst3
standalone=$windows/source/Velloran_artefacts/Release/Standalone/Velloran.exe
renderer=$windows/tools/renderer/velloran-render.exe

echo "== The DLLs each Windows binary imports"
allowed=' ADVAPI32.dll comdlg32.dll dxgi.dll GDI32.dll IMM32.dll KERNEL32.dll msvcrt.dll ole32.dll OLEAUT32.dll SHELL32.dll SHLWAPI.dll USER32.dll VERSION.dll WININET.dll WINMM.dll WS2_32.dll WSOCK32.dll '
for binary in "$vst3_bundle/Contents/x86_64-win/Velloran.vst3" "$standalone" "$renderer"; do
    imports=$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | sort -f | tr '\n' ' ')
    echo "$(basename "$binary"): $imports"
    for dll in $imports; do
        [[ $allowed == *" $dll "* ]] || failed "$(basename "$binary") imports $dll, which is not part of Windows"
    done
done

echo "== Engine tests under Wine"
mkdir -p "$tmp/engine-windows" "$tmp/engine-linux"
if VELLORAN_ENGINE_OUTPUT_DIR=$(winpath "$tmp/engine-windows") run_windows "$windows/tests/dsp/velloran_dsp_tests.exe" --gtest_brief=1 \
    >"$tmp/engine.log" 2>&1; then
    ok "$(grep -E '^\[  PASSED  \]' "$tmp/engine.log")"
else
    tail -n 30 "$tmp/engine.log" >&2
    failed "the engine tests"
fi

echo "== The engine's reference cases: Windows against Linux"
# Each case's input and output at every instruction set, in the same order on both.
VELLORAN_ENGINE_OUTPUT_DIR=$tmp/engine-linux "$linux/tests/dsp/velloran_dsp_tests" --gtest_brief=1 --gtest_filter='Cases/*' \
    >"$tmp/engine-linux.log" 2>&1 || failed "the Linux engine's reference cases"
joined() { # folder, kind: every case's file of that kind, one after another
    find "$1" -name "*.$2.raw" -printf '%f\n' | LC_ALL=C sort | sed "s|^|$1/|" | xargs cat
}
if [[ $(ls "$tmp/engine-linux") != "$(ls "$tmp/engine-windows")" || -z $(ls "$tmp/engine-linux") ]]; then
    failed "the two systems wrote different reference cases"
elif ! cmp -s <(joined "$tmp/engine-linux" input) <(joined "$tmp/engine-windows" input); then
    failed "the reference cases' inputs differ between the systems"
else
    joined "$tmp/engine-linux" output >"$tmp/engine-linux.raw"
    joined "$tmp/engine-windows" output >"$tmp/engine-windows.raw"
    if "$linux/tests/host-check/velloran_host_check" --compare-cases "$tmp/engine-linux.raw" "$tmp/engine-windows.raw" --bound "$bound" \
        >"$tmp/engine-compare.log" 2>&1; then
        ok "$(ls "$tmp/engine-linux" | grep -c output) case renderings, their inputs bit-identical: $(grep note "$tmp/engine-compare.log" | sed 's/^ *note *//')"
    else
        cat "$tmp/engine-compare.log" >&2
        failed "the Windows engine's output differs from the Linux one's by more than $bound"
    fi
fi

echo "== Host check of the Windows VST3 (JUCE's VST3 hosting under Wine)"
if run_windows "$windows/tests/host-check/velloran_host_check.exe" --vst3 "$(winpath "$vst3_bundle")" --checks compare,validate,editor \
    --dump-cases "$(winpath "$tmp")\\cases-windows.raw" >"$tmp/host-check.log" 2>&1; then
    ok "$(tail -n 1 "$tmp/host-check.log")"
else
    grep -E 'FAILED|host check' "$tmp/host-check.log" >&2 || tail -n 30 "$tmp/host-check.log" >&2
    failed "the host check of the Windows VST3"
fi
cp "$tmp/host-check.log" "$artefacts/host-check-windows.log"

echo "== The VST3's audio for the case table: Windows against Linux"
mkdir -p "$tmp/home"
HOME=$tmp/home "$linux/tests/host-check/velloran_host_check" --vst3 "$linux/source/Velloran_artefacts/Release/VST3/Velloran.vst3" \
    --checks "" --dump-cases "$tmp/cases-linux.raw" >"$tmp/linux-cases.log" 2>&1 || failed "the Linux renderings"
if "$linux/tests/host-check/velloran_host_check" --compare-cases "$tmp/cases-linux.raw" "$tmp/cases-windows.raw" --bound "$bound" >"$tmp/compare.log" 2>&1; then
    ok "$(grep note "$tmp/compare.log" | sed 's/^ *note *//')"
else
    cat "$tmp/compare.log" >&2
    failed "the Windows VST3's audio differs from the Linux one's by more than $bound"
fi
# The inputs are made by each system's own C library (sin): the same bits on
# both, or the outputs' differences would not all be the plug-in's.
if cmp -s "$tmp/cases-linux.raw.inputs" "$tmp/cases-windows.raw.inputs"; then
    ok "the cases' inputs are bit-identical on both systems"
else
    failed "the cases' inputs differ between the systems"
fi

echo "== Saved states and user presets crossing between the systems"
exchange_linux=$linux/tests/plugin/velloran_state_exchange
exchange_windows=$windows/tests/plugin/velloran_state_exchange.exe
HOME=$tmp/home "$exchange_linux" write-state "$tmp/linux.state"
run_windows "$exchange_windows" write-state "$(winpath "$tmp")\\windows.state"
if cmp -s "$tmp/linux.state" "$tmp/windows.state"; then ok "the same settings give byte-identical state blocks"; else failed "the state blocks differ"; fi
HOME=$tmp/home "$exchange_linux" read-state "$tmp/linux.state" >"$tmp/values-linux-linux.txt"
HOME=$tmp/home "$exchange_linux" read-state "$tmp/windows.state" >"$tmp/values-windows-linux.txt"
run_windows "$exchange_windows" read-state "$(winpath "$tmp")\\linux.state" | tr -d '\r' >"$tmp/values-linux-windows.txt"
if diff "$tmp/values-linux-linux.txt" "$tmp/values-windows-linux.txt" >&2 && diff "$tmp/values-linux-linux.txt" "$tmp/values-linux-windows.txt" >&2; then
    ok "a block from either system restores in the other to the same $(wc -l <"$tmp/values-linux-linux.txt") values"
else
    failed "a state block does not restore the same on the other system"
fi
mkdir -p "$tmp/presets-linux" "$tmp/presets-windows"
HOME=$tmp/home "$exchange_linux" write-preset "$tmp/presets-linux"
run_windows "$exchange_windows" write-preset "$(winpath "$tmp/presets-windows")"
linux_preset=$(ls "$tmp/presets-linux"/*)
windows_preset=$(ls "$tmp/presets-windows"/*)
HOME=$tmp/home "$exchange_linux" read-preset "$windows_preset" >"$tmp/preset-windows-linux.txt"
run_windows "$exchange_windows" read-preset "$(winpath "$linux_preset")" | tr -d '\r' >"$tmp/preset-linux-windows.txt"
if diff "$tmp/preset-windows-linux.txt" "$tmp/preset-linux-windows.txt" >&2 && grep -q '^drive = ' "$tmp/preset-windows-linux.txt"; then
    ok "a user preset file from either system loads in the other to the same values"
else
    failed "a user preset file does not load the same on the other system"
fi

echo "== The renderer's demo: Windows against Linux"
HOME=$tmp/home "$linux/tools/renderer/velloran-render" --demo "$tmp/demo-linux.wav" --bits 32f >"$tmp/render-linux.log" 2>&1
if run_windows "$renderer" --demo "$(winpath "$tmp")\\demo-windows.wav" --bits 32f >"$tmp/render-windows.log" 2>&1; then
    sox -V1 "$tmp/demo-linux.wav" -t f32 "$tmp/demo-linux.raw"
    sox -V1 "$tmp/demo-windows.wav" -t f32 "$tmp/demo-windows.raw"
    if "$linux/tests/host-check/velloran_host_check" --compare-cases "$tmp/demo-linux.raw" "$tmp/demo-windows.raw" --bound "$bound" >"$tmp/demo-compare.log" 2>&1; then
        ok "$(grep note "$tmp/demo-compare.log" | sed 's/^ *note *//')"
    else
        cat "$tmp/demo-compare.log" >&2
        failed "the Windows renderer's demo differs from the Linux one's by more than $bound"
    fi
else
    cat "$tmp/render-windows.log" >&2
    failed "the Windows renderer"
fi

echo "== The Standalone under Wine"
run_windows "$standalone" >"$tmp/standalone.log" 2>&1 &
app=$!
window=
for _ in $(seq 120); do
    window=$(xdotool search --onlyvisible --name '^Velloran$' 2>/dev/null | head -n1 || true)
    [[ -n $window ]] && break
    sleep 0.5
done
if [[ -z $window ]]; then
    failed "the Standalone shows no window"
else
    sleep 3 # the first frames
    import -window root "$tmp/screen.png"
    # The editor: the bounds of its chassis colour.
    read -r width height ex ey < <(convert "$tmp/screen.png" -fuzz 3% -fill white -opaque '#141318' -fill black +opaque white \
        -morphology Open Square:4 -trim -format '%w %h %[fx:page.x] %[fx:page.y]\n' info: 2>/dev/null)
    convert "$tmp/screen.png" -crop "860x568+$ex+$ey" +repage "$artefacts/standalone-windows.png"
    if ((width >= 850 && width <= 870)); then
        ok "the Standalone shows its editor (${width} x ${height}); kept as standalone-windows.png"
        # The same editor as on Linux: only what shows the signal of the moment
        # (the meters, the tube's glow) and text edges may differ; 1.1 % of the
        # pixels did when this bound was set.
        reference=$linux/artefacts/editor-fresh.png
        if [[ ! -f $reference ]]; then
            failed "no Linux editor to compare with ($reference: the Linux build's UI tests make it)"
        else
            differing=$(compare -metric AE -fuzz 10% "$artefacts/standalone-windows.png" "$reference" null: 2>&1 | cut -d' ' -f1 || true)
            allowed=$((860 * 568 * 3 / 100))
            if [[ $differing =~ ^[0-9]+$ ]] && ((differing <= allowed)); then
                ok "the Windows editor matches the Linux one: $differing of $((860 * 568)) pixels differ by more than 10 % (at most $allowed)"
            else
                failed "the Windows editor differs from the Linux one: $differing pixels differ by more than 10 % (at most $allowed)"
            fi
        fi
    else
        failed "no editor of 860 px found in the Standalone's window (found $width x $height)"
    fi
    # Closing the window as a user does ends the program.
    run_windows "C:\\windows\\system32\\taskkill.exe" /im Velloran.exe >/dev/null 2>&1 || true
fi
# It takes about 11 s to end under Wine on an idle machine (1.0.0's too), and
# longer while the machine is busy: a minute before it counts as not ending.
status=0
for _ in $(seq 120); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$app" 2>/dev/null; then
    failed "the Standalone did not quit when its window was closed"
    kill "$app" 2>/dev/null || true
else
    wait "$app" || status=$?
    if ((status == 0)); then ok "the Standalone quit cleanly"; else failed "the Standalone quit with status $status"; fi
fi

echo "== Wine checks: $failures failed"
((failures == 0))
