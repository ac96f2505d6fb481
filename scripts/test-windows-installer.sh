#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix: builds it from the
# Windows build (scripts/build-windows.sh) for the CMake project's version and,
# with the version overridden, for the next one; then
#  - a silent install (/S) puts exactly the bundle, the programs, the
#    documents, the uninstaller and the Start-menu entry in place, each file as
#    built, and registers the uninstaller in the 64-bit registry with the name,
#    version, publisher, size and commands "Apps & features" shows;
#  - the host check passes on the installed VST3, and the installed renderer
#    runs;
#  - the same version again, then the next version over it, leave one install
#    of the newer version with nothing of the earlier one;
#  - the registered quiet uninstall leaves the prefix's files and registry as
#    they were before the install: the user's preset and settings, made
#    first, are still there, unchanged.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Velloran VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
next_version=$(awk -F. '{print $1 "." $2 "." $3 + 1}' <<<"$version")
host_check=$PWD/build/windows/tests/host-check/velloran_host_check.exe
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
program_dir='C:\Program Files\Kelvarn Audio\Velloran'
vst3_bundle='C:\Program Files\Common Files\VST3\Velloran.vst3'
shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Velloran.lnk'

source scripts/wine-session.sh
tmp=$(mktemp -d)
cleanup() {
    stop_wine
    [[ -n ${KEEP_WINE_TMP:-} ]] || rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

failures=0
ok() { echo "ok: $*"; }
failed() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

echo "== The installers ($version, and $next_version by the version override)"
stage=$tmp/stage
bash scripts/package/stage-windows.sh "$stage"
setup=$tmp/Velloran-$version-windows-x64-setup.exe
next_setup=$tmp/Velloran-$next_version-windows-x64-setup.exe
bash scripts/package/make-installer.sh "$stage" "$setup" "$version"
bash scripts/package/make-installer.sh "$stage" "$next_setup" "$next_version"
ok "built $(basename "$setup") ($(($(stat -c %s "$setup") / 1024)) kB) and $(basename "$next_setup")"

start_wine "$tmp"
unix() { winepath -u "$1" 2>/dev/null; }
drive_c=$WINEPREFIX/drive_c
listing() { (cd "$drive_c" && find . -printf '%y %p\n' | LC_ALL=C sort); }
# The uninstall entries in the 64-bit registry, one line per value.
registered() { run_windows reg query "$uninstall_key" /s /reg:64 2>/dev/null | tr -d '\r' | grep -v '^$' || true; }
registry() { # the machine's and the user's software keys, as text
    local key
    for key in 'HKEY_LOCAL_MACHINE\Software' 'HKEY_CURRENT_USER\Software'; do
        run_windows regedit /E "$(winpath "$tmp")\\registry.reg" "$key"
        iconv -f UTF-16 -t UTF-8 "$tmp/registry.reg" | tr -d '\r'
    done
}
value() { # name [view]: one value of Velloran's uninstall entry
    run_windows reg query "$uninstall_key\\Velloran" /v "$1" /reg:"${2:-64}" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}
install() { # installer: a silent install, its status checked
    local status=0
    run_windows "$1" /S >"$tmp/install.log" 2>&1 || status=$?
    wineserver -w
    ((status == 0)) || failed "$(basename "$1") /S ended with status $status"
}

# The user's own files, where the plug-in keeps them on Windows, in the user's
# application data folder: a preset, the window's size, the Standalone's
# settings.
appdata=$(unix "$(run_windows cmd /c 'echo %APPDATA%' | tr -d '\r')")
users_files=("Kelvarn Audio/Velloran/Presets/Mine.velloranpreset" "Kelvarn Audio/Velloran/Velloran.settings" "Velloran.settings")
mkdir -p "$appdata/Kelvarn Audio/Velloran/Presets"
for file in "${users_files[@]}"; do
    echo "the user's $file" >"$appdata/$file"
done
listing >"$tmp/before.txt"
registered >"$tmp/registered-before.txt"
registry >"$tmp/registry-before.txt"

echo "== A silent install"
install "$setup"
listing >"$tmp/installed.txt"
# Every file and folder it adds, and nothing else.
{
    echo "d ./Program Files/Common Files/VST3"
    (cd "$stage" && find Velloran.vst3 -printf '%y ./Program Files/Common Files/VST3/%p\n')
    for dir in "" /Velloran; do echo "d ./Program Files/Kelvarn Audio$dir"; done
    for file in Velloran.exe velloran-render.exe README.md LICENSE.txt THIRD-PARTY-NOTICES.txt Uninstall.exe; do
        echo "f ./Program Files/Kelvarn Audio/Velloran/$file"
    done
    echo "f ./ProgramData/Microsoft/Windows/Start Menu/Programs/Velloran.lnk"
} >>"$tmp/expected.txt"
if diff <(LC_ALL=C sort "$tmp/expected.txt") <(comm -13 "$tmp/before.txt" "$tmp/installed.txt") >&2 &&
    [[ -z $(comm -23 "$tmp/before.txt" "$tmp/installed.txt") ]]; then
    ok "it adds the $(wc -l <"$tmp/expected.txt") files and folders it should, and nothing else"
else
    failed "the install's files and folders differ from what it should add (above: < missing, > extra)"
fi
installed_files_match() { # the installed files are the ones built
    diff -r "$stage/Velloran.vst3" "$(unix "$vst3_bundle")" >&2 &&
        for file in Velloran.exe velloran-render.exe README.md LICENSE.txt THIRD-PARTY-NOTICES.txt; do
            cmp "$stage/$file" "$(unix "$program_dir\\$file")" >&2 || return 1
        done
}
if installed_files_match; then
    ok "the bundle in $vst3_bundle and the programs and documents in $program_dir are the ones built"
else
    failed "an installed file differs from the one built"
fi
if strings -el "$(unix "$shortcut")" | grep -qF "$program_dir\\Velloran.exe"; then
    ok "the Start-menu entry ($shortcut) starts $program_dir\\Velloran.exe"
else
    failed "the Start-menu entry does not start the Standalone"
fi

echo "== The uninstall entry (64-bit registry)"
expected_values=(
    "DisplayName=Velloran"
    "DisplayVersion=$version"
    "Publisher=Kelvarn Audio"
    "InstallLocation=$program_dir"
    "UninstallString=\"$program_dir\\Uninstall.exe\""
    "QuietUninstallString=\"$program_dir\\Uninstall.exe\" /S"
    "DisplayIcon=$program_dir\\Velloran.exe"
    "URLInfoAbout=https://kelvarnaudio.com"
    "NoModify=0x1"
    "NoRepair=0x1"
)
check_values() { # the entry's values, for the version expected
    local entry name expected actual
    for entry in "${expected_values[@]}"; do
        name=${entry%%=*} expected=${entry#*=}
        actual=$(value "$name")
        [[ $name == DisplayVersion ]] && expected=$1
        [[ $actual == "$expected" ]] || { echo "   $name is '$actual', not '$expected'" >&2; return 1; }
    done
}
value_names=$(run_windows reg query "$uninstall_key\\Velloran" /reg:64 | tr -d '\r' | sed -n 's/^    \([A-Za-z]*\) .*/\1/p' | sort)
if [[ $value_names == "$( (printf '%s\n' "${expected_values[@]%%=*}" && echo EstimatedSize) | sort)" ]] && check_values "$version"; then
    ok "$(printf '%s; ' "${expected_values[@]}")and no other value but the size"
else
    failed "the entry's values are ${value_names//$'\n'/ }"
fi
# The size "Apps & features" shows: what the install takes, in kB.
size=$(($(value EstimatedSize)))
taken=$(du -sk "$(unix "$vst3_bundle")" "$(unix "$program_dir")" | awk '{s += $1} END {print s}')
if ((size > 0 && size * 100 >= taken * 99 && size * 100 <= taken * 101)); then
    ok "EstimatedSize is $size kB; the install takes $taken kB"
else
    failed "EstimatedSize is $size kB, but the install takes $taken kB"
fi
registry >"$tmp/registry-installed.txt"
if [[ -z $(value DisplayName 32) ]] && grep -qxF "[${uninstall_key/#HKLM/HKEY_LOCAL_MACHINE}\\Velloran]" "$tmp/registry-installed.txt"; then
    ok "the entry is in the 64-bit registry only (none in the 32-bit view)"
else
    failed "the entry is in the 32-bit registry view"
fi

echo "== The installed copies at work"
if run_windows "$host_check" --vst3 "$vst3_bundle" --checks compare >"$tmp/host-check.log" 2>&1; then
    ok "the host check passes on the installed VST3 ($(tail -n 1 "$tmp/host-check.log" | tr -d '\r'))"
else
    grep -E 'FAILED|host check' "$tmp/host-check.log" >&2 || tail -n 30 "$tmp/host-check.log" >&2
    failed "the host check of the installed VST3"
fi
if [[ $(run_windows "$program_dir\\velloran-render.exe" --version | tr -d '\r') == "velloran-render $version" ]]; then
    ok "the installed renderer runs and says its version"
else
    failed "the installed renderer"
fi

echo "== Installing again, then a newer version over it"
install "$setup"
if cmp -s "$tmp/installed.txt" <(listing) && check_values "$version" && installed_files_match; then
    ok "the same version installs again over itself: the same files, the same entry"
else
    failed "installing the same version again"
fi
# A file of an earlier version's bundle that the newer one does not have.
touch "$(unix "$vst3_bundle")/Contents/x86_64-win/left-from-earlier.dll"
install "$next_setup"
if cmp -s "$tmp/installed.txt" <(listing) && check_values "$next_version" && installed_files_match &&
    [[ $(registered | grep -c '^HKEY') -eq $(($(grep -c '^HKEY' "$tmp/registered-before.txt") + 1)) ]]; then
    ok "$next_version installs over $version in place: one entry, now $next_version, and nothing of the earlier bundle left"
else
    failed "installing $next_version over $version"
fi

echo "== The quiet uninstall"
quiet=$(value QuietUninstallString)
uninstaller=$(sed -n 's/^"\(.*\)" \/S$/\1/p' <<<"$quiet")
status=0
run_windows "$uninstaller" /S >"$tmp/uninstall.log" 2>&1 || status=$?
wineserver -w
# The uninstaller runs from a copy of itself in the user's temporary folder,
# which Windows removes at the next start.
wineboot --restart >>"$tmp/wineboot.log" 2>&1
wineserver -w
if ((status == 0)) && diff "$tmp/before.txt" <(listing) >&2; then
    ok "'$quiet' leaves the prefix's files as they were before the install"
else
    failed "the uninstall (status $status) left the prefix changed (above: < gone, > left)"
fi
for file in "${users_files[@]}"; do
    if [[ $(cat "$appdata/$file" 2>/dev/null) == "the user's $file" ]]; then
        ok "the user's $file stays, unchanged"
    else
        failed "the user's $file did not stay as it was"
    fi
done
if diff "$tmp/registry-before.txt" <(registry) >&2; then
    ok "the registry's software keys, the machine's and the user's, are as they were before the install"
else
    failed "the uninstall left the registry changed (above: < gone, > left)"
fi

echo "== Windows installer checks: $failures failed"
((failures == 0))
