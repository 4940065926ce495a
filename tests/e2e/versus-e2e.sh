#!/bin/sh
# End-to-end run of a versus game: corvent-room hosts a room on a loopback port; two
# headless games (--real-time, so they keep pace with the host) create Alice and Bob,
# Alice hosts a game from the lobby, Bob joins, both play until Bob forfeits, and both
# lobbies show the verdict. Checks the screenshots, the host's log and the results the
# room file holds.
#   tests/e2e/versus-e2e.sh BUILD_DIR [SHOT_DIR]
set -eu
. "$(dirname "$0")/two-players.sh"
run_two_players versus 28000 "$@"

fail() { echo "versus-e2e: $*"; status=1; }
for shot in alice-lobby alice-create alice-hosting alice-join-request alice-countdown alice-play \
  alice-forfeit alice-result alice-after bob-lobby bob-details bob-joining bob-countdown bob-play bob-quit \
  bob-result bob-after; do
  [ -s "$shots/$shot.png" ] || fail "no screenshot $shot.png"
done
for line in "Bob logs in for the first time!" "Forwarding join request ..." \
  "Forwarding join response ..." "Sending end game messages ..." "Sending verdict ..."; do
  grep -qF "$line" "$work/room.log" || fail "the host's log lacks \"$line\""
done
# Bob forfeited: Alice has the win, Bob the quit, and both are ranked.
results=$("$build/tools/room/corvent-room" admin --data "$work/room" results)
echo "$results"
echo "$results" | grep -q "^Alice	wins 1	losses 0	quits 0	rank 0$" || fail "Alice's result: $results"
echo "$results" | grep -q "^Bob	wins 0	losses 0	quits 1	" || fail "Bob's result: $results"
[ $status -eq 0 ] || { cat "$work/room.log"; tail -n 40 "$work/alice.out" "$work/bob.out"; }
exit $status
