#!/usr/bin/env bash
# Runs each fuzzer built in BUILD_DIR for a minute or less from the seeds; a
# finding makes the run, and this script, fail. Findings are left in
# BUILD_DIR/fuzz.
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
fuzzers=(parse_games_fuzzer split_reading_fuzzer standard_notation_fuzzer tag_list_fuzzer
  input_fuzzer)
# A few dozen games for the readers and a whole PGN file for the input,
# compressed; a few hundred operations for the tag list.
declare -A maxLength=([parse_games_fuzzer]=16384 [split_reading_fuzzer]=16384
  [standard_notation_fuzzer]=8192 [tag_list_fuzzer]=4096 [input_fuzzer]=65536)
# The two fuzzers of the patterns notation share a minute: the one that
# reads on the calling thread runs thousands of inputs in half of it, and
# the readings in pieces, each of which makes readers of its own, about a
# thousand.
declare -A seconds=([parse_games_fuzzer]=30 [split_reading_fuzzer]=30
  [standard_notation_fuzzer]=60 [tag_list_fuzzer]=60 [input_fuzzer]=60)
for fuzzer in "${fuzzers[@]}"; do
  echo "== $fuzzer"
  mkdir -p "$work/$fuzzer"
  "$build/fuzz/$fuzzer" -max_total_time="${seconds[$fuzzer]}" -timeout=30 -rss_limit_mb=4096 \
    -max_len="${maxLength[$fuzzer]}" -print_final_stats=1 -artifact_prefix="$build/fuzz/$fuzzer-" \
    "$work/$fuzzer" "$work/seeds"
done
