#!/usr/bin/env bash
# End to end on the loopback address: a master server and two room hosts (one public, one
# not); the game opens the room chooser headless and must list exactly the public room from
# the master and both rooms from the local search (the broadcast address setting points at
# 127.0.0.1).
#   tests/e2e/rooms.sh BUILD_DIR [SHOT_DIR]
set -euo pipefail
build=$(cd "${1:?usage: rooms.sh BUILD_DIR [SHOT_DIR]}" && pwd)
shots=${2:-}
. "$(dirname "$0")/lib/rooms-setup.sh"
rooms_begin rooms

fail() { echo "rooms.sh: $*" >&2; for f in "$work"/*.log; do echo "== $f" >&2; cat "$f" >&2; done; exit 1; }

# Free ports from the kernel: a room pair and a client base nobody else uses.
room_port=$(rooms_free_port)
rooms_start_master || fail "the master server did not start"

mkdir -p "$work/public" "$work/private"
"$build/tools/room/corvent-room" --name "Public Hall" --guid 11111111-2222-3333-4444-555555555555 \
  --port "$room_port" --data "$work/public" --public --master "127.0.0.1:$master_port" \
  2> "$work/public.log" &
pids+=($!)
"$build/tools/room/corvent-room" --name "Back Room" --guid AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE \
  --port $((room_port + 1)) --data "$work/private" 2> "$work/private.log" &
pids+=($!)

# The public room reports at once; wait until the master lists it.
listed=""
for _ in $(seq 100); do
  listed=$(curl -s "http://127.0.0.1:$master_port/cgi-bin/cvserverlist.pl" || true)
  [[ "$listed" == success,1,* ]] && break
  sleep 0.05
done
[[ "$listed" == success,1,* ]] || fail "the master does not list the public room: $listed"
grep -q "Back Room" <<< "$listed" && fail "the master lists the private room"

mkdir -p "$work/data"
rooms_settings "$work/config" "$room_port" $((room_port + 100))

shot=""
[[ -n "$shots" ]] && shot="$shots/chooser-e2e.png" || shot="$work/chooser.png"
# Headless time runs ahead of the clock while the rooms answer in real time: many frames
# and two more searches give them time; the final list is what counts.
cat > "$work/script.txt" <<SCRIPT
0      move 600 470
40000  click 381 314
80000  click 381 314
119000 screenshot $shot
120000 end
SCRIPT
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  "$build/corvent" --headless --scene changelobby --script "$work/script.txt" \
  > "$work/game.log" 2>&1 || fail "the game failed"

log="$work/data/Orvane/Corvent/log.txt"
[[ -f "$log" ]] || fail "no game log"
lines=$(grep -a "Room chooser lists" "$log" | tr -d '\r')
# The last rebuild holds the final list.
final=$(printf '%s\n' "$lines" | tail -n 2)
echo "$final"
grep -q "\"Public Hall\" (local network 127.0.0.1:$room_port, internet 127.0.0.1:$room_port)" \
  <<< "$final" || fail "the public room is not listed once with both addresses"
grep -q "\"Back Room\" (local network 127.0.0.1:$((room_port + 1)))" <<< "$final" \
  || fail "the private room is not listed from the local search"
(( $(printf '%s\n' "$final" | grep -c "Public Hall") == 1 )) || fail "the public room is listed twice"
echo "rooms.sh: ok"
