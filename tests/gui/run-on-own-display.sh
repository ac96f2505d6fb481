#!/usr/bin/env bash
# Runs a command on a virtual display of its own, in an empty home: never on
# the display the environment names, which may be another program's (or gone),
# and never on one that a test started at the same moment picks too.
#   run-on-own-display.sh COMMAND [ARGUMENT...]
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
start_display 1280x1024
"$@"
