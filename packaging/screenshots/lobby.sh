#!/bin/sh
# The metadata's screenshot of the network lobby with players in a room, taken by the
# headless game: corvent-room hosts a room on a loopback port, Bob, Carol and Dave create
# their players and Bob hosts a game, then Alice logs in and looks at Bob's details. Each
# game runs with --real-time (to keep pace with the host) in settings and data folders of
# its own under a temporary folder. Run by hand when the lobby changes:
#   packaging/screenshots/lobby.sh BUILD_DIR packaging/screenshots/lobby.png
set -eu
build=$(cd "${1:?usage: lobby.sh BUILD_DIR OUT.png}" && pwd)
out=${2:?usage: lobby.sh BUILD_DIR OUT.png}
case $out in /*) ;; *) out=$PWD/$out ;; esac
here=$(cd "$(dirname "$0")/lobby" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/corvent-lobby-shot.XXXXXX")
room_pid=""
cleanup() {
  if [ -n "$room_pid" ]; then kill -TERM "$room_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A port the kernel has just handed out and taken back, below the client ports.
port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1",0)); print(s.getsockname()[1] % 20000 + 30000)')

player_settings() {  # name, client port
  mkdir -p "$work/$1/cfg/Orvane/Corvent" "$work/$1/data"
  printf 'CORVENT SETTINGS STORE 1\n\n[Software]\n\n[Software\\Orvane]\n\n[Software\\Orvane\\Corvent]\n"Full Screen"=dword:00000000\n"Music Off"=dword:00000001\n"Client Port"=dword:%08x\n"Last Lobby Name"="Friday Night"\n"Last Lobby Addr"="127.0.0.1"\n"Last Lobby Port"=dword:%08x\n' \
    "$2" "$port" > "$work/$1/cfg/Orvane/Corvent/settings.reg"
}
play() {  # name, script
  XDG_CONFIG_HOME="$work/$1/cfg" XDG_DATA_HOME="$work/$1/data" \
    "$build/corvent" --headless --real-time --seed 7 --scene CVNetLobby --script "$2" \
    > "$work/$1.out" 2>&1
}

mkdir -p "$work/room"
"$build/tools/room/corvent-room" --name "Friday Night" --port "$port" --data "$work/room" \
  --log-level info 2> "$work/room.log" &
room_pid=$!
sleep 1

player_settings bob $((port + 100))
player_settings carol $((port + 200))
player_settings dave $((port + 300))
player_settings alice $((port + 400))
sed "s|^START |3500 |; s|NAME|Carol|; s|NOTES|Ice ball collector|" "$here/player.txt" > "$work/carol.txt"
sed "s|^START |4000 |; s|NAME|Dave|; s|NOTES|Looking for a rematch|" "$here/player.txt" > "$work/dave.txt"
sed "s|SHOT|$out|" "$here/alice.txt" > "$work/alice.txt"
status=0
play bob "$here/host.txt" & bob=$!
play carol "$work/carol.txt" & carol=$!
play dave "$work/dave.txt" & dave=$!
play alice "$work/alice.txt" & alice=$!
for pid in $bob $carol $dave $alice; do wait "$pid" || status=1; done
kill -TERM "$room_pid"
wait "$room_pid" || status=1
room_pid=""
if [ $status -ne 0 ] || [ ! -s "$out" ]; then
  echo "lobby.sh: the screenshot could not be taken"
  tail -n 20 "$work/room.log" "$work"/*.out
  exit 1
fi
echo "wrote $out"
