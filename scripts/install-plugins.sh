#!/usr/bin/env bash
# Copies the built plug-ins to where Linux hosts look for them:
# VST3 to ~/.vst3, LV2 to ~/.lv2, the Standalone application to ~/.local/bin.
set -euo pipefail
cd "$(dirname "$0")/.."

artefacts=${1:-build/release/source/Velloran_artefacts/Release}

install_bundle() { # source folder, destination folder
  mkdir -p "$(dirname "$2")"
  rm -rf "$2"
  cp -R "$1" "$2"
  echo "installed $2"
}

install_bundle "$artefacts/VST3/Velloran.vst3" "$HOME/.vst3/Velloran.vst3"
install_bundle "$artefacts/LV2/Velloran.lv2" "$HOME/.lv2/Velloran.lv2"
mkdir -p "$HOME/.local/bin"
install -m 755 "$artefacts/Standalone/Velloran" "$HOME/.local/bin/Velloran"
echo "installed $HOME/.local/bin/Velloran"
