#!/usr/bin/env bash
# Installs Velloran from this folder: the VST3, the LV2, the Standalone and the
# renderer. For the current user by default; with --system for everyone.
#   ./install.sh            ~/.vst3, ~/.lv2, ~/.local/bin
#   sudo ./install.sh --system   /usr/local/lib/vst3, /usr/local/lib/lv2, /usr/local/bin
# Running it again replaces the installed copies. uninstall.sh (with the same
# option) removes what it put there, and nothing else.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/locations.sh"
choose_locations "$@"

# Every destination is checked before anything is touched: a folder that cannot
# be written stops the install with nothing changed.
for dir in "$vst3_dir" "$lv2_dir" "$bin_dir" "$record_dir"; do
    existing=$dir
    while [[ ! -e $existing ]]; do existing=$(dirname "$existing"); done
    if [[ ! -d $existing || ! -w $existing ]]; then
        echo "install.sh: cannot write to $existing (for $dir); nothing was installed." >&2
        [[ $scope == system ]] && echo "Run it as root (sudo) to install for everyone." >&2
        exit 1
    fi
done

# The folders made here, so that uninstall.sh can take them away again; kept
# from an earlier install when this one finds them already there.
created=()
[[ -f $record ]] && mapfile -t created < <(sed -n 's/^folder //p' "$record")
make_folder() {
    local missing=() dir=$1
    while [[ ! -d $dir ]]; do
        missing=("$dir" "${missing[@]}")
        dir=$(dirname "$dir")
    done
    for dir in "${missing[@]}"; do
        mkdir "$dir"
        created+=("$dir")
    done
}

# Copies beside the destination first, then swaps it in.
put() { # source, destination
    local destination=$2
    rm -rf "$destination.installing"
    cp -R "$1" "$destination.installing"
    rm -rf "$destination"
    mv "$destination.installing" "$destination"
    echo "  $destination"
}

for dir in "$vst3_dir" "$lv2_dir" "$bin_dir" "$record_dir"; do make_folder "$dir"; done

echo "Installing Velloran $(cat "$here/VERSION") ($scope):"
put "$here/Velloran.vst3" "$vst3_dir/Velloran.vst3"
put "$here/Velloran.lv2" "$lv2_dir/Velloran.lv2"
put "$here/bin/Velloran" "$bin_dir/Velloran"
put "$here/bin/velloran-render" "$bin_dir/velloran-render"

{
    for item in "$vst3_dir/Velloran.vst3" "$lv2_dir/Velloran.lv2" "$bin_dir/Velloran" "$bin_dir/velloran-render"; do
        echo "item $item"
    done
    for dir in "${created[@]}"; do echo "folder $dir"; done
} >"$record"
echo "Recorded in $record (uninstall.sh reads it)."
[[ $scope == user && ":$PATH:" != *":$bin_dir:"* ]] && echo "Note: $bin_dir is not on your PATH."
echo "Rescan plug-ins in your host to find Velloran."
