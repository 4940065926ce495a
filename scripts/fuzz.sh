#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# (default 20), starting from its seed corpus in fuzz/corpus/<name> when there is one. The
# fixed seed makes a run explore the same inputs in the same order on every machine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
seconds=${1:-20}
build_dir=build-fuzz
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${launcher[@]}" -DCORVENT_FUZZ=ON -DCORVENT_TESTS=OFF -DCORVENT_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target corvent_fuzz_targets
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
shopt -s nullglob
for target in "$build_dir"/fuzz/fuzz-*; do
  name=$(basename "$target")
  name=${name#fuzz-}
  work=$(mktemp -d)
  corpus=()
  [[ -d fuzz/corpus/$name ]] && corpus=(fuzz/corpus/"$name")
  echo "-- fuzz-$name for ${seconds}s"
  status=0
  "$target" -seed=1 -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$work/" "$work" "${corpus[@]}" >"$work/log" 2>&1 || status=$?
  tail -n 3 "$work/log"
  if [[ $status -ne 0 ]]; then
    echo "fuzz-$name failed; artifacts in $work"
    exit "$status"
  fi
  rm -rf "$work"
done
