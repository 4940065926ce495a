# Sourced by the end-to-end scripts that need a room host and two players:
#   run_two_players NAME BASE_PORT BUILD_DIR [SHOT_DIR]
# starts corvent-room on a loopback port, plays NAME-alice.txt and NAME-bob.txt (SHOTS in
# them becomes the screenshot folder) in two headless games (--real-time, so they keep pace
# with the host) with their own settings and data folders, and stops the host. Afterwards
# build, here, work, shots, port and status (0, or 1 when a program failed) are set; the
# host's log is $work/room.log, its files are under $work/room, each game's output is
# $work/alice.out and $work/bob.out.
run_two_players() {
  name=$1
  build=$(cd "$3" && pwd)
  here=$(cd "$(dirname "$0")" && pwd)
  work=$(mktemp -d "${TMPDIR:-/tmp}/corvent-$name-e2e.XXXXXX")
  shots=${4:-$work/shots}
  mkdir -p "$shots"
  port=$(($2 + $$ % 900))
  room_pid=""
  trap two_players_cleanup EXIT

  two_players_settings "$work/alice" $((port + 100))
  two_players_settings "$work/bob" $((port + 300))
  sed "s|SHOTS|$shots|" "$here/$name-alice.txt" > "$work/alice.txt"
  sed "s|SHOTS|$shots|" "$here/$name-bob.txt" > "$work/bob.txt"

  mkdir -p "$work/room"
  "$build/tools/room/corvent-room" --name "E2E Room" --port "$port" --data "$work/room" \
    --log-level info 2> "$work/room.log" &
  room_pid=$!
  sleep 1

  two_players_run alice & alice_pid=$!
  two_players_run bob & bob_pid=$!
  status=0
  wait "$alice_pid" || { echo "alice's game failed"; status=1; }
  wait "$bob_pid" || { echo "bob's game failed"; status=1; }
  kill -TERM "$room_pid"
  wait "$room_pid" || { echo "corvent-room did not stop cleanly"; status=1; }
  room_pid=""
}

two_players_cleanup() {
  if [ -n "$room_pid" ]; then kill -TERM "$room_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

two_players_settings() {  # folder, client port
  mkdir -p "$1/cfg/Orvane/Corvent" "$1/data"
  printf 'CORVENT SETTINGS STORE 1\n\n[Software]\n\n[Software\\Orvane]\n\n[Software\\Orvane\\Corvent]\n"Full Screen"=dword:00000000\n"Music Off"=dword:00000001\n"Client Port"=dword:%08x\n"Last Lobby Name"="E2E Room"\n"Last Lobby Addr"="127.0.0.1"\n"Last Lobby Port"=dword:%08x\n' \
    "$2" "$port" > "$1/cfg/Orvane/Corvent/settings.reg"
}

two_players_run() {  # who
  XDG_CONFIG_HOME="$work/$1/cfg" XDG_DATA_HOME="$work/$1/data" \
    "$build/corvent" --headless --real-time --scene CVNetLobby --script "$work/$1.txt" \
    > "$work/$1.out" 2>&1
}
