#!/usr/bin/env bash
# Builds the Debian package from a build tree with CPack, runs lintian on it, installs it
# with apt-get, starts the installed game headless and the servers' --help, checks the
# desktop files and the service units, then removes and purges it and checks that nothing
# is left. Refuses to run where corvent is installed already (it would remove it).
#
#   scripts/deb-check.sh [BUILD_DIR]      (default: build; configured and built when needed)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build}")
"$here/scripts/install-deps.sh" --deb
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
started=$(date +%s)
step() { printf '\n== %s (%ss)\n' "$*" $(($(date +%s) - started)); }
fail() {
  echo "deb-check: $*" >&2
  exit 1
}

if dpkg-query -W -f='${Status}' corvent 2>/dev/null | grep -q 'installed'; then
  fail "corvent is installed on this machine already; remove it first"
fi

step "Building the package"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build"
rm -f "$build"/corvent_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/corvent_*.deb)
echo "$deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

step "lintian"
# Errors fail the check; warnings and the rest are listed.
lintian -I -E --pedantic --tag-display-limit 0 --fail-on error "$deb" | tee "$build/lintian.txt"

step "Installing"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >/dev/null
files=$(dpkg -L corvent)
app_id=$(basename /usr/share/applications/*.Corvent.desktop .desktop)

step "The installed programs"
for program in /usr/games/corvent /usr/games/corvent-room /usr/games/corvent-master \
  /usr/games/corvent-autoplay; do
  [[ -x $program ]] || fail "$program is missing"
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
printf '0 move 320 240\n1300 screenshot menu.png\n+10 end\n' >"$home/menu.txt"
(cd "$home" && HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
  /usr/games/corvent --headless --script menu.txt)
[[ $(head -c 8 "$home/menu.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "the installed game wrote no main-menu screenshot"
echo "main menu: $home/menu.png ($(stat -c %s "$home/menu.png") bytes)"
/usr/games/corvent-room --help | grep -q -- '--port' || fail "corvent-room --help"
/usr/games/corvent-master --help | grep -q -- '--db' || fail "corvent-master --help"
man -w corvent corvent-room corvent-master corvent-autoplay 2>/dev/null || true
desktop-file-validate "/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"

step "The service units"
for unit in corvent-room corvent-master; do
  file=/lib/systemd/system/$unit.service
  [[ -f $file ]] || fail "$file is missing"
  grep -q "^ExecStart=/usr/games/$unit " "$file" || fail "$file does not start /usr/games/$unit"
  grep -q '^User=corvent$' "$file" || fail "$file names no service user"
  grep -q "^StateDirectory=$unit\$" "$file" || fail "$file has no state directory"
  if ls /etc/systemd/system/*.wants/"$unit.service" >/dev/null 2>&1; then
    fail "$unit is enabled by the package"
  fi
  if command -v systemd-analyze >/dev/null; then
    systemd-analyze verify "$file" || fail "systemd-analyze verify $file"
  fi
done
getent passwd corvent >/dev/null || fail "the service user corvent was not created"

step "Removing and purging"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q corvent >/dev/null
[[ ! -e /usr/games/corvent ]] || fail "/usr/games/corvent is still there after remove"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q corvent >/dev/null
if dpkg-query -W -f='${Status}' corvent 2>/dev/null | grep -qv 'not-installed'; then
  fail "corvent is not purged: $(dpkg-query -W -f='${Status}' corvent)"
fi
left=0
while read -r path; do
  if [[ (-f $path || -L $path) && ! -d $path ]]; then
    echo "left behind: $path"
    left=1
  fi
done <<<"$files"
for dir in /usr/share/corvent /usr/share/doc/corvent /var/lib/corvent-room /var/lib/corvent-master; do
  if [[ -e $dir ]]; then
    echo "left behind: $dir"
    left=1
  fi
done
((left == 0)) || fail "files are left after the purge"

step "Done: built, checked, installed, run, removed and purged"
