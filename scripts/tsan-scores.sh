#!/usr/bin/env bash
# Runs a small world-score load (scripts/scores-load.py: 4 games, 200 submissions, 4 score
# workers) against a corvent-master built with ThreadSanitizer, which stops the master at
# the first race it sees. Run by hand; the games are played by the normal build BUILD_DIR.
#   scripts/tsan-scores.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tsan=build-tsan-master
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCORVENT_TESTS=OFF -DCORVENT_BENCH=OFF -DCORVENT_HARDENING=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_C_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$tsan" -j "$(nproc)" --target corvent-master
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/master" <<WRAP
#!/bin/sh
TSAN_OPTIONS="halt_on_error=1 log_path=$work/race" exec "$(pwd)/$tsan/tools/master/corvent-master" "\$@"
WRAP
chmod +x "$work/master"
status=0
scripts/scores-load.py --build "$build" --program "$work/master" --games 4 --submissions 200 \
  --lists 2000 --score-workers 4 --limit 600 || status=$?
if compgen -G "$work/race*" >/dev/null; then
  cat "$work"/race*
  echo "tsan-scores: ThreadSanitizer saw a race" >&2
  exit 1
fi
exit $status
