#!/bin/sh
# Start-up time of the game: runs it RUNS times (default 20) from process start to the
# first drawn main-menu frame and out again (--quit-after 1), with one settings file kept
# between the runs as a player's would be, and prints the fastest and the median wall
# time, the median CPU time (user + system) and the largest peak memory (RSS).
#
#   scripts/startup-time.sh [--windowed] [--runs N] [PROGRAM [ARGS...]]
#
# PROGRAM defaults to build/corvent. --windowed runs the real window on the X display in
# DISPLAY (start one with "Xvfb :57 &" and DISPLAY=:57); the default is --headless.
# The machine's load average is printed with the figures: other work on the machine
# stretches the wall times, not the CPU times.
set -eu
mode=--headless
runs=20
while [ $# -gt 0 ]; do
  case "$1" in
    --windowed) mode=""; shift ;;
    --runs) runs="$2"; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || set -- "$(dirname "$0")/../build/corvent"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Orvane/Corvent"
# A window, not the full screen: the capture and the timing are of the 640 x 480 window.
printf 'CORVENT SETTINGS STORE 1\n\n[Software\\Orvane\\Corvent]\n"Full Screen"=dword:00000000\n' \
  > "$home/Orvane/Corvent/settings.reg"
times="$home/times"
i=0
while [ "$i" -lt "$runs" ]; do
  XDG_CONFIG_HOME="$home" XDG_DATA_HOME="$home" /usr/bin/time -a -o "$times" \
    -f "%e %U %S %M" "$@" $mode --quit-after 1 > /dev/null 2>&1
  i=$((i + 1))
done
# The n-th smallest of a column of numbers (n counted from 1).
nth() { sort -n | sed -n "${1}p"; }
middle=$(((runs + 1) / 2))
wallMin=$(cut -d' ' -f1 "$times" | nth 1)
wallMedian=$(cut -d' ' -f1 "$times" | nth "$middle")
cpuMedian=$(awk '{ print $2 + $3 }' "$times" | nth "$middle")
rssMax=$(cut -d' ' -f4 "$times" | sort -n | tail -n 1)
awk -v runs="$runs" -v a="$wallMin" -v b="$wallMedian" -v c="$cpuMedian" -v r="$rssMax" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "%d runs: wall min %.0f ms, median %.0f ms; CPU median %.0f ms; peak RSS %.1f MB; load %s\n",
    runs, a * 1000, b * 1000, c * 1000, r / 1024, load
}'
