#!/usr/bin/env bash
# Checks the packages in dist/ (scripts/package.sh) as a user meets them:
#  - the tarball's install.sh into an empty home: lv2ls finds the plug-in there,
#    JUCE's VST3 and LV2 hosting load the installed copies and pass the host
#    check's identity and audio comparison; running it again is harmless; an
#    unwritable folder stops it with nothing installed; uninstall.sh leaves the
#    home as it was, the user's presets included;
#  - the manual pages: install.sh puts them where man finds them (through
#    PATH), the .deb carries them gzipped;
#  - the .deb: lintian reports no errors and no warnings, its files and
#    control data are as listed, and it installs into and is removed from a
#    throw-away root;
#  - the Windows zip holds the bundle, both programs, the README and licences,
#    and the 64-bit installer is beside it;
#  - every file in dist/ has its right sum in SHA256SUMS.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Velloran VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
host_check=$PWD/build/release/tests/host-check/velloran_host_check
uri=https://kelvarnaudio.com/plugins/velloran
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT

failures=0
ok() { echo "ok: $*"; }
failed() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
listing() { (cd "$1" && find . -printf '%y %p\n' | sort); }

echo "== The Linux tarball"
tar -C "$tmp" -xzf "dist/Velloran-$version-linux-x86_64.tar.gz"
package=$tmp/Velloran-$version-linux-x86_64
for item in Velloran.vst3 Velloran.lv2 bin/Velloran bin/velloran-render man/Velloran.1 man/velloran-render.1 install.sh uninstall.sh README.md \
    LICENSE THIRD-PARTY-NOTICES.txt; do
    [[ -e $package/$item ]] || failed "the tarball lacks $item"
done

# What each Linux binary needs from the system it runs on.
for binary in Velloran.vst3/Contents/x86_64-linux/Velloran.so Velloran.lv2/libVelloran.so bin/Velloran bin/velloran-render; do
    needed=$(readelf -d "$package/$binary" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | tr '\n' ' ')
    newest=$(objdump -T "$package/$binary" | grep -oE 'GLIBC_[0-9.]+|GLIBCXX_[0-9.]+' | sort -uV | awk -F_ '{n[$1]=$0} END {print n["GLIBC"], n["GLIBCXX"]}')
    echo "   $binary: newest symbols $newest; needs $needed"
    # The README promises glibc 2.35 and GCC 12's C++ library.
    read -r glibc glibcxx <<<"$newest"
    if [[ $(printf '%s\n' "$glibc" GLIBC_2.35 | sort -V | tail -n1) != GLIBC_2.35 ||
        $(printf '%s\n' "$glibcxx" GLIBCXX_3.4.30 | sort -V | tail -n1) != GLIBCXX_3.4.30 ]]; then
        failed "$binary needs more than the README says (glibc 2.35, GLIBCXX_3.4.30): $newest"
    fi
done
# The typeface every binary carries comes with its licence in full.
font_licence_line='Permission is hereby granted, free of charge, to any person obtaining a copy'
grep -q "$font_licence_line" "$package/THIRD-PARTY-NOTICES.txt" || failed "the tarball's notices lack the typeface's licence"

home=$tmp/home
mkdir -p "$home/.config/Kelvarn Audio/Velloran/Presets" "$home/.local"
echo "a preset of the user's" >"$home/.config/Kelvarn Audio/Velloran/Presets/Mine.velloranpreset"
listing "$home" >"$tmp/before.txt"

if HOME=$home "$package/install.sh" >"$tmp/install.log" && HOME=$home "$package/install.sh" >>"$tmp/install.log"; then
    ok "install.sh runs twice for the current user; it says where everything went: $(grep -c "^  $home" "$tmp/install.log") lines"
else
    cat "$tmp/install.log" >&2
    failed "install.sh"
fi
for item in .vst3/Velloran.vst3 .lv2/Velloran.lv2 .local/bin/Velloran .local/bin/velloran-render \
    .local/share/man/man1/Velloran.1 .local/share/man/man1/velloran-render.1; do
    [[ -e $home/$item ]] || failed "install.sh did not put $item in place"
done
# man finds the pages beside the programs on the PATH, as for a user with ~/.local/bin on theirs.
for page in Velloran velloran-render; do
    found=$(HOME=$home PATH=$home/.local/bin:/usr/bin:/bin MANPATH= man -w "$page" 2>/dev/null || true)
    [[ $found == "$home/.local/share/man/man1/$page.1" ]] || failed "man -w $page finds '$found', not the installed page"
done
ok "man finds the installed Velloran(1) and velloran-render(1) through the PATH"
if LV2_PATH=$home/.lv2 lv2ls | grep -qx "$uri"; then ok "lv2ls finds $uri in the installed copy"; else failed "lv2ls does not find the installed LV2"; fi
if [[ $("$home/.local/bin/velloran-render" --version) == "velloran-render $version" ]]; then
    ok "the installed renderer says its version"
else
    failed "velloran-render --version"
fi

if HOME=$home "$host_check" --vst3 "$home/.vst3/Velloran.vst3" --lv2 "$home/.lv2/Velloran.lv2" --uri "$uri" --checks compare >"$tmp/host-check.log" 2>&1; then
    ok "the installed VST3 and LV2 pass the host check's identity and audio comparison ($(tail -n 1 "$tmp/host-check.log"))"
else
    grep -E 'FAILED|host check' "$tmp/host-check.log" >&2
    failed "the host check of the installed copies"
fi

HOME=$home "$package/uninstall.sh" >"$tmp/uninstall.log"
listing "$home" >"$tmp/after.txt"
if diff "$tmp/before.txt" "$tmp/after.txt" >&2; then
    ok "uninstall.sh leaves the home as it was before the install, the user's preset too"
else
    failed "uninstall.sh left the home changed"
fi

# Where install.sh cannot write, nothing is installed, and it says why: a
# folder without write permission (run as an unprivileged user when this runs
# as root, for whom every folder is writable), a file where a folder must go,
# and an earlier copy that cannot be replaced.
as_user=()
[[ $(id -u) -eq 0 ]] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
shared=$(mktemp -d /tmp/velloran-package.XXXXXX) # readable by that user too
cp -R "$package" "$shared/package"
chmod -R a+rX "$shared"
refusal() { # what, HOME: install.sh must refuse and leave HOME as it was
    local what=$1 home=$2 before
    [[ ${#as_user[@]} -gt 0 ]] && chown -R 65534:65534 "$home"
    before=$(listing "$home")
    if "${as_user[@]}" env HOME="$home" PATH="$PATH" bash "$shared/package/install.sh" >"$tmp/refusal.log" 2>&1; then
        failed "install.sh went ahead with $what"
    elif grep -q "nothing was installed" "$tmp/refusal.log" && diff <(echo "$before") <(listing "$home") >&2; then
        ok "install.sh refuses $what and installs nothing: $(head -n1 "$tmp/refusal.log")"
    else
        cat "$tmp/refusal.log" >&2
        failed "install.sh's refusal of $what"
    fi
}
locked=$shared/locked
mkdir -p "$locked/.local"
chmod a-w "$locked/.local"
refusal "a folder it cannot write" "$locked"
in_the_way=$shared/in-the-way
mkdir -p "$in_the_way/.local"
touch "$in_the_way/.local/share"
refusal "a file where a folder must go" "$in_the_way"
earlier=$shared/earlier
mkdir -p "$earlier/.vst3/Velloran.vst3/Contents"
chmod a-w "$earlier/.vst3/Velloran.vst3/Contents"
refusal "an earlier copy it cannot replace" "$earlier"
chmod -R u+w "$shared"
rm -rf "$shared"

# The system-wide layout, under a DESTDIR so that this machine's own stays untouched.
destdir=$tmp/destdir
mkdir -p "$destdir"
if DESTDIR=$destdir "$package/install.sh" --system >"$tmp/system.log" &&
    [[ -f $destdir/usr/local/lib/lv2/Velloran.lv2/manifest.ttl && -x $destdir/usr/local/bin/velloran-render &&
        -d $destdir/usr/local/lib/vst3/Velloran.vst3 && -f $destdir/usr/local/share/man/man1/velloran-render.1 ]] &&
    DESTDIR=$destdir "$package/uninstall.sh" --system >>"$tmp/system.log" && [[ -z $(find "$destdir" -mindepth 1) ]]; then
    ok "install.sh --system puts everything under /usr/local (here inside DESTDIR) and uninstall.sh --system takes it all away"
else
    cat "$tmp/system.log" >&2
    failed "install.sh --system"
fi

echo "== The Debian package"
deb=dist/velloran_${version}_amd64.deb
lintian_status=0
lintian --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 || lintian_status=$?
if ((lintian_status > 1)); then # 1 means tags were found, 2 that lintian could not run
    cat "$tmp/lintian.log" >&2
    failed "lintian itself failed (status $lintian_status)"
elif grep -q '^[EW]:' "$tmp/lintian.log"; then
    cat "$tmp/lintian.log" >&2
    failed "lintian reports errors or warnings"
else
    ok "lintian reports no errors and no warnings"
fi
expected=(./usr/bin/Velloran ./usr/bin/velloran-render ./usr/lib/lv2/Velloran.lv2/libVelloran.so ./usr/lib/lv2/Velloran.lv2/manifest.ttl
    ./usr/lib/vst3/Velloran.vst3/Contents/x86_64-linux/Velloran.so ./usr/share/doc/velloran/copyright ./usr/share/doc/velloran/changelog.gz
    ./usr/share/man/man1/Velloran.1.gz ./usr/share/man/man1/velloran-render.1.gz)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in "${expected[@]}"; do
    grep -qx "$path" <<<"$contents" || failed "the .deb lacks $path"
done
if [[ $(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ') == "Package: velloran Version: $version Architecture: amd64 " ]] &&
    dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>= '; then
    ok "the .deb's files and control data: $(dpkg-deb -f "$deb" Depends)"
else
    failed "the .deb's control data"
fi
# (Read whole first: grep -q stops at the first match, and under pipefail the writer's broken pipe would count.)
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/velloran/copyright >"$tmp/copyright"
grep -q "$font_licence_line" "$tmp/copyright" || failed "the .deb's copyright file lacks the typeface's licence"

# A throw-away root with an empty package database: install, then remove.
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info" "$root/var/log"
touch "$root/var/lib/dpkg/status"
dpkg_root() { dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless --log=/dev/null "$@"; }
if dpkg_root -i "$deb" >"$tmp/dpkg.log" 2>&1 && [[ -x $root/usr/bin/velloran-render && -f $root/usr/lib/lv2/Velloran.lv2/libVelloran.so ]] &&
    LV2_PATH=$root/usr/lib/lv2 lv2ls | grep -qx "$uri" && dpkg_root -r velloran >>"$tmp/dpkg.log" 2>&1 &&
    [[ -z $(find "$root/usr" -type f 2>/dev/null) ]]; then
    ok "the .deb installs into a throw-away root (lv2ls finds it there) and its removal leaves no file"
else
    cat "$tmp/dpkg.log" >&2
    failed "installing and removing the .deb in a throw-away root"
fi

windows_zip=dist/Velloran-$version-windows-x64.zip
if [[ -f $windows_zip ]]; then
    echo "== The Windows zip"
    zip_contents=$(unzip -Z1 "$windows_zip")
    for item in Velloran.vst3/Contents/x86_64-win/Velloran.vst3 Velloran.exe velloran-render.exe README.md LICENSE.txt THIRD-PARTY-NOTICES.txt; do
        grep -qx "Velloran-$version-windows-x64/$item" <<<"$zip_contents" || failed "the zip lacks $item"
    done
    ok "the Windows zip holds the VST3 bundle, both programs, the README and the licences"
    # What it installs, and how, scripts/test-windows-installer.sh checks under Wine.
    if file "dist/Velloran-$version-windows-x64-setup.exe" | grep -q 'PE32+ executable (GUI) x86-64'; then
        ok "the Windows installer beside it is a 64-bit Windows program"
    else
        failed "dist/ lacks the 64-bit Windows installer"
    fi
fi

echo "== SHA256SUMS"
if (cd dist && sha256sum --quiet -c SHA256SUMS) && [[ $(ls dist | grep -vc SHA256SUMS) -eq $(wc -l <dist/SHA256SUMS) ]]; then
    ok "every file in dist/ is listed in SHA256SUMS with its right sum"
else
    failed "SHA256SUMS"
fi

echo "== Package checks: $failures failed"
((failures == 0))
