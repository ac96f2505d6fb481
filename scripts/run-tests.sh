#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs the whole test
# suite: the Release build, then the engine tests again under ASan + UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)

echo "== Release build and tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --parallel "$jobs"
ctest --test-dir build/release --output-on-failure --parallel "$jobs"

echo "== Engine tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELLORAN_SANITIZE=ON -DVELLORAN_BUILD_PLUGIN=OFF -DVELLORAN_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize --parallel "$jobs" --target velloran_dsp_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize --output-on-failure --parallel "$jobs" -L engine
