#!/usr/bin/env bash
# Velloran's VST3 in a headless Ardour session, as a user meets it: a program
# picked from Ardour's preset menu, then Drive set with Ardour's control; the
# session saved, closed and reopened must still play that Drive.
#
#   ardour-session-check.sh <Velloran.vst3 bundle>
#
# Exits 77 (skipped) when Ardour's Lua session tool is not installed.
set -euo pipefail

bundle=$1
here=$(cd "$(dirname "$0")" && pwd)

lua=$(command -v ardour7-lua || true)
if [[ -z $lua ]]; then
  echo "ardour7-lua is not installed (Debian's package ardour): skipped"
  exit 77
fi
# The wrapper script names Ardour's library folder, where its VST3 scanner is.
libdir=$(sed -n 's|^exec \(.*\)/luasession.*|\1|p' "$lua")
scanner=$libdir/ardour-vst3-scanner

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A home of its own: Ardour's settings and plug-in cache, and this bundle as
# the only VST3. Ardour trusts its cache only when it is newer than the module.
export HOME=$work/home
mkdir -p "$HOME/.vst3"
cp -r "$bundle" "$HOME/.vst3/Velloran.vst3"
find "$HOME/.vst3" -exec touch -h -d '-1 minute' {} +
LD_LIBRARY_PATH=$libdir "$scanner" -f "$HOME/.vst3/Velloran.vst3" > "$work/scan.log" 2>&1 || {
  cat "$work/scan.log"
  echo "FAILED: Ardour's scanner does not load the bundle"
  exit 1
}

export VELLORAN_LUA_DIR=$here/ardour VELLORAN_SESSION_DIR=$work/session

run() {
  # Ardour prints a great deal; only the script's own lines and errors matter.
  timeout 120 "$lua" "$here/ardour/$1" > "$work/$1.log" 2>&1 || {
    cat "$work/$1.log"
    echo "FAILED: $1 did not finish"
    exit 1
  }
  grep -a -E '^(drive|Error)' "$work/$1.log" || true
}

run choose-program.lua
reopened=$(run reopen.lua)
echo "$reopened"

if [[ $reopened == *"drive after reopening: 0.600"* ]]; then
  echo "ok: the reopened session plays the Drive it was saved with"
else
  echo "FAILED: the reopened session does not play Drive 0.600"
  exit 1
fi
