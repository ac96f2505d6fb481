#!/usr/bin/env bash
# Puts what a Windows user gets into a folder, from the Windows build
# (scripts/build-windows.sh): the VST3 bundle, Velloran.exe and
# velloran-render.exe without their symbol tables, and the README, the licence
# and the notices with Windows line ends. The zip and the installer are both
# made from it.
#   stage-windows.sh FOLDER
set -euo pipefail
cd "$(dirname "$0")/../.."

stage=${1:?usage: stage-windows.sh FOLDER}
windows=build/windows
licence=/usr/share/common-licenses/GPL-3
bundle=$windows/source/Velloran_artefacts/Release/VST3/Velloran.vst3
standalone=$windows/source/Velloran_artefacts/Release/Standalone/Velloran.exe
renderer=$windows/tools/renderer/velloran-render.exe

for needed in "$bundle" "$standalone" "$renderer" "$licence"; do
    [[ -e $needed ]] || { echo "stage-windows.sh: $needed is missing" >&2; exit 1; }
done

mkdir -p "$stage"
cp -R "$bundle" "$stage/"
cp "$standalone" "$renderer" "$stage/"
find "$stage" -maxdepth 1 -name '*.exe' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
x86_64-w64-mingw32-strip --strip-unneeded "$stage/Velloran.vst3/Contents/x86_64-win/Velloran.vst3"
crlf() { sed 's/$/\r/'; }
crlf <README.md >"$stage/README.md"
crlf <"$licence" >"$stage/LICENSE.txt"
bash scripts/package/notices.sh | crlf >"$stage/THIRD-PARTY-NOTICES.txt"
