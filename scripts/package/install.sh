#!/usr/bin/env bash
# Installs Velloran from this folder: the VST3, the LV2, the Standalone, the
# renderer and their manual pages. For the current user by default; with
# --system for everyone.
#   ./install.sh            ~/.vst3, ~/.lv2, ~/.local/bin, ~/.local/share/man/man1
#   sudo ./install.sh --system   /usr/local/lib/vst3, /usr/local/lib/lv2, /usr/local/bin,
#                                /usr/local/share/man/man1
# (DESTDIR=/some/root puts the system-wide layout under that root.) Running it
# again replaces the installed copies. uninstall.sh (with the same option)
# removes what it put there, and nothing else.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/locations.sh"
choose_locations "$@"

sources=("$here/Velloran.vst3" "$here/Velloran.lv2" "$here/bin/Velloran" "$here/bin/velloran-render"
    "$here/man/Velloran.1" "$here/man/velloran-render.1")
items=("$vst3_dir/Velloran.vst3" "$lv2_dir/Velloran.lv2" "$bin_dir/Velloran" "$bin_dir/velloran-render"
    "$man_dir/Velloran.1" "$man_dir/velloran-render.1")

refuse() {
    echo "install.sh: cannot write to $1; nothing was installed." >&2
    [[ $scope == system ]] && echo "Run it as root (sudo) to install for everyone." >&2
    exit 1
}

# Every destination is checked before anything is touched: a folder that cannot
# be written, or an earlier copy that cannot be replaced, stops the install
# with nothing changed.
for dir in "$vst3_dir" "$lv2_dir" "$bin_dir" "$man_dir" "$record_dir"; do
    existing=$dir
    while [[ ! -e $existing ]]; do existing=$(dirname "$existing"); done
    [[ -d $existing && -w $existing ]] || refuse "$existing (for $dir)"
done
for item in "${items[@]}"; do
    # Replacing a bundle removes what is inside it: each of its folders must be writable.
    if [[ -d $item && -n $(find "$item" -type d ! -writable -print -quit) ]]; then
        refuse "$item (an earlier copy)"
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
        made_now+=("$dir")
    done
}
made_now=()

for dir in "$vst3_dir" "$lv2_dir" "$bin_dir" "$man_dir" "$record_dir"; do make_folder "$dir"; done

# Every copy is made beside its destination first; only when all are there
# are they swapped in. A copy that fails (a full disk) leaves the
# earlier install as it was.
staged=()
copies_made=0
unstage() {
    rm -rf "${staged[@]}"
    if ((!copies_made)); then
        for ((i = ${#made_now[@]} - 1; i >= 0; i--)); do rmdir "${made_now[i]}" 2>/dev/null || true; done
        echo "install.sh: the copies could not be made; nothing was installed." >&2
    fi
}
trap unstage EXIT
for i in "${!items[@]}"; do
    rm -rf "${items[i]}.installing"
    staged+=("${items[i]}.installing")
    cp -R "${sources[i]}" "${items[i]}.installing"
done
copies_made=1

# Recorded before the swap, so that uninstall.sh finds whatever is in place.
{
    for item in "${items[@]}"; do echo "item $item"; done
    for dir in "${created[@]}"; do echo "folder $dir"; done
} >"$record"

echo "Installing Velloran $(cat "$here/VERSION") ($scope):"
for item in "${items[@]}"; do
    rm -rf "$item"
    mv "$item.installing" "$item"
    echo "  $item"
done
echo "Recorded in $record (uninstall.sh reads it)."
[[ $scope == user && ":$PATH:" != *":$bin_dir:"* ]] && echo "Note: $bin_dir is not on your PATH."
echo "Rescan plug-ins in your host to find Velloran."
