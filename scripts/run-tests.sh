#!/usr/bin/env bash
# Installs what the project needs, checks that every C++ file keeps the
# project's format, builds everything and runs the whole test suite: the
# engine tests under ASan + UBSan, the saved-state and audio file fuzzers
# (clang, libFuzzer), then the Release build with every test: engine, processor, and the host
# check and validation suite that load the built VST3 and LV2; the processor
# under concurrency under ThreadSanitizer; the Windows build, its checks and
# its installer's under Wine; the packages; then the editor tests, the
# concurrency test and the validation suite again under ASan, LSan and UBSan.
# The builds are the presets of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${VELLORAN_FUZZ_SECONDS:-60}

echo "== Code format (.clang-format)"
bash scripts/check-format.sh

echo "== Engine tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize
cmake --build --preset sanitize --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize --output-on-failure --parallel "$jobs" -L engine

echo "== Saved-state and audio file fuzzers: their corpora, then ${fuzz_seconds} s of fuzzing each"
cmake --preset fuzz -DVELLORAN_FUZZ_SECONDS="$fuzz_seconds"
cmake --build --preset fuzz --parallel "$jobs"
ctest --test-dir build/fuzz --output-on-failure -L fuzz

echo "== Release build and tests"
cmake --preset release
cmake --build --preset release --parallel "$jobs"
ctest --preset release --parallel "$jobs"

# ThreadSanitizer's run is cheap beside the build, so it runs longer than the others.
stress_operations=${VELLORAN_STRESS_OPERATIONS:-20000}
echo "== The processor under concurrency, under ThreadSanitizer ($stress_operations operations)"
cmake --preset tsan
cmake --build --preset tsan --parallel "$jobs"
VELLORAN_STRESS_OPERATIONS=$stress_operations TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build/tsan --output-on-failure -L stress

echo "== Windows build (MinGW-w64), its checks under Wine against the Linux build, and its installer under Wine"
bash scripts/build-windows.sh
bash scripts/run-wine-tests.sh
bash scripts/test-windows-installer.sh

echo "== Packages: made, installed, loaded and removed"
bash scripts/package.sh
bash scripts/test-packages.sh

echo "== Editor tests, its window on a display and the host validation suite under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize-ui
cmake --build --preset sanitize-ui --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize-ui --output-on-failure --parallel "$jobs" -L '^(ui|screen|validation|stress)$'
