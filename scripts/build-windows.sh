#!/usr/bin/env bash
# Cross-compiles Velloran for 64-bit Windows with Debian's MinGW-w64: the VST3
# bundle, the Standalone (Velloran.exe), the renderer (velloran-render.exe) and
# the programs the Wine checks run. Output in build/windows.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset windows
cmake --build --preset windows --parallel "$(nproc)"

echo "Windows build in build/windows:"
echo "  VST3        build/windows/source/Velloran_artefacts/Release/VST3/Velloran.vst3"
echo "  Standalone  build/windows/source/Velloran_artefacts/Release/Standalone/Velloran.exe"
echo "  Renderer    build/windows/tools/renderer/velloran-render.exe"
