#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tellaro needs.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
  qt6-tools-dev qt6-tools-dev-tools libqt6svg6-dev qt6-translations-l10n
  libsqlite3-dev sqlite3 libsodium-dev libcurl4-openssl-dev libcups2-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core fonts-dejavu-extra poppler-utils
  python3 python3-pyftpdlib
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
