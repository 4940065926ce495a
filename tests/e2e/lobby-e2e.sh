#!/bin/sh
# End-to-end run of the lobby: corvent-room hosts a room on a loopback port; two headless
# games (--real-time, so they keep pace with the host) create Alice and Bob, chat, and
# meet in a chat room. Checks the screenshots and the room file on disk.
#   tests/e2e/lobby-e2e.sh BUILD_DIR [SHOT_DIR]
set -eu
. "$(dirname "$0")/two-players.sh"
run_two_players lobby 27000 "$@"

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
