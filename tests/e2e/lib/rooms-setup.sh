# Sourced by the end-to-end scripts that run a master server and room hosts on the loopback
# address beside headless games (host-room-e2e.sh, rooms.sh, rooms-shots.sh):
#   rooms_begin NAME          a work folder in $work; the processes in $pids are stopped and
#                             the folder removed on exit
#   rooms_free_port           a loopback port the kernel says is free, at most 60000 (the
#                             scripts use the ports up to a few hundred above it)
#   rooms_start_master        corvent-master on 127.0.0.1 with its database in $work, on a
#                             port from the kernel; sets master_port; false when it did not
#                             start. Its output is $work/master.out, its log $work/master.log
#   rooms_settings CFG ROOM_PORT CLIENT_PORT [LINE...]
#                             the settings store of a game whose XDG_CONFIG_HOME is CFG: the
#                             room and client ports, the master server and the local search
#                             on loopback, then each LINE as it stands
# The caller sets build (the build folder) first.

rooms_begin() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/corvent-$1.XXXXXX")
  pids=()
  trap rooms_cleanup EXIT
}

rooms_cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

rooms_free_port() {
  local port
  while :; do
    port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    (( port <= 60000 )) && break
  done
  echo "$port"
}

rooms_start_master() {
  "$build/tools/master/corvent-master" --bind 127.0.0.1 --port 0 --db "$work/master.db" \
    > "$work/master.out" 2> "$work/master.log" &
  pids+=($!)
  for _ in $(seq 100); do grep -q listening "$work/master.out" 2>/dev/null && break; sleep 0.05; done
  master_port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$work/master.out")
  [[ -n "$master_port" ]]
}

rooms_settings() {
  local cfg=$1 room_port=$2 client_port=$3
  shift 3
  mkdir -p "$cfg/Orvane/Corvent"
  {
    cat <<REG
CORVENT SETTINGS STORE 1

[Software]

[Software\\Orvane]

[Software\\Orvane\\Corvent]
"Full Screen"=dword:00000000
"Music Off"=dword:00000001
"Lobby Port"=dword:$(printf '%08x' "$room_port")
"Client Port"=dword:$(printf '%08x' "$client_port")
"Master Server"="127.0.0.1:$master_port"
"Broadcast Address"="127.0.0.1"
REG
    for line in "$@"; do printf '%s\n' "$line"; done
  } > "$cfg/Orvane/Corvent/settings.reg"
}
