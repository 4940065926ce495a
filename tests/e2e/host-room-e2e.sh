#!/usr/bin/env bash
# A room made and hosted from inside the game, end to end on the loopback address: a master
# server and two headless games (--real-time). Alice creates a public room from the chooser
# and the editor and hosts it in her copy; Bob, whose remembered room does not answer, finds
# it from the no-room box's "Change" through the local search and the master server, uses
# it, and both create their players, chat, and play a versus game that Bob forfeits. Checks
# the chooser's lists in both logs, the screenshots, and that Alice's room file holds both
# players with their results. About 60 s.
#   tests/e2e/host-room-e2e.sh BUILD_DIR [SHOT_DIR]
set -euo pipefail
build=$(cd "${1:?usage: host-room-e2e.sh BUILD_DIR [SHOT_DIR]}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/rooms-setup.sh"
rooms_begin host-room
shots=${2:-$work/shots}
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
fail() {
  echo "host-room-e2e: $*" >&2
  # The games' logs go beside the screenshots, for a look afterwards.
  for who in alice bob; do
    log="$work/$who/data/Orvane/Corvent/log.txt"
    [[ -f "$log" ]] && cp "$log" "$shots/$who-log.txt"
  done
  for f in "$work"/*.out "$work"/master.log; do [[ -f "$f" ]] && { echo "== $f" >&2; tail -n 30 "$f" >&2; }; done
  exit 1
}

room_port=$(rooms_free_port)
rooms_start_master || fail "the master server did not start"

# Each copy: the room port and the master on loopback, the local search sent to 127.0.0.1,
# and a remembered room where nobody answers.
settings() {  # who, client port
  mkdir -p "$work/$1/data"
  rooms_settings "$work/$1/cfg" "$room_port" "$2" '"Last Lobby Addr"="127.0.0.1"' \
    "\"Last Lobby Port\"=dword:$(printf '%08x' $((room_port + 50)))"
  sed "s|SHOTS|$shots|" "$here/host-$1.txt" > "$work/$1.txt"
}
settings alice $((room_port + 100))
settings bob $((room_port + 300))
play() {  # who
  XDG_CONFIG_HOME="$work/$1/cfg" XDG_DATA_HOME="$work/$1/data" \
    "$build/corvent" --headless --real-time --scene CVNetLobby --script "$work/$1.txt" \
    > "$work/$1.out" 2>&1
}
play alice & alice_pid=$!
play bob & bob_pid=$!
wait "$alice_pid" || fail "alice's game failed"
wait "$bob_pid" || fail "bob's game failed"

for shot in alice-editor alice-new-player alice-hosting alice-message alice-join-request \
  alice-play alice-result alice-chooser-after bob-no-room bob-chooser bob-new-player bob-chat \
  bob-details bob-play bob-result bob-after; do
  [[ -s "$shots/$shot.png" ]] || fail "no screenshot $shot.png"
done
alice_log="$work/alice/data/Orvane/Corvent/log.txt"
bob_log="$work/bob/data/Orvane/Corvent/log.txt"
grep -aq "The lobby shows: No Game Room answers at" "$bob_log" || fail "Bob saw no no-room box"
# Bob's chooser found the room on the local network and on the master server: one row.
grep -aq "Room chooser lists \"Friday Night\" (local network 127.0.0.1:$room_port, internet 127.0.0.1:$room_port)" \
  "$bob_log" || fail "Bob's chooser did not list the room from both searches"
# Alice's chooser, after the game, still lists her room with its players in it.
grep -aq "Room chooser lists \"Friday Night\" (hosted here)" "$alice_log" \
  || fail "Alice's chooser does not list her room"
grep -aq "Chat message from Bob shown" "$alice_log" || fail "Alice did not get Bob's message"

# The room Alice hosted is the one her copy remembers (the folder also keeps her copy of the
# room she was remembering before).
guid=$(sed -n 's/^"Last Lobby ID"="\(.*\)"\r*$/\1/p' "$work/alice/cfg/Orvane/Corvent/settings.reg")
[[ -f "$work/alice/data/Orvane/Corvent/GameRooms/$guid.cvl" ]] || fail "no room file for \"$guid\""
results=$("$build/tools/room/corvent-room" admin --data "$work/alice/data/Orvane/Corvent" \
  --guid "$guid" results)
echo "$results"
grep -q "^Alice	wins 1	losses 0	quits 0	" <<< "$results" || fail "Alice's result: $results"
grep -q "^Bob	wins 0	losses 0	quits 1	" <<< "$results" || fail "Bob's result: $results"
echo "host-room-e2e: ok"
