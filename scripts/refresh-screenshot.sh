#!/usr/bin/env bash
# Renders the editor through its own test (the whole window, as a new instance
# shows it) and puts the picture in docs/editor.png, where the README shows it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
if [[ ! -f build/release/CMakeCache.txt ]]; then
    cmake --preset release
fi
cmake --build build/release --parallel "$(nproc)" --target velloran_ui_tests
ctest --test-dir build/release --output-on-failure -R '^EditorFixture\.RendersTheWholeWindow$'
mkdir -p docs
cp build/release/artefacts/editor-fresh.png docs/editor.png
echo "docs/editor.png refreshed"
