#!/usr/bin/env bash
# Opens corvent-master's room page in a real browser (headless Chromium from Debian) against
# a master holding three rooms, on the loopback address: writes a phone-sized screenshot and
# checks that every room's name is on the page and that a name with markup shows as text.
# Chromium is a looking tool here, not a dependency: `apt-get install chromium` first.
#   scripts/master-page-check.sh [BUILD_DIR] [SCREENSHOT.png]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shot=${2:-master-page.png}
browser=$(command -v chromium || command -v chromium-browser || true)
[[ -n "$browser" ]] || { echo "master-page-check: chromium is not installed" >&2; exit 2; }
work=$(mktemp -d)
master=""
cleanup() {
  [[ -n "$master" ]] && kill -TERM "$master" 2>/dev/null && wait "$master" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tools/master/corvent-master" --bind 127.0.0.1 --port 0 --db "$work/rooms.db" \
  > "$work/out" 2> "$work/log" &
master=$!
for _ in $(seq 100); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.05; done
port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$work/out")
url="http://127.0.0.1:$port"

report() {  # guid name location notes total online
  curl -s --fail -o /dev/null \
    --data-urlencode "id=$1" --data-urlencode "name=$2" --data-urlencode "location=$3" \
    --data-urlencode "notes=$4" --data-urlencode "port=25121" \
    --data-urlencode "totalplayers=$5" --data-urlencode "onlineplayers=$6" \
    --data-urlencode "active=1" "$url/cgi-bin/cvupdateserver.pl"
}
names=("Friday Night Bricks" "Lyon Ladder" "<b>Bold</b> & <script>alert(1)</script>")
report 11111111-1111-1111-1111-111111111111 "${names[0]}" "Leeds, UK" "Casual games, all welcome" 34 5
report 22222222-2222-2222-2222-222222222222 "${names[1]}" "Lyon" "Ranked ladder every Sunday" 120 17
report 33333333-3333-3333-3333-333333333333 "${names[2]}" "<i>nowhere</i>" "Markup stays text" 3 1

flags=(--headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$work/profile")
"$browser" "${flags[@]}" --dump-dom "$url/" > "$work/dom.html" 2> "$work/browser.log"
"$browser" "${flags[@]}" --window-size=412,915 --hide-scrollbars --screenshot="$work/page.png" \
  "$url/" >> "$work/browser.log" 2>&1
cp "$work/page.png" "$shot"

status=0
check() { if grep -qF -- "$1" "$work/dom.html"; then echo "ok: $2"; else echo "FAIL: $2"; status=1; fi; }
refuse() { if grep -qF -- "$1" "$work/dom.html"; then echo "FAIL: $2"; status=1; else echo "ok: $2"; fi; }
check "${names[0]}" "room name \"${names[0]}\" is on the page"
check "${names[1]}" "room name \"${names[1]}\" is on the page"
check "&lt;b&gt;Bold&lt;/b&gt; &amp; &lt;script&gt;alert(1)&lt;/script&gt;" \
  "the name with markup is shown as text"
refuse "<b>Bold</b>" "no element was made from the name's markup"
refuse "<script>" "no script element on the page"
check "17 of 120 players online" "players online and in total"
echo "screenshot: $shot"
exit $status
