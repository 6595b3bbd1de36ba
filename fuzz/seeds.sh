#!/usr/bin/env bash
# Fills OUTDIR with seed inputs for the fuzzers: the PGN fixtures of the tests,
# each also compressed with zstd and gzip (after a byte for the input fuzzer's
# read size) and, when the shared corpus is there, its edge cases.
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
edgeCases="$root/../shared/corpus/real/edge-cases"
mkdir -p "$1"
cp "$root"/tests/data/*.pgn "$1"/
for fixture in "$root"/tests/data/*.pgn; do
  name=$(basename "$fixture")
  { printf '\x07'; zstd -q -c "$fixture"; } >"$1/$name.zst"
  { printf '\x07'; gzip -c "$fixture"; } >"$1/$name.gz"
done
if [[ -d "$edgeCases" ]]; then
  cp "$edgeCases"/* "$1"/
fi
