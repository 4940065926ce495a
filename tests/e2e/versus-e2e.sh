#!/bin/sh
# End-to-end run of a versus game: corvent-room hosts a room on a loopback port; two
# headless games (--real-time, so they keep pace with the host) create Alice and Bob,
# Alice hosts a game from the lobby, Bob joins, both play until Bob forfeits, and both
# lobbies show the verdict. Checks the screenshots, the host's log and the results the
# room file holds.
#   tests/e2e/versus-e2e.sh BUILD_DIR [SHOT_DIR]
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/corvent-versus-e2e.XXXXXX")
shots=${2:-$work/shots}
mkdir -p "$shots"
port=$((28000 + $$ % 900))
room_pid=""
cleanup() {
  if [ -n "$room_pid" ]; then kill -TERM "$room_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

settings() {  # folder, client port
  mkdir -p "$1/cfg/Orvane/Corvent" "$1/data"
  printf 'CORVENT SETTINGS STORE 1\n\n[Software]\n\n[Software\\Orvane]\n\n[Software\\Orvane\\Corvent]\n"Full Screen"=dword:00000000\n"Music Off"=dword:00000001\n"Client Port"=dword:%08x\n"Last Lobby Name"="E2E Room"\n"Last Lobby Addr"="127.0.0.1"\n"Last Lobby Port"=dword:%08x\n' \
    "$2" "$port" > "$1/cfg/Orvane/Corvent/settings.reg"
}
settings "$work/alice" $((port + 100))
settings "$work/bob" $((port + 300))
sed "s|SHOTS|$shots|" "$here/versus-alice.txt" > "$work/alice.txt"
sed "s|SHOTS|$shots|" "$here/versus-bob.txt" > "$work/bob.txt"

mkdir -p "$work/room"
"$build/tools/room/corvent-room" --name "E2E Room" --port "$port" --data "$work/room" \
  --log-level info 2> "$work/room.log" &
room_pid=$!
sleep 1

run() {  # who
  XDG_CONFIG_HOME="$work/$1/cfg" XDG_DATA_HOME="$work/$1/data" \
    "$build/corvent" --headless --real-time --scene CVNetLobby --script "$work/$1.txt" \
    > "$work/$1.out" 2>&1
}
run alice & alice_pid=$!
run bob & bob_pid=$!
status=0
wait "$alice_pid" || { echo "alice's game failed"; status=1; }
wait "$bob_pid" || { echo "bob's game failed"; status=1; }
kill -TERM "$room_pid"
wait "$room_pid" || { echo "corvent-room did not stop cleanly"; status=1; }
room_pid=""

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
