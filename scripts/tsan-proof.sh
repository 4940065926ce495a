#!/usr/bin/env bash
# Runs the board-proof tests (tests/boardproof: background jobs beside a game on the calling
# thread) under ThreadSanitizer. The core layers they use are built with -fsanitize=thread in
# build-tsan; the test program is linked from those layers alone, because the whole game
# cannot start under ThreadSanitizer (the pixel converters pick their code through ifunc
# resolvers, which run before the sanitizer is ready). Exit status: that of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build_dir=build-tsan
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCORVENT_TESTS=OFF -DCORVENT_BENCH=OFF -DCORVENT_HARDENING=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_C_FLAGS=-fsanitize=thread >/dev/null
layers=(boardproof gameplay gfx sound settings files util os base)
targets=()
for layer in "${layers[@]}"; do targets+=("corvent_$layer"); done
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]}"
includes=()
for dir in "$build_dir"/layers/*; do includes+=("-I$dir"); done
libraries=()
for layer in "${layers[@]}"; do libraries+=("$build_dir/src/$layer/libcorvent_$layer.a"); done
program="$build_dir/boardproof-tsan-tests"
g++ -std=c++20 -O1 -g -ffp-contract=off -fsanitize=thread "${includes[@]}" -Itests \
  tests/boardproof/*.cpp -o "$program" "${libraries[@]}" \
  -lgtest -lgtest_main -lpng -lxmp -lsodium -pthread
# The sanitizer's memory layout needs the address randomisation of older kernels; run
# without it where the machine lets us.
run=()
if setarch "$(uname -m)" -R true 2>/dev/null; then run=(setarch "$(uname -m)" -R); fi
TSAN_OPTIONS=halt_on_error=1 "${run[@]}" "$program"
