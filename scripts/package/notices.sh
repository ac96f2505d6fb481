#!/usr/bin/env bash
# Prints the third-party notices every package carries: the notices of the
# parts Velloran is built from, with the licence of the typeface every binary
# carries in full.
set -euo pipefail
cd "$(dirname "$0")/../.."

cat scripts/package/THIRD-PARTY-NOTICES.txt
printf '\n\nDejaVu Sans: the full licence\n=============================\n\n'
cat resources/fonts/DejaVu-LICENSE.txt
