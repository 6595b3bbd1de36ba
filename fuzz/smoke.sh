#!/usr/bin/env bash
# Runs each fuzzer built in BUILD_DIR for a minute from the seeds; a finding
# makes the run, and this script, fail. Findings are left in BUILD_DIR/fuzz.
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
work="$build/fuzz/smoke"
rm -rf "$work"
mkdir -p "$work/seeds"
bash "$(dirname "$0")/seeds.sh" "$work/seeds"
# A whole PGN file for the reader and for the input, compressed; a few
# hundred operations for the tag list.
declare -A maxLength=([parse_games_fuzzer]=65536 [standard_notation_fuzzer]=8192
  [tag_list_fuzzer]=4096 [input_fuzzer]=65536)
for fuzzer in parse_games_fuzzer standard_notation_fuzzer tag_list_fuzzer input_fuzzer; do
  echo "== $fuzzer"
  mkdir -p "$work/$fuzzer"
  "$build/fuzz/$fuzzer" -max_total_time=60 -timeout=30 -rss_limit_mb=4096 \
    -max_len="${maxLength[$fuzzer]}" -print_final_stats=1 -artifact_prefix="$build/fuzz/$fuzzer-" \
    "$work/$fuzzer" "$work/seeds"
done
