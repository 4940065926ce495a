#!/usr/bin/env bash
# End to end on the loopback address: a master server and two room hosts (one public, one
# not); the game opens the room chooser headless and must list exactly the public room from
# the master and both rooms from the local search (the broadcast address setting points at
# 127.0.0.1).
#   tests/e2e/rooms.sh BUILD_DIR [SHOT_DIR]
set -euo pipefail
build=$(cd "${1:?usage: rooms.sh BUILD_DIR [SHOT_DIR]}" && pwd)
shots=${2:-}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "rooms.sh: $*" >&2; for f in "$work"/*.log; do echo "== $f" >&2; cat "$f" >&2; done; exit 1; }

# Free ports from the kernel: a room pair and a client base nobody else uses.
free_port() { python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
room_port=$(free_port)
while (( room_port > 60000 )); do room_port=$(free_port); done

"$build/tools/master/corvent-master" --bind 127.0.0.1 --port 0 --db "$work/master.db" \
  > "$work/master.out" 2> "$work/master.log" &
pids+=($!)
for _ in $(seq 100); do grep -q listening "$work/master.out" 2>/dev/null && break; sleep 0.05; done
master_port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$work/master.out")
[[ -n "$master_port" ]] || fail "the master server did not start"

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

mkdir -p "$work/config/Orvane/Corvent" "$work/data"
cat > "$work/config/Orvane/Corvent/settings.reg" <<REG
CORVENT SETTINGS STORE 1

[Software]

[Software\\Orvane]

[Software\\Orvane\\Corvent]
"Full Screen"=dword:00000000
"Music Off"=dword:00000001
"Lobby Port"=dword:$(printf '%08x' "$room_port")
"Client Port"=dword:$(printf '%08x' $((room_port + 100)))
"Master Server"="127.0.0.1:$master_port"
"Broadcast Address"="127.0.0.1"
REG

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
