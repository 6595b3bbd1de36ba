#!/usr/bin/env bash
# Fills OUTDIR with seed inputs for the fuzzers: the PGN fixtures of the tests
# and, when the shared corpus is there, its edge cases.
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
edgeCases="$root/../shared/corpus/real/edge-cases"
mkdir -p "$1"
cp "$root"/tests/data/*.pgn "$1"/
if [[ -d "$edgeCases" ]]; then
  cp "$edgeCases"/* "$1"/
fi
