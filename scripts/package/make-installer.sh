#!/usr/bin/env bash
# Builds the Windows installer with NSIS from a folder that stage-windows.sh
# filled, for the version given (package.sh gives the CMake project's).
#   make-installer.sh FOLDER OUTPUT.exe VERSION
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

stage=${1:?usage: make-installer.sh FOLDER OUTPUT.exe VERSION}
output=${2:?usage: make-installer.sh FOLDER OUTPUT.exe VERSION}
version=${3:?usage: make-installer.sh FOLDER OUTPUT.exe VERSION}
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "make-installer.sh: the version must be x.y.z, not '$version'" >&2; exit 2; }

# NSIS reads the paths as Windows paths from a POSIX system: absolute ones, with
# forward slashes kept (it turns them around itself).
makensis -V2 -WX -NOCD -DVERSION="$version" -DSTAGE="$(realpath "$stage")" -DOUTFILE="$(realpath -m "$output")" \
    "$here/windows-installer.nsi"
