#!/usr/bin/env bash
# Writes a release's saved-state fixtures with that release's own build: the
# released commit's plug-in and processor, and this tree's fixture writer
# built against them. The tests hold every later build to these files.
#
#   bash scripts/make-state-fixtures.sh [<commit> <version>]   (default: 1.0.0's)
set -euo pipefail
cd "$(dirname "$0")/.."

commit=${1:-d240485}
version=${2:-1.0.0}
out=tests/state/fixtures/$version

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/source" "$work/home"

git archive "$commit" | tar -x -C "$work/source"
rm -rf "$work/source/tools/state-fixtures"
cp -r tools/state-fixtures "$work/source/tools/"
grep -q state-fixtures "$work/source/tools/CMakeLists.txt" ||
    printf '\nadd_subdirectory(state-fixtures)\n' >>"$work/source/tools/CMakeLists.txt"

cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVELLORAN_BUILD_TESTS=OFF -DVELLORAN_BUILD_BENCHMARKS=OFF
cmake --build "$work/build" --parallel "$(nproc)" --target Velloran_VST3 Velloran_LV2 velloran_fixture_writer

artefacts=$work/build/source/Velloran_artefacts/Release
rm -rf "$out"
mkdir -p "$out"
# An empty home: no installed copy can stand in for the release's bundles.
HOME=$work/home xvfb-run -a "$work/build/tools/state-fixtures/velloran_fixture_writer" "$out" \
    "$artefacts/VST3/Velloran.vst3" "$artefacts/LV2/Velloran.lv2" "https://kelvarnaudio.com/plugins/velloran"
git rev-parse "$commit^{commit}" >"$out/COMMIT"
du -sh "$out"
