#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Myodex 3 needs, and fetches
# the database engine's source (SQLite3 Multiple Ciphers, which Debian does not package).
# Used by README.md, .ci/run and developers alike; safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev qt6-multimedia-dev libgl-dev
  qt6-translations-l10n
  libsimpleini-dev
  libminizip-dev zlib1g-dev
  pxlib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev  # the libFuzzer program of the unit's parsers (scripts/test.sh)
  xvfb xauth
  dpkg-dev file desktop-file-utils  # the Debian package (cpack's dependency scan) and its menu entry's check
  poppler-utils
  ca-certificates
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${packages[@]}"

# npm comes from Debian when the machine has none of its own (a Node.js install brings one).
bash "$(dirname "$0")/fetch-sqlite3mc.sh"
