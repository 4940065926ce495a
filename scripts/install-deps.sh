#!/usr/bin/env bash
# Installs the Debian packages Corvent needs to build, run and test, and nothing
# when they are all present already.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make
  libsdl2-dev libxmp-dev libfreetype-dev libpng-dev fonts-dejavu-core libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev
  clang libclang-rt-14-dev
  xvfb xauth
  curl python3
  desktop-file-utils appstream
)
# scripts/deb-check.sh also builds, checks and installs the Debian package.
if [[ ${1:-} == --deb ]]; then
  packages+=(dpkg-dev lintian man-db)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
