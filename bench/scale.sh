#!/usr/bin/env bash
# Growth and hostile inputs: the program's cost per input byte (whole
# process, standard output to /dev/null, median of the runs) on made-up
# corpora of 10M, 100M and 1G, runs interleaved; its peak resident memory
# per input byte; a 2.5G input (past 2^31 bytes) made of 25 copies of the
# 100M corpus, whose report must equal 25 copies of that corpus's report
# (compared by checksum, streaming); and inputs made to be hard, each against
# the cost per byte of the 100M corpus, with chains of tag pairs at two sizes,
# whose cost per byte must not grow.
#
#   bench/scale.sh BUILD_DIR [RUNS] [SIZES]
#
# RUNS per input, default 3; SIZES of the made-up corpora, default
# "10M 100M 1G" (the last is the base of the 2.5G input when it is 100M,
# else the largest is repeated 25 times). Files go to $TMPDIR/quorvel-bench
# (default /tmp); the large and hostile ones are removed at the end, the
# made-up corpora are kept for the next run.
set -euo pipefail

build=$(cd "$1" && pwd)
runs=${2:-3}
read -r -a sizes <<<"${3:-10M 100M 1G}"
work=${TMPDIR:-/tmp}/quorvel-bench
mkdir -p "$work"
quorvel=$build/quorvel
measure=$work/scale.time
big=$work/repeated.pgn
base_report=$work/repeated-base.report
hostile=()
trap 'rm -f "$measure" "$big" "$base_report" "${hostile[@]}"' EXIT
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
declare -a per_byte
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
  for i in "${!files[@]}"; do
    local bytes seconds rss
    bytes=$(stat -c %s "${files[i]}")
    seconds=$(cut -d ' ' -f 1 <<<"${results[i]%$'\n'}" | median)
    rss=$(cut -d ' ' -f 2 <<<"${results[i]%$'\n'}" | median)
    per_byte+=("$(awk "BEGIN { print $seconds * 1e9 / $bytes }")")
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

echo "== 25 copies of one corpus"
base=${corpora[-1]}
for i in "${!sizes[@]}"; do [ "${sizes[i]}" = 100M ] && base=${corpora[i]}; done
"$quorvel" "$base" >"$base_report"
for ((copy = 0; copy < 25; copy++)); do cat "$base"; done >"$big"
expected=$(for ((copy = 0; copy < 25; copy++)); do cat "$base_report"; done | md5sum | cut -d ' ' -f 1)
rm -f "$base_report"
start=$EPOCHREALTIME
actual=$(/usr/bin/time -f %M -o "$measure" "$quorvel" "$big" | md5sum | cut -d ' ' -f 1)
end=$EPOCHREALTIME
big_bytes=$(stat -c %s "$big")
printf '%d bytes (2^31 = 2147483648) in %.1f s, %.2f ns/byte, rss/input %.2f\n' "$big_bytes" \
  "$(awk "BEGIN { print $end - $start }")" \
  "$(awk "BEGIN { print ($end - $start) * 1e9 / $big_bytes }")" \
  "$(awk "BEGIN { print $(tail -n 1 "$measure") * 1024 / $big_bytes }")"
if [ "$actual" = "$expected" ]; then
  echo "report equals 25 copies of the base report (md5 $actual)"
else
  echo "REPORT DIFFERS: md5 $actual, expected $expected"
fi
rm -f "$big"

echo "== hostile inputs, against ${reference} ns/byte"
hostile=("$work/long-game.pgn" "$work/tags-moves-comment.pgn" "$work/no-bracket.pgn"
  "$work/brackets.pgn" "$work/many-tag-pairs.pgn")
awk 'BEGIN { print "[Event \"Long\"]"
  for (n = 1; n <= 500000; n++) printf "%d. %s ", n, n % 2 ? "Nf3 Nf6" : "Ng1 Ng8\n"
  print "1/2-1/2" }' >"${hostile[0]}"
awk 'BEGIN { for (i = 0; i < 10000; i++) print "[Event \"E\"]"
  for (n = 1; n <= 50000; n++) printf "%d. e4 e5 ", n
  print "{no game after all} 1-0" }' >"${hostile[1]}"
head -c 100M < <(yes '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0') >"${hostile[2]}"
head -c 100M /dev/zero | tr '\0' '[' >"${hostile[3]}"
awk 'BEGIN { for (i = 100000; i > 0; i--) printf "[Tag%d \"value %d\"]\n", i, i
  print "1. e4 *" }' >"${hostile[4]}"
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
