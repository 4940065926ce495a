#!/usr/bin/env bash
# Installs what is missing, builds Corvent and runs the whole test suite. Tests that open a
# real window get a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh "$@"
build_dir=${CORVENT_BUILD_DIR:-build}
exec xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir "$build_dir" -j "$(nproc)" --output-on-failure
