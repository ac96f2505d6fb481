#!/usr/bin/env bash
# Installs what the project needs, checks that every C++ file keeps the
# project's format, builds everything and runs the whole test suite: the
# engine tests under ASan + UBSan, the saved-state fuzzer (clang, libFuzzer),
# then the Release build with every test: engine, processor, and the host
# check and validation suite that load the built VST3 and LV2; the processor
# under concurrency under ThreadSanitizer; the Windows build and its checks
# under Wine; the packages; then the editor tests, the concurrency test and
# the validation suite again under ASan, LSan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${VELLORAN_FUZZ_SECONDS:-60}

echo "== Code format (.clang-format)"
bash scripts/check-format.sh

echo "== Engine tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELLORAN_SANITIZE=ON -DVELLORAN_BUILD_PLUGIN=OFF -DVELLORAN_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize --parallel "$jobs" --target velloran_dsp_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize --output-on-failure --parallel "$jobs" -L engine

echo "== Saved-state fuzzer: the corpus, then ${fuzz_seconds} s of fuzzing"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVELLORAN_BUILD_PLUGIN=OFF -DVELLORAN_BUILD_TESTS=OFF -DVELLORAN_BUILD_BENCHMARKS=OFF \
      -DVELLORAN_BUILD_FUZZERS=ON -DVELLORAN_SANITIZE=ON -DVELLORAN_FUZZ_SECONDS="$fuzz_seconds"
cmake --build build/fuzz --parallel "$jobs" --target velloran_state_fuzzer
ctest --test-dir build/fuzz --output-on-failure -L fuzz

echo "== Release build and tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLORAN_BUILD_PLUGIN=ON \
      -DVELLORAN_SANITIZE=OFF -DVELLORAN_SANITIZE_THREAD=OFF -DVELLORAN_WARNINGS_AS_ERRORS=ON
cmake --build build/release --parallel "$jobs"
ctest --test-dir build/release --output-on-failure --parallel "$jobs"

# ThreadSanitizer's run is cheap beside the build, so it runs longer than the others.
stress_operations=${VELLORAN_STRESS_OPERATIONS:-20000}
echo "== The processor under concurrency, under ThreadSanitizer ($stress_operations operations)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELLORAN_SANITIZE_THREAD=ON -DVELLORAN_BUILD_BENCHMARKS=OFF
cmake --build build/tsan --parallel "$jobs" --target velloran_stress_tests
VELLORAN_STRESS_OPERATIONS=$stress_operations TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build/tsan --output-on-failure -L stress

echo "== Windows build (MinGW-w64) and its checks under Wine, against the Linux build"
bash scripts/build-windows.sh
bash scripts/run-wine-tests.sh

echo "== Packages: made, installed, loaded and removed"
bash scripts/package.sh
bash scripts/test-packages.sh

echo "== Editor tests, its window on a display and the host validation suite under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize-ui -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELLORAN_SANITIZE=ON -DVELLORAN_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize-ui --parallel "$jobs" --target velloran_ui_tests velloran_screen_tests velloran_host_check velloran_stress_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize-ui --output-on-failure --parallel "$jobs" -L '^(ui|screen|validation|stress)$'
