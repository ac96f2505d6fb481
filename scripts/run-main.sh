#!/usr/bin/env bash
# Installs what the project needs, builds the product in Release, measures the
# engine's speed and prints the harmonic report of every factory voicing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --parallel "$(nproc)"

echo
echo "== Engine speed (stereo, 48 kHz, blocks of 512)"
build/release/benchmarks/velloran_dsp_benchmark --benchmark_min_time=1

echo
echo "== Harmonic report"
build/release/tools/velloran_engine_demo
