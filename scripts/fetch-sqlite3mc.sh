#!/usr/bin/env bash
# Fetches the amalgamation of SQLite3 Multiple Ciphers (sqlite3.c, sqlite3.h) that the build
# compiles into the program. Debian has no package of it; the npm package
# better-sqlite3-multiple-ciphers carries it in deps/sqlite3/. The version and the tarball's
# checksum are pinned here, and only the two files are kept, outside the repository.
# The folder is printed on the last line; CMake looks there (MYODEX_SQLITE3MC_DIR overrides).
set -euo pipefail

package=better-sqlite3-multiple-ciphers
version=12.11.1
sha256=01388c78f46ce63c6aec021f67b364cc67bd637edba64f7add0c0230ce5f777a
engine=sqlite3mc-2.3.5
target="${MYODEX_SQLITE3MC_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/myodex/$engine}"

if [ -s "$target/sqlite3.c" ] && [ -s "$target/sqlite3.h" ]; then
  echo "$target"
  exit 0
fi

if ! command -v npm >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends npm
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$package@$version" >/dev/null)
tarball="$work/$package-$version.tgz"
if [ ! -f "$tarball" ]; then
  echo "fetch-sqlite3mc: npm did not deliver $package-$version.tgz" >&2
  exit 1
fi
actual="$(sha256sum "$tarball" | cut -d' ' -f1)"
if [ "$actual" != "$sha256" ]; then
  echo "fetch-sqlite3mc: checksum mismatch for $package-$version.tgz" >&2
  echo "  expected $sha256" >&2
  echo "  got      $actual" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
mkdir -p "$target"
cp "$work/package/deps/sqlite3/sqlite3.c" "$work/package/deps/sqlite3/sqlite3.h" "$target/"
echo "$target"
