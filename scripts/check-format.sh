#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format 14 makes of it
# with the project's .clang-format. Pass --fix to format the files in place.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')

if [[ "${1:-}" == "--fix" ]]; then
    # Twice: clang-format 14 sometimes needs a second pass to settle (short blocks).
    clang-format-14 -i "${files[@]}"
    clang-format-14 -i "${files[@]}"
else
    clang-format-14 --dry-run --Werror "${files[@]}"
    echo "${#files[@]} files formatted as .clang-format says"
fi
