#!/usr/bin/env bash
# Opens corvent-master's room page in a real browser (headless Chromium from Debian) against
# a master holding three rooms, on the loopback address: writes a phone-sized screenshot and
# checks that every room's name is on the page and that a name with markup shows as text.
# The master verifies world scores too: the real game plays a whole game with a fixed seed,
# its replay (under a name with markup) is posted and verified, and the page's world table
# must list it, the name as text, with a link to the replay (a second, taller screenshot,
# SCREENSHOT with "-scores" before ".png").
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
  --score-data "$build/data" \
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

# A whole game in the real program (the standard game's end-to-end script, seed 5); its
# replay gets the entry name "<i>Ada</i> & Bob" (the name is the player's, not verified).
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$work/writer" "$work/game"
XDG_CONFIG_HOME="$work/writer" XDG_DATA_HOME="$work/writer" CORVENT_COMMON_DATA_HOME= \
  "$build/tools/autoplay/corvent-autoplay-script" --data "$build/data" --seed 5 \
  --menu "$src/tests/e2e/standard_game_full_menu.txt" \
  --after "$src/tests/e2e/standard_game_full_end.txt" --max-minutes 4 --boards 1 \
  --out "$work/game/full.txt" > "$work/writer.log"
(cd "$work/game" && XDG_CONFIG_HOME="$work/game" XDG_DATA_HOME="$work/game" \
  CORVENT_COMMON_DATA_HOME= "$build/corvent" --headless --seed 5 --script full.txt \
  > "$work/game.log" 2>&1)
replay=$(ls -S "$work"/game/*/Corvent/Replays/*.cvr | head -1)
python3 - "$replay" "$work/named.cvr" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
old = b'Player1'
body = data[:-4]
at = body.rfind(bytes([1, len(old)]) + old)  # the result: present, then the name
assert at > 0, 'no result named Player1'
new = '<i>Ada</i> & Bob'.encode()
body[at + 1:at + 2 + len(old)] = bytes([len(new)]) + new
h = 0x811c9dc5
for b in body:
    h = ((h ^ b) * 0x01000193) & 0xffffffff
open(sys.argv[2], 'wb').write(bytes(body) + struct.pack('<I', h))
PY
id=$(curl -s --fail --data-binary @"$work/named.cvr" "$url/scores" | sed -n 's/^queued //p')
result=""
for _ in $(seq 200); do
  result=$(curl -s "$url/scores/result?id=$id" | head -1)
  [[ "$result" != pending ]] && break
  sleep 0.05
done

flags=(--headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$work/profile")
"$browser" "${flags[@]}" --dump-dom "$url/" > "$work/dom.html" 2> "$work/browser.log"
"$browser" "${flags[@]}" --window-size=412,915 --hide-scrollbars --screenshot="$work/page.png" \
  "$url/" >> "$work/browser.log" 2>&1
cp "$work/page.png" "$shot"
"$browser" "${flags[@]}" --window-size=412,1400 --hide-scrollbars \
  --screenshot="$work/scores.png" "$url/" >> "$work/browser.log" 2>&1
cp "$work/scores.png" "${shot%.png}-scores.png"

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
if [[ "$result" == accepted ]]; then echo "ok: the game's replay was verified"; else
  echo "FAIL: the game's replay was not verified ($result)"; status=1; fi
check "World high scores" "the world tables are on the page"
check "&lt;i&gt;Ada&lt;/i&gt; &amp; Bob" "the entry's name with markup is shown as text"
refuse "<i>Ada</i>" "no element was made from the entry's name"
check "href=\"/scores/replay?id=$id\"" "the entry links to its replay"
echo "screenshot: $shot"
echo "screenshot: ${shot%.png}-scores.png"
exit $status
