#!/usr/bin/env bash
# Instructions per input byte of ParseGames with one thread (callgrind, the
# stable figure on a shared machine): once over 10M of made-up games, 10M of
# real ones, and each hostile input of scale.sh, those of 100M there at 10M;
# and in the standard notation once over 10M of the mixed corpus.
# Counts only the call (ParseOnce in parse_once.cpp), not the file's
# reading or the games' release.
#
#   bench/instructions.sh BUILD_DIR [PROFILE_DIR]
#
# With PROFILE_DIR the callgrind output of each input is kept there, for
# callgrind_annotate. The corpora are kept in $TMPDIR/quorvel-instructions
# (default /tmp) for the next run; the hostile inputs are made anew each run.
set -euo pipefail

build=$(cd "$1" && pwd)
profiles=${2:-}
work=${TMPDIR:-/tmp}/quorvel-instructions
mkdir -p "$work"
[ -n "$profiles" ] && mkdir -p "$profiles"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/bench/hostile_inputs.sh"
real_dir=$source_dir/../shared/corpus/real
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

inputs=("$work/generated-10M.pgn")
[ -f "${inputs[0]}" ] || "$build/bench/corpus_builder" 10M "${inputs[0]}"
if [ -d "$real_dir" ]; then
  inputs+=("$work/real-10M.pgn")
  [ -f "${inputs[1]}" ] || "$build/bench/corpus_builder" --real "$real_dir" 10M "${inputs[1]}"
fi
# In this run's own folder, so that runs side by side do not remove each
# other's inputs.
write_hostile_inputs "$out" 10M
inputs+=("${hostile[@]}")
standard=()
if [ -d "$real_dir" ]; then
  standard=("$work/mixed-10M.pgn")
  [ -f "${standard[0]}" ] || "$build/bench/corpus_builder" --mixed "$real_dir" 10M "${standard[0]}"
fi

printf '%-32s %12s %14s %10s\n' input bytes instructions per-byte
count() {
  local name=$1
  shift
  local input=${*: -1}
  local profile=$out/$name.callgrind
  valgrind --tool=callgrind --callgrind-out-file="$profile" \
    --toggle-collect='quorvel::ParseOnce(*)' "$build/bench/parse_once" "$@" \
    >/dev/null 2>"$out/$name.log"
  bytes=$(stat -c %s "$input")
  instructions=$(awk '/^summary:/ { print $2 }' "$profile")
  printf '%-32s %12d %14d %10.2f\n' "$name" "$bytes" "$instructions" \
    "$(awk "BEGIN { print $instructions / $bytes }")"
  [ -n "$profiles" ] && cp "$profile" "$profiles/"
  return 0
}
for input in "${inputs[@]}"; do
  count "$(basename "$input" .pgn)" "$input"
done
for input in "${standard[@]}"; do
  count "$(basename "$input" .pgn)-standard" --standard "$input"
done
