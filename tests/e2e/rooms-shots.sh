#!/usr/bin/env bash
# Screenshots of the room dialogs with rooms of every kind, all on the loopback address: a
# room hosted by this copy (its room file in the game's data folder), a public room on the
# local network and the master, a private local room and a room only the master lists.
#   tests/e2e/rooms-shots.sh BUILD_DIR SHOT_DIR
set -euo pipefail
build=$(cd "${1:?usage: rooms-shots.sh BUILD_DIR SHOT_DIR}" && pwd)
shots=$(mkdir -p "${2:?}" && cd "$2" && pwd)
. "$(dirname "$0")/lib/rooms-setup.sh"
rooms_begin rooms-shots
room_port=$(rooms_free_port)
rooms_start_master || { echo "rooms-shots.sh: the master server did not start" >&2; exit 1; }

# The room this copy hosts: a room file with its host key in the game's own data folder.
game_data="$work/data/Orvane/Corvent"
mkdir -p "$game_data"
"$build/tools/room/corvent-room" --name "My Basement" --guid 99999999-8888-7777-6666-555555555555 \
  --port "$((room_port + 5))" --data "$game_data" 2> "$work/own.log" &
own=$!
sleep 0.5
kill -TERM "$own"; wait "$own" || true

mkdir -p "$work/public" "$work/private"
"$build/tools/room/corvent-room" --name "Public Hall" --guid 11111111-2222-3333-4444-555555555555 \
  --port "$room_port" --data "$work/public" --public --master "127.0.0.1:$master_port" \
  2> "$work/public.log" &
pids+=($!)
"$build/tools/room/corvent-room" --name "Back Room" --guid AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE \
  --port $((room_port + 1)) --data "$work/private" 2> "$work/private.log" &
pids+=($!)
# A room far away: only the master knows it.
curl -s -d "id=C0FFEE00-1234-5678-9ABC-DEF012345678&name=Night+Owls+Brickbreaking+Society+of+the+North&location=Trondheim%2C+Norway&notes=Ladder+games+on+Sundays&port=25121&totalplayers=57&onlineplayers=6&active=1" \
  "http://127.0.0.1:$master_port/cgi-bin/cvupdateserver.pl" > /dev/null
for _ in $(seq 100); do
  curl -s "http://127.0.0.1:$master_port/cgi-bin/cvserverlist.pl" | grep -q "Public Hall" && break
  sleep 0.05
done

rooms_settings "$work/config" "$room_port" $((room_port + 100)) '"Finder Address"="127.0.0.1"'
run() {
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    "$build/corvent" --headless --scene "$1" --script "$2" > "$work/game.log" 2>&1
}
cat > "$work/chooser.txt" <<SCRIPT
0     move 600 470
1500  screenshot $shots/chooser.png
+10   click 200 70
+200  screenshot $shots/chooser-lan.png
+10   click 200 113
+200  screenshot $shots/chooser-internet.png
+10   click 381 282
+400  screenshot $shots/finder-over-chooser.png
SCRIPT
run changelobby "$work/chooser.txt"
cat > "$work/editor.txt" <<SCRIPT
0     move 600 470
1200  text Friday Night
+50   key tab
+10   text Lyon
+50   key tab
+10   text Everyone welcome <b>
+100  click 30 116
+300  screenshot $shots/editor.png
SCRIPT
run createlobby "$work/editor.txt"
cat > "$work/finder.txt" <<SCRIPT
0     move 600 470
1200  screenshot $shots/finder.png
SCRIPT
run findlobby "$work/finder.txt"
# The lobby whose remembered room does not answer (nobody listens on its port).
cat >> "$work/config/Orvane/Corvent/settings.reg" <<REG
"Last Lobby Addr"="127.0.0.1"
"Last Lobby Port"=dword:$(printf '%08x' $((room_port + 7)))
REG
cat > "$work/noroom.txt" <<SCRIPT
0     move 600 470
12000 screenshot $shots/lobby-no-room.png
SCRIPT
run CVNetLobby "$work/noroom.txt"
ls "$shots"
