#!/usr/bin/env bash
# Fails when a plug-in module exports more than plain entry points and the C++
# runtime's weak template copies: no JUCE, LV2 hosting (lilv, serd, sord,
# sratom, zix) or engine symbols may leak into a host's symbol space.
set -euo pipefail
status=0
for module in "$@"; do
  leaked=$(nm -D --defined-only "$module" | awk '{print $3}' | grep -E '^(lilv_|serd_|sord_|sratom_|zix_)|juce|velloran' || true)
  if [[ -n "$leaked" ]]; then
    echo "FAILED $module exports:"; echo "$leaked" | head -20; status=1
  else
    echo "ok     $module exports $(nm -D --defined-only "$module" | grep -cE ' T ') functions: $(nm -D --defined-only "$module" | awk '$2=="T"{print $3}' | tr '\n' ' ')"
  fi
done
exit $status
