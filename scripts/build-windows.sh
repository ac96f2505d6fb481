#!/usr/bin/env bash
# Cross-compiles Velloran for 64-bit Windows with Debian's MinGW-w64: the VST3
# bundle, the Standalone (Velloran.exe), the renderer (velloran-render.exe) and
# the programs the Wine checks run. Output in build/windows.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The toolchain file counts only when the folder is first configured.
toolchain=()
[[ -f build/windows/CMakeCache.txt ]] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake)
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release "${toolchain[@]}" \
      -DVELLORAN_BUILD_BENCHMARKS=OFF -DVELLORAN_SANITIZE=OFF -DVELLORAN_SANITIZE_THREAD=OFF \
      -DVELLORAN_WARNINGS_AS_ERRORS=ON
cmake --build build/windows --parallel "$(nproc)"

echo "Windows build in build/windows:"
echo "  VST3        build/windows/source/Velloran_artefacts/Release/VST3/Velloran.vst3"
echo "  Standalone  build/windows/source/Velloran_artefacts/Release/Standalone/Velloran.exe"
echo "  Renderer    build/windows/tools/renderer/velloran-render.exe"
