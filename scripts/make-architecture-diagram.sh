#!/usr/bin/env bash
# Renders docs/architecture.dot into docs/architecture.svg, which
# docs/architecture.md shows; pass --png for docs/architecture.png as well.
# Run it after editing the .dot file and commit the SVG with it.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v dot > /dev/null; then
    echo "Graphviz's dot is missing: run scripts/install-deps.sh" >&2
    exit 1
fi

dot -Tsvg docs/architecture.dot -o docs/architecture.svg
echo "docs/architecture.svg written"

if [[ "${1:-}" == "--png" ]]; then
    dot -Tpng -Gdpi=96 docs/architecture.dot -o docs/architecture.png
    echo "docs/architecture.png written"
fi
