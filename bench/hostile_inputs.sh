# The hostile inputs that the cost per byte is checked on, sourced by the
# scripts that measure them:
#
#   write_hostile_inputs DIR SIZE
#
# writes them into DIR and sets the array `hostile` to their paths: a game
# of 10^6 half-moves; 10,000 tag pairs, 50,000 full moves and a comment;
# SIZE (as head -c takes it) without "["; SIZE of "["; 100,000 tag pairs in
# falling order.
write_hostile_inputs() {
  local dir=$1 size=$2
  hostile=("$dir/long-game.pgn" "$dir/tags-moves-comment.pgn" "$dir/no-bracket.pgn"
    "$dir/brackets.pgn" "$dir/many-tag-pairs.pgn")
  awk 'BEGIN { print "[Event \"Long\"]"
    for (n = 1; n <= 500000; n++) printf "%d. %s ", n, n % 2 ? "Nf3 Nf6" : "Ng1 Ng8\n"
    print "1/2-1/2" }' >"${hostile[0]}"
  awk 'BEGIN { for (i = 0; i < 10000; i++) print "[Event \"E\"]"
    for (n = 1; n <= 50000; n++) printf "%d. e4 e5 ", n
    print "{no game after all} 1-0" }' >"${hostile[1]}"
  head -c "$size" < <(yes '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0') >"${hostile[2]}"
  head -c "$size" /dev/zero | tr '\0' '[' >"${hostile[3]}"
  awk 'BEGIN { for (i = 100000; i > 0; i--) printf "[Tag%d \"value %d\"]\n", i, i
    print "1. e4 *" }' >"${hostile[4]}"
}
