#!/usr/bin/env bash
# Checks a manual page: it renders without a word from groff, the way lintian
# reads it; and, given the program, that it documents every option, parameter
# ID and program name that the program's --help lists.
#   check-man-page.sh PAGE [PROGRAM]
set -euo pipefail

page=${1:?usage: check-man-page.sh PAGE [PROGRAM]}
program=${2:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$tmp/warnings"
if [[ -s $tmp/warnings ]]; then
    echo "FAIL: $page: groff warns:" >&2
    cat "$tmp/warnings" >&2
    exit 1
fi
echo "ok: $page renders without a warning"
[[ -n $program ]] || exit 0

LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | col -b >"$tmp/page.txt"
"$program" --help >"$tmp/help.txt"

# --help's sections: the options (each line that starts with one), then the
# parameter IDs and the program names.
options=$(sed -n '/^Options:/,/^$/s/^  \(--[a-z0-9-]*\).*/\1/p' "$tmp/help.txt")
parameters=$(sed -n '/^Parameters/,/^$/s/^  \([A-Za-z0-9]*\) (.*/\1/p' "$tmp/help.txt")
programs=$(sed -n '/^Programs/,/^$/s/^  [0-9]* *//p' "$tmp/help.txt")
[[ -n $options && -n $parameters && -n $programs ]] || {
    echo "FAIL: no options, parameters or programs found in $program --help" >&2
    exit 1
}

missing=0
lacks() {
    echo "FAIL: $page lacks $1" >&2
    missing=$((missing + 1))
}
# An option is documented where a paragraph starts with it.
for option in $options; do
    grep -qE -- "^ +$option([ ,=]|$)" "$tmp/page.txt" || lacks "the option $option"
done
for parameter in $parameters; do
    grep -qw -- "$parameter" "$tmp/page.txt" || lacks "the parameter $parameter"
done
while IFS= read -r name; do
    grep -qF -- "$name" "$tmp/page.txt" || lacks "the program \"$name\""
done <<<"$programs"

if ((missing)); then exit 1; fi
echo "ok: $page documents the $(wc -w <<<"$options") options, $(wc -w <<<"$parameters") parameters and $(wc -l <<<"$programs") programs that --help lists"
