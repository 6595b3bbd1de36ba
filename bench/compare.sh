#!/usr/bin/env bash
# Whole-process comparison: quorvel against the floor (bench/floor: read the
# input whole, copy the finished report to standard output in 256-byte write
# calls) on one corpus, with standard output to /dev/null, to a file and to a
# pipe read by another process. Runs alternate, quorvel then floor, after one
# warm-up run of each; every figure is the median of the runs.
#
#   bench/compare.sh [--real | --corpus FILE] BUILD_DIR [SIZE] [RUNS]
#
# The corpus: made-up games of SIZE (default 100M); with --real, the games of
# the shared corpus folder beside the project (../shared/corpus/real)
# repeated to SIZE; with --corpus, FILE as it is (SIZE then only names the
# temporary files). RUNS per program and destination, default 5. Files go to
# $TMPDIR/quorvel-bench (default /tmp) and the report and output files are
# removed at the end; a built corpus is kept for the next run.
set -euo pipefail

kind=generated
corpus=
case ${1:-} in
  --real) kind=real; shift ;;
  --corpus) kind=file; corpus=$2; shift 2 ;;
esac
build=$(cd "$1" && pwd)
size=${2:-100M}
runs=${3:-5}
work=${TMPDIR:-/tmp}/quorvel-bench
mkdir -p "$work"
report=$work/compare-$kind-$size.report
output=$work/compare-$kind-$size.out
measure=$work/compare-$kind-$size.time
trap 'rm -f "$report" "$output" "$measure"' EXIT

case $kind in
  generated)
    corpus=$work/generated-$size.pgn
    [ -f "$corpus" ] || "$build/bench/corpus_builder" "$size" "$corpus" ;;
  real)
    corpus=$work/real-$size.pgn
    folder=$(cd "$(dirname "$0")/../.." && pwd)/shared/corpus/real
    [ -f "$corpus" ] || "$build/bench/corpus_builder" --real "$folder" "$size" "$corpus" ;;
esac
"$build/quorvel" "$corpus" >"$report"
input_bytes=$(stat -c %s "$corpus")

# One run of a program: prints its wall time in seconds and its peak resident
# memory in KiB.
run_once() {
  local destination=$1
  shift
  local start end
  start=$EPOCHREALTIME
  case $destination in
    null) /usr/bin/time -f %M -o "$measure" "$@" >/dev/null ;;
    file) /usr/bin/time -f %M -o "$measure" "$@" >"$output" ;;
    pipe) /usr/bin/time -f %M -o "$measure" "$@" | cat >/dev/null ;;
  esac
  end=$EPOCHREALTIME
  echo "$(awk "BEGIN { print $end - $start }") $(tail -n 1 "$measure")"
}

median() { sort -g | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }

quorvel=("$build/quorvel" "$corpus")
floor=("$build/bench/floor" "$corpus" "$report")

"${floor[@]}" | cmp -s - "$report" || { echo "the floor does not print the report" >&2; exit 1; }

printf 'corpus %s: %d bytes, report %d bytes, %d runs each\n' \
  "$corpus" "$input_bytes" "$(stat -c %s "$report")" "$runs"
printf '%-10s %10s %10s %8s %10s %12s\n' destination quorvel_s floor_s ratio input_MB/s rss/input
for destination in null file pipe; do
  run_once "$destination" "${quorvel[@]}" >/dev/null
  run_once "$destination" "${floor[@]}" >/dev/null
  quorvel_runs=() floor_runs=()
  for ((run = 0; run < runs; run++)); do
    quorvel_runs+=("$(run_once "$destination" "${quorvel[@]}")")
    floor_runs+=("$(run_once "$destination" "${floor[@]}")")
  done
  quorvel_time=$(printf '%s\n' "${quorvel_runs[@]}" | cut -d ' ' -f 1 | median)
  floor_time=$(printf '%s\n' "${floor_runs[@]}" | cut -d ' ' -f 1 | median)
  rss_kib=$(printf '%s\n' "${quorvel_runs[@]}" | cut -d ' ' -f 2 | median)
  printf '%-10s %10.3f %10.3f %8.2f %10.1f %12.2f\n' "$destination" "$quorvel_time" "$floor_time" \
    "$(awk "BEGIN { print $quorvel_time / $floor_time }")" \
    "$(awk "BEGIN { print $input_bytes / 1048576 / $quorvel_time }")" \
    "$(awk "BEGIN { print $rss_kib * 1024 / $input_bytes }")"
done
