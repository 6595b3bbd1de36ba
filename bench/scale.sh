#!/usr/bin/env bash
# Growth, streaming and hostile inputs: the program's cost per input byte
# (whole process, standard output to /dev/null, median of the runs) on
# made-up corpora of 10M, 100M and 1G, runs interleaved; its peak resident
# memory per input byte; COPIES (default 24) copies of the real 100M corpus
# (2.4G, past 2^31 bytes) streamed from the file, from a pipe, as zstd and
# under a 1 GiB address-space limit, each report compared with COPIES
# copies of the corpus's report (by checksum, streaming), each run's peak
# memory, and the library's ReadGames alone (bench/stream_games) on it; on
# request, HUGE copies of it (320: about 33 GB, more than this machine's
# memory), from the file once to /dev/null, its time and peak memory; and
# inputs made to be hard, each against the cost per byte of the 100M corpus,
# with chains of tag pairs at two sizes, whose cost per byte must not grow.
#
#   bench/scale.sh BUILD_DIR [RUNS] [SIZES] [COPIES] [HUGE]
#
# RUNS per input, default 3; SIZES of the made-up corpora, default
# "10M 100M 1G"; HUGE, default 0, none. Without the shared corpus beside the
# project the made-up 100M corpus is repeated instead. Files go to
# $TMPDIR/quorvel-bench (default /tmp); the large and hostile ones are
# removed at the end (the huge one needs that much free disk for a while),
# the corpora are kept for the next run.
set -euo pipefail

build=$(cd "$1" && pwd)
runs=${2:-3}
read -r -a sizes <<<"${3:-10M 100M 1G}"
copies=${4:-24}
huge_copies=${5:-0}
work=${TMPDIR:-/tmp}/quorvel-bench
mkdir -p "$work"
quorvel=$build/quorvel
measure=$work/scale.time
big=$work/repeated.pgn
huge=$work/huge.pgn
base_report=$work/repeated-base.report
hostile=()
source "$(dirname "$0")/hostile_inputs.sh"
trap 'rm -f "$measure" "$big" "$big.zst" "$huge" "$base_report" "${hostile[@]}"' EXIT
df -h "$work" | tail -n 1

# One run to /dev/null: wall time in seconds and peak resident KiB.
run_once() {
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$measure" "$quorvel" "$1" >/dev/null
  end=$EPOCHREALTIME
  echo "$(awk "BEGIN { print $end - $start }") $(tail -n 1 "$measure")"
}

median() { sort -g | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }

# Runs every file given RUNS times, interleaved, and prints per file its
# size, median seconds, nanoseconds per byte and peak memory per byte; the
# nanoseconds per byte of each go to the array `per_byte`, in order. With
# spread_first=1 the first file runs again after each of the others, so that
# its short runs sample the same stretch of time as their long ones: the
# machine's speed drifts.
declare -a per_byte seconds_of
spread_first=0
measure_files() {
  local -a files=("$@") results=()
  local file i run
  for file in "${files[@]}"; do run_once "$file" >/dev/null; done
  for ((run = 0; run < runs; run++)); do
    for i in "${!files[@]}"; do
      results[i]+="$(run_once "${files[i]}")"$'\n'
      if [ "$spread_first" = 1 ] && [ "$i" -gt 0 ]; then
        results[0]+="$(run_once "${files[0]}")"$'\n'
      fi
    done
  done
  per_byte=()
  seconds_of=()
  for i in "${!files[@]}"; do
    local bytes seconds rss
    bytes=$(stat -c %s "${files[i]}")
    seconds=$(cut -d ' ' -f 1 <<<"${results[i]%$'\n'}" | median)
    rss=$(cut -d ' ' -f 2 <<<"${results[i]%$'\n'}" | median)
    per_byte+=("$(awk "BEGIN { print $seconds * 1e9 / $bytes }")")
    seconds_of+=("$seconds")
    printf '%-40s %12d %9.3f %8.2f %10.2f\n' "$(basename "${files[i]}")" "$bytes" "$seconds" \
      "${per_byte[-1]}" "$(awk "BEGIN { print $rss * 1024 / $bytes }")"
  done
}

header() { printf '%-40s %12s %9s %8s %10s\n' input bytes seconds ns/byte rss/input; }

echo "== growth"
corpora=()
for size in "${sizes[@]}"; do
  corpus=$work/generated-$size.pgn
  [ -f "$corpus" ] || "$build/bench/corpus_builder" "$size" "$corpus"
  corpora+=("$corpus")
done
header
spread_first=1 measure_files "${corpora[@]}"
growth=("${per_byte[@]}")
for i in "${!sizes[@]}"; do
  printf 'per-byte cost at %s / at %s: %.3f\n' "${sizes[i]}" "${sizes[0]}" \
    "$(awk "BEGIN { print ${growth[i]} / ${growth[0]} }")"
done
reference=${growth[0]}
for i in "${!sizes[@]}"; do [ "${sizes[i]}" = 100M ] && reference=${growth[i]}; done

echo "== $copies copies of one corpus, streamed"
folder=$(cd "$(dirname "$0")/../.." && pwd)/shared/corpus/real
base=$work/real-100M.pgn
if [ -d "$folder" ]; then
  [ -f "$base" ] || "$build/bench/corpus_builder" --real "$folder" 100M "$base"
else
  base=$work/generated-100M.pgn
  [ -f "$base" ] || "$build/bench/corpus_builder" 100M "$base"
fi
"$quorvel" "$base" >"$base_report"
for ((copy = 0; copy < copies; copy++)); do cat "$base"; done >"$big"
big_bytes=$(stat -c %s "$big")
expected=$(for ((copy = 0; copy < copies; copy++)); do cat "$base_report"; done | md5sum | cut -d ' ' -f 1)
rm -f "$base_report"
zstd -q -T0 -3 "$big" -o "$big.zst"

# One run of a way of reading (a command line with INPUT for the input),
# its report checked: seconds, peak resident MiB of quorvel, and whether the
# report equals the expected copies.
run_checked() {
  local label=$1 command=$2 start end actual
  start=$EPOCHREALTIME
  actual=$(bash -c "$command" | md5sum | cut -d ' ' -f 1)
  end=$EPOCHREALTIME
  printf '%-28s %8.1f s %8.0f MiB  %s\n' "$label" "$(awk "BEGIN { print $end - $start }")" \
    "$(awk "BEGIN { print $(tail -n 1 "$measure") / 1024 }")" \
    "$([ "$actual" = "$expected" ] && echo "report equals $copies copies" || echo "REPORT DIFFERS")"
}
timed="/usr/bin/time -f %M -o $measure"
echo "$big_bytes bytes (2^31 = 2147483648), $(stat -c %s "$big.zst") as zstd"
run_checked "file" "$timed $quorvel $big"
run_checked "pipe" "cat $big | $timed $quorvel /dev/stdin"
run_checked "zstd file" "$timed $quorvel $big.zst"
run_checked "file, --as=1073741824" "$timed prlimit --as=1073741824 $quorvel $big"

# Beside the checked runs, to /dev/null: the cost per byte against the
# corpus's own, and zstd against the plain file.
echo "-- to /dev/null"
header
measure_files "$base" "$big" "$big.zst"
printf 'per-byte cost of %s copies / of one: %.3f; time of zstd / of the plain file: %.3f\n' \
  "$copies" \
  "$(awk "BEGIN { print ${per_byte[1]} / ${per_byte[0]} }")" \
  "$(awk "BEGIN { print ${seconds_of[2]} / ${seconds_of[1]} }")"

echo "-- the library alone: ReadGames (bench/stream_games)"
read -r -a one < <("$build/bench/stream_games" --whole "$base" | tr -cd '0-9 \n' | xargs)
start=$EPOCHREALTIME
read -r -a all < <(/usr/bin/time -f %M -o "$measure" "$build/bench/stream_games" "$big" |
  tr -cd '0-9 \n' | xargs)
end=$EPOCHREALTIME
same=yes
for i in 0 1 2; do [ "${all[i]}" = $((one[i] * copies)) ] || same=no; done
printf 'games %d, tag lines %d, moves %d in %.1f s, %.0f MiB; %s copies of the corpus: %s\n' \
  "${all[0]}" "${all[1]}" "${all[2]}" "$(awk "BEGIN { print $end - $start }")" \
  "$(awk "BEGIN { print $(tail -n 1 "$measure") / 1024 }")" "$copies" "$same"
rm -f "$big.zst"

if [ "$huge_copies" -gt 0 ]; then
  echo "== $huge_copies copies of the corpus, larger than memory"
  for ((copy = 0; copy < huge_copies / copies; copy++)); do cat "$big"; done >"$huge"
  for ((copy = 0; copy < huge_copies % copies; copy++)); do cat "$base"; done >>"$huge"
  rm -f "$big"
  huge_bytes=$(stat -c %s "$huge")
  # To /dev/null: its report would be some seven times its size, and
  # handed to a pipe in 256-byte write calls it would take an hour.
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$measure" "$quorvel" "$huge" >/dev/null
  end=$EPOCHREALTIME
  printf '%d bytes (%s GiB of memory here) in %.1f s, %.2f ns/byte, %.0f MiB\n' \
    "$huge_bytes" "$(awk '/MemTotal/ { printf "%.1f", $2 / 1048576 }' /proc/meminfo)" \
    "$(awk "BEGIN { print $end - $start }")" \
    "$(awk "BEGIN { print ($end - $start) * 1e9 / $huge_bytes }")" \
    "$(awk "BEGIN { print $(tail -n 1 "$measure") / 1024 }")"
  rm -f "$huge"
fi
rm -f "$big"

echo "== hostile inputs, against ${reference} ns/byte"
write_hostile_inputs "$work" 100M
# Chains of tag pairs that run to the end of the text without a game, with
# a game in every few of their values, at 10M and at 20M: after each game the
# next attempt begins on the chain again.
chains=('[A \"[B \"] [C \"] 1. e4 *\"] '
  '[A\t\"[B\t\"]\t[C\t\"]\t1.\te4\t*\"]\t'
  '[A \"[B \"]\r\n[C \"]\r\n1. e4 1-0\"]\r\n'
  '[A \"[B \"] [C \"] 1. e4 e5 2. Nf3 Nc6 *\"] '
  '[A \"[B \"] [C \"] 1. e4 *\"] [D \"x\"] '
  '[A \"[B \"] [C \"] 1. e4 * [D \"] '
  '[A \"[B \"] [C \"] [D \"] [E \"] 1. e4 *\"] '
  '[A \"[B \"] [C \"] [D \"] [E \"] [F \"] [G \"] 1. e4 *\"] ')
chain_names=(chain tabs crlf two-moves pair-after attempt-after two-pairs three-pairs)
for i in "${!chains[@]}"; do
  for size in 10 20; do
    hostile+=("$work/chain-${chain_names[i]}-${size}M.pgn")
    awk -v unit="${chains[i]}" -v bytes="${size}000000" 'BEGIN {
      for (n = int(bytes / length(unit)); n > 0; n--) printf "%s", unit
      print "junk" }' >"${hostile[-1]}"
  done
done
header
measure_files "${hostile[@]}"
for i in "${!hostile[@]}"; do
  printf '%-40s %.2f x the normal cost per byte\n' "$(basename "${hostile[i]}")" \
    "$(awk "BEGIN { print ${per_byte[i]} / $reference }")"
done
first_chain=$((${#hostile[@]} - 2 * ${#chains[@]}))
for i in "${!chains[@]}"; do
  printf 'chain %-34s per-byte cost at 20M / at 10M: %.3f\n' "${chain_names[i]}" \
    "$(awk "BEGIN { print ${per_byte[first_chain + 2 * i + 1]} / ${per_byte[first_chain + 2 * i]} }")"
done
