#!/usr/bin/env bash
# Decompression speed: one corpus compressed with zstd (-T0, several frames)
# and with gzip, read to its end through the program's input
# (bench/read_input) against the tools' own decompressors, `zstd -dc` and
# `zcat`, to /dev/null; beside them the plain file, read by read_input and by
# `dd` with the same window. Runs
# alternate after one warm-up run of each; every figure is the median.
#
#   bench/decompression.sh [--real] BUILD_DIR [SIZE] [RUNS]
#
# The corpus: made-up games of SIZE (default 100M), or with --real the games
# of the shared corpus folder repeated to SIZE. RUNS per reader, default 5.
# Files go to $TMPDIR/quorvel-bench (default /tmp) and are kept for the next
# run.
set -euo pipefail

kind=generated
if [ "${1:-}" = --real ]; then
  kind=real
  shift
fi
build=$(cd "$1" && pwd)
size=${2:-100M}
runs=${3:-5}
work=${TMPDIR:-/tmp}/quorvel-bench
mkdir -p "$work"

corpus=$work/$kind-$size.pgn
if [ ! -f "$corpus" ]; then
  if [ $kind = real ]; then
    folder=$(cd "$(dirname "$0")/../.." && pwd)/shared/corpus/real
    "$build/bench/corpus_builder" --real "$folder" "$size" "$corpus"
  else
    "$build/bench/corpus_builder" "$size" "$corpus"
  fi
fi
[ -f "$corpus.zst" ] || zstd -q -T0 -3 "$corpus" -o "$corpus.zst"
[ -f "$corpus.gz" ] || gzip -c -6 "$corpus" >"$corpus.gz"
text_bytes=$(stat -c %s "$corpus")
for file in "$corpus.zst" "$corpus.gz"; do
  [ "$("$build/bench/read_input" "$file")" = "$text_bytes" ] ||
    { echo "read_input does not give the text of $file" >&2; exit 1; }
done

seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  awk "BEGIN { print $EPOCHREALTIME - $start }"
}

median() { sort -g | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }

# compare NAME FILE TOOL...: read_input on FILE against TOOL on FILE.
compare() {
  local name=$1 file=$2
  shift 2
  seconds "$build/bench/read_input" "$file" >/dev/null
  seconds "$@" "$file" >/dev/null
  local ours=() theirs=()
  for ((run = 0; run < runs; run++)); do
    ours+=("$(seconds "$build/bench/read_input" "$file")")
    theirs+=("$(seconds "$@" "$file")")
  done
  local our_time their_time
  our_time=$(printf '%s\n' "${ours[@]}" | median)
  their_time=$(printf '%s\n' "${theirs[@]}" | median)
  printf '%-6s %12d %10.3f %10.3f %8.2f %10.1f\n' "$name" "$(stat -c %s "$file")" "$our_time" \
    "$their_time" "$(awk "BEGIN { print $our_time / $their_time }")" \
    "$(awk "BEGIN { print $text_bytes / 1048576 / $our_time }")"
}

# Plain reads of a window at a time, as read_input reads.
dd_read() { dd if="$1" of=/dev/null bs=4M status=none; }

printf 'corpus %s: %d bytes of text, %d runs each\n' "$corpus" "$text_bytes" "$runs"
printf '%-6s %12s %10s %10s %8s %10s\n' input bytes ours_s tool_s ratio text_MB/s
compare zstd "$corpus.zst" zstd -q -dc
compare gzip "$corpus.gz" zcat
compare plain "$corpus" dd_read
