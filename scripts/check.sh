#!/usr/bin/env bash
# The quick loop while working: the format check, then the engine, processor,
# state, settings and widget tests of the Release build (CMakePresets.json's
# "check"): no sanitizers, no hosts, no Wine, no packages. The README's test
# command runs everything.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh
cmake --preset release
cmake --build --preset check --parallel "$(nproc)"
ctest --preset check --parallel "$(nproc)"
