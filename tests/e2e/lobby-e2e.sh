#!/bin/sh
# End-to-end run of the lobby: corvent-room hosts a room on a loopback port; two headless
# games (--real-time, so they keep pace with the host) create Alice and Bob, chat, and
# meet in a chat room. Checks the screenshots and the room file on disk.
#   tests/e2e/lobby-e2e.sh BUILD_DIR [SHOT_DIR]
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/corvent-lobby-e2e.XXXXXX")
shots=${2:-$work/shots}
mkdir -p "$shots"
port=$((27000 + $$ % 900))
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
sed "s|SHOTS|$shots|" "$here/lobby-alice.txt" > "$work/alice.txt"
sed "s|SHOTS|$shots|" "$here/lobby-bob.txt" > "$work/bob.txt"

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

fail() { echo "lobby-e2e: $*"; cat "$work/room.log"; status=1; }
for shot in alice-lobby alice-chat alice-reply alice-chatroom alice-news bob-editor bob-message \
  bob-invitation bob-chatroom bob-news bob-chooser; do
  [ -s "$shots/$shot.png" ] || fail "no screenshot $shot.png"
done
grep -q "Alice logs in for the first time!" "$work/room.log" || fail "Alice never logged in"
grep -q "Bob logs in for the first time!" "$work/room.log" || fail "Bob never logged in"
grep -q "Chat message forwarded" "$work/room.log" || fail "no chat message went through the room"
roomfile="$work/room/GameRooms/5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5.cvl"
[ -s "$roomfile" ] || fail "no room file"
grep -q "Alice" "$roomfile" && grep -q "Bob" "$roomfile" || fail "the room file lacks a player"
ls "$work/room/GameRooms/"*-*.cvn > /dev/null 2>&1 || fail "no mailbox file for Bob's message"
# The passwords are stored only as hashes.
if grep -q "secret1" "$roomfile"; then fail "a plain password in the room file"; fi
"$build/tools/room/corvent-room" admin --data "$work/room" list
exit $status
