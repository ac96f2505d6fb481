#!/usr/bin/env bash
# Removes what install.sh put in place (with the same option: --system for the
# system-wide install), and the folders it had to make if they are empty again.
# Your own presets (~/.config/Kelvarn Audio/Velloran) stay.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/locations.sh"
choose_locations "$@"

if [[ ! -f $record ]]; then
    echo "uninstall.sh: no Velloran installed by install.sh here ($record is missing); nothing removed." >&2
    exit 1
fi
mapfile -t items < <(sed -n 's/^item //p' "$record")
mapfile -t folders < <(sed -n 's/^folder //p' "$record")

echo "Removing Velloran ($scope):"
for item in "${items[@]}"; do
    if [[ -e $item || -L $item ]]; then
        rm -rf "$item"
        echo "  $item"
    fi
done
rm -f "$record"

# The folders install.sh made, deepest first, where nothing else lives now.
for ((i = ${#folders[@]} - 1; i >= 0; i--)); do
    rmdir "${folders[i]}" 2>/dev/null || true
done
