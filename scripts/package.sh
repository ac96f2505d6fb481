#!/usr/bin/env bash
# Makes what a user downloads, in dist/, from the builds in build/release
# (Linux) and build/windows (scripts/build-windows.sh):
#   Velloran-<version>-linux-x86_64.tar.gz   plug-ins, Standalone, renderer, manual pages, install.sh
#   velloran_<version>_amd64.deb            the same for /usr (Debian, Ubuntu)
#   Velloran-<version>-windows-x64.zip      VST3 bundle, Velloran.exe, velloran-render.exe
#   Velloran-<version>-windows-x64-setup.exe  the same as a Windows installer (NSIS)
#   SHA256SUMS
# The version is the CMake project's. Builds first what is not built yet
# (--no-windows leaves the Windows build, the zip and the installer out).
set -euo pipefail
cd "$(dirname "$0")/.."

with_windows=1
[[ ${1:-} == --no-windows ]] && with_windows=0

bash scripts/install-deps.sh
if [[ ! -f build/release/CMakeCache.txt ]]; then
    cmake --preset release
fi
cmake --build build/release --parallel "$(nproc)" --target Velloran_VST3 Velloran_LV2 Velloran_Standalone velloran-render
((with_windows)) && bash scripts/build-windows.sh

version=$(sed -n 's/^project(Velloran VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
linux=build/release/source/Velloran_artefacts/Release
renderer=build/release/tools/renderer/velloran-render
licence=/usr/share/common-licenses/GPL-3
man_pages=(docs/man/Velloran.1 docs/man/velloran-render.1)

for needed in "$linux/VST3/Velloran.vst3" "$linux/LV2/Velloran.lv2" "$linux/Standalone/Velloran" "$renderer" "$licence"; do
    [[ -e $needed ]] || { echo "package.sh: $needed is missing" >&2; exit 1; }
done

rm -rf dist
mkdir -p dist
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

notices=$tmp/THIRD-PARTY-NOTICES.txt
bash scripts/package/notices.sh >"$notices"

# Binaries without their symbol tables (the exported entry points stay).
strip_copy() { cp "$1" "$2" && strip --strip-unneeded "$2"; }
copy_bundle() { # bundle, destination folder: the bundle with its module stripped
    cp -R "$1" "$2/"
    find "$2/$(basename "$1")" -name '*.so' -exec strip --strip-unneeded {} +
}

echo "== Linux tarball"
name=Velloran-$version-linux-x86_64
stage=$tmp/$name
mkdir -p "$stage/bin"
copy_bundle "$linux/VST3/Velloran.vst3" "$stage"
copy_bundle "$linux/LV2/Velloran.lv2" "$stage"
strip_copy "$linux/Standalone/Velloran" "$stage/bin/Velloran"
strip_copy "$renderer" "$stage/bin/velloran-render"
mkdir -p "$stage/man"
cp "${man_pages[@]}" "$stage/man/"
cp scripts/package/install.sh scripts/package/uninstall.sh scripts/package/locations.sh "$stage/"
cp README.md "$notices" "$stage/"
cp "$licence" "$stage/LICENSE"
echo "$version" >"$stage/VERSION"
tar -C "$tmp" --owner=0 --group=0 --numeric-owner --sort=name -czf "dist/$name.tar.gz" "$name"

echo "== Debian package"
root=$tmp/deb
doc=$root/usr/share/doc/velloran
man=$root/usr/share/man/man1
mkdir -p "$root/DEBIAN" "$root/usr/lib/vst3" "$root/usr/lib/lv2" "$root/usr/bin" "$doc" "$man"
copy_bundle "$linux/VST3/Velloran.vst3" "$root/usr/lib/vst3"
copy_bundle "$linux/LV2/Velloran.lv2" "$root/usr/lib/lv2"
strip_copy "$linux/Standalone/Velloran" "$root/usr/bin/Velloran"
strip_copy "$renderer" "$root/usr/bin/velloran-render"
for page in "${man_pages[@]}"; do gzip -9n <"$page" >"$man/$(basename "$page").gz"; done
chmod -R u=rwX,go=rX "$root/usr"
chmod 755 "$root/usr/bin/"*
find "$root/usr/lib" -name '*.so' -exec chmod 644 {} +
gzip -9n <README.md >"$doc/README.md.gz"
{
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: Velloran"
    echo "Upstream-Contact: Kelvarn Audio <https://kelvarnaudio.com>"
    echo "Comment: Third-party parts"
    sed -e 's/^$/./' -e 's/^/ /' "$notices"
    echo
    echo "Files: *"
    echo "Copyright: $(date -u +%Y) Kelvarn Audio"
    echo "License: GPL-3+"
    echo
    echo "License: GPL-3+"
    echo " This program is free software: you can redistribute it and/or modify it"
    echo " under the terms of the GNU General Public License as published by the Free"
    echo " Software Foundation, either version 3 of the License, or (at your option)"
    echo " any later version."
    echo " ."
    echo " On Debian systems, the complete text of the GNU General Public License"
    echo " version 3 can be found in /usr/share/common-licenses/GPL-3."
} >"$doc/copyright"
{
    echo "velloran ($version) unstable; urgency=medium"
    echo
    echo "  * Release $version."
    echo
    echo " -- Kelvarn Audio <packages@kelvarnaudio.com>  $(date -u -R)"
} | gzip -9n >"$doc/changelog.gz"

# Dependencies as the binaries need them.
mkdir -p "$tmp/src/debian"
printf 'Source: velloran\n\nPackage: velloran\nArchitecture: amd64\n' >"$tmp/src/debian/control"
depends=$(cd "$tmp/src" && dpkg-shlibdeps -O -e"$root/usr/bin/Velloran" -e"$root/usr/bin/velloran-render" \
    -e"$root/usr/lib/vst3/Velloran.vst3/Contents/x86_64-linux/Velloran.so" -e"$root/usr/lib/lv2/Velloran.lv2/libVelloran.so" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
cat >"$root/DEBIAN/control" <<CONTROL
Package: velloran
Version: $version
Architecture: amd64
Maintainer: Kelvarn Audio <packages@kelvarnaudio.com>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: libx11-6, libxext6, libxrandr2, libxinerama1, libxcursor1
Suggests: libjack-jackd2-0 | libjack0
Section: sound
Priority: optional
Homepage: https://kelvarnaudio.com
Description: vacuum-tube harmonics effect (VST3, LV2, Standalone)
 Velloran adds 2nd to 5th harmonics by envelope-normalised Chebyshev
 synthesis, with 4x oversampling, an anti-intermodulation band split,
 automatic gain, a soft ceiling, a tube EQ and seven tube voicings.
 This package holds the VST3 and LV2 plug-ins, the Standalone application
 (Velloran) and the offline renderer (velloran-render).
CONTROL
(cd "$root" && find usr -type f -printf '%P\n' | sort | sed 's|^|usr/|' | xargs md5sum) >"$root/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$root" "dist/velloran_${version}_amd64.deb" >/dev/null

if ((with_windows)); then
    echo "== Windows zip"
    name=Velloran-$version-windows-x64
    stage=$tmp/$name
    bash scripts/package/stage-windows.sh "$stage"
    (cd "$tmp" && zip -qrX "$OLDPWD/dist/$name.zip" "$name")

    echo "== Windows installer"
    bash scripts/package/make-installer.sh "$stage" "dist/$name-setup.exe" "$version"
fi

(cd dist && sha256sum -- * >SHA256SUMS)
echo "== dist/"
(cd dist && ls -l)
