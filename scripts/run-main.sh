#!/usr/bin/env bash
# Installs what the project needs, builds Velloran as VST3, LV2 and Standalone
# in Release, installs them for the current user, and proves that they run:
# the installed VST3 and LV2 are loaded through the host check, which prints
# their identity, latency and the harmonics they add to a test tone; the
# Standalone application is started on a virtual display. Then the engine's
# speed and the harmonic report of every factory voicing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset release
cmake --build build/release --parallel "$(nproc)"

echo
echo "== Installing the plug-ins"
bash scripts/install-plugins.sh

echo
echo "== The installed plug-ins in JUCE's VST3 and LV2 hosting"
build/release/tests/host-check/velloran_host_check --report \
    --vst3 "$HOME/.vst3/Velloran.vst3" --lv2 "$HOME/.lv2/Velloran.lv2" | grep -v '^  ok '

echo
echo "== The Standalone application starts (5 s on a virtual display)"
status=0
xvfb-run -a timeout 5 "$HOME/.local/bin/Velloran" > /dev/null 2>&1 || status=$?
if [[ $status -eq 124 ]]; then echo "Velloran Standalone ran until stopped"; else echo "Velloran Standalone exited early ($status)"; exit 1; fi

echo
echo "== Engine speed (stereo, 48 kHz, blocks of 512)"
# Debian builds Google Benchmark without NDEBUG, so it warns that it "was built as
# DEBUG": only its own checks are on (it is optimised). The timed loops are
# compiled into this Release program, so the figures are not affected.
echo "(The library's DEBUG warning below means Debian's build keeps its checks on; the timed code is our Release build.)"
build/release/benchmarks/velloran_dsp_benchmark --benchmark_min_time=1

echo
echo "== Block times: median, 99th and 99.9th percentile and longest block, steady and while settings change"
build/release/benchmarks/velloran_block_time_benchmark --benchmark_counters_tabular=true

echo
echo "== Harmonic report"
build/release/tools/velloran_engine_demo

echo
echo "== The offline renderer: the demo through the plug-in's processor, with its harmonic report"
build/release/tools/renderer/velloran-render --demo build/release/velloran-demo.wav
echo "(rendered to build/release/velloran-demo.wav)"
