#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tellaro needs.
# Safe to run again: a machine that has every package is left alone, without apt-get, root or network.
set -euo pipefail

# Each name is the one dpkg reports as installed (not a name that apt resolves to another package), so
# the check below sees it once it is there.
packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
  qt6-tools-dev qt6-tools-dev-tools designer-qt6 qt6-svg-dev qt6-translations-l10n
  libsqlite3-dev sqlite3 libsodium-dev libcurl4-openssl-dev libcups2-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core fonts-dejavu-extra poppler-utils
  python3 python3-pyftpdlib
)

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

# A name that apt installs under another name would send every later start to apt again: say so now.
mapfile -t still < <(missing_packages)
if [ ${#still[@]} -gt 0 ]; then
  echo "install-deps: still not installed after apt-get: ${still[*]}" >&2
  exit 1
fi
