#!/usr/bin/env bash
# The Debian package of this build, checked from the outside (see CMakeLists.txt beside this file).
#
#   package_test.sh build|contents|desktop_entry|installed_start
#
# The environment names the tools and folders: MYODEX_CPACK, MYODEX_DPKG_DEB,
# MYODEX_DESKTOP_FILE_VALIDATE, MYODEX_BUILD (the build folder), MYODEX_PACKAGE_WORK (where the
# package is made and unpacked), MYODEX_VERSION, MYODEX_FOLDER_PROBE.
set -euo pipefail

work=$MYODEX_PACKAGE_WORK
root=$work/root
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

need() {
  if [[ -z ${1:-} || ! -x $1 ]]; then
    echo "FAILED: $2 is not installed (bash scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
}

package_file() {
  local found=("$work"/out/myodex_"$MYODEX_VERSION"_*.deb)
  [[ -f ${found[0]} ]] || { echo "FAILED: no package in $work/out (packaging.deb_builds failed?)" >&2; exit 1; }
  echo "${found[0]}"
}

# Makes the package with the build's own CPack configuration and unpacks it into a clean root.
build() {
  need "$MYODEX_CPACK" cpack
  need "$MYODEX_DPKG_DEB" dpkg-deb
  rm -rf "$work"
  mkdir -p "$work"
  if ! "$MYODEX_CPACK" -G DEB --config "$MYODEX_BUILD/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack -G DEB"
    return
  fi
  local deb
  deb=$(package_file)
  "$MYODEX_DPKG_DEB" -x "$deb" "$root"
  "$MYODEX_DPKG_DEB" -f "$deb" > "$work/control"
  echo "made $(basename "$deb") ($(du -h "$deb" | cut -f1))"
  cat "$work/control"
}

contents() {
  local file
  for file in usr/bin/myodex usr/bin/myodex-unit-sim usr/bin/myodex-unit-probe \
    usr/share/applications/myodex.desktop usr/share/icons/hicolor/scalable/apps/myodex.svg \
    usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/myodex.png \
    "usr/share/myodex/Myodex Software.pdf" usr/share/myodex/Images/Logos/ZEL_logo.png; do
    [[ -s $root/$file ]] || fail "the package holds no $file"
  done
  for file in usr/bin/myodex usr/bin/myodex-unit-sim usr/bin/myodex-unit-probe; do
    [[ -x $root/$file ]] || fail "$file is not executable"
  done
  [[ $(head -c 5 "$root/usr/share/myodex/Myodex Software.pdf") == "%PDF-" ]] || fail "the manual is no PDF"
  # In a build the program finds the manual beside itself.
  [[ -s "$MYODEX_BUILD/Myodex Software.pdf" ]] || fail "the build has no manual beside the program"

  # Only what a user needs: the three programs, their data, menu entry and icons; nothing of the
  # build or the tests.
  local unexpected
  unexpected=$(cd "$root" && find . -type f | grep -v -E '^\./usr/(bin/myodex(-unit-sim|-unit-probe)?$|share/(myodex/|applications/myodex\.desktop$|icons/hicolor/[^/]+/apps/myodex\.(png|svg)$))' || true)
  [[ -z $unexpected ]] || fail "unexpected files in the package: $unexpected"

  grep -qx "Package: myodex" "$work/control" || fail "the package is not named myodex"
  grep -qx "Version: $MYODEX_VERSION" "$work/control" || fail "the package version is not $MYODEX_VERSION"
  # Depends: the libraries the programs link (found by dpkg-shlibdeps) and Qt's German texts.
  local depends names name
  depends=$(sed -n 's/^Depends: //p' "$work/control")
  names=$(tr ',' '\n' <<< "$depends" | sed 's/^ *//; s/[ (].*//' | sort -u)
  for name in qt6-translations-l10n libc6 libqt6core6 libqt6widgets6; do
    grep -qx "$name" <<< "$names" || fail "Depends lacks $name: $depends"
  done
  for name in $names; do
    [[ $name == qt6-translations-l10n ]] && continue
    # Every other dependency is a package that holds a shared library.
    grep -q '\.so' <<< "$(dpkg -L "$name" 2> /dev/null)" || fail "Depends names $name, which holds no shared library"
  done
}

desktop_entry() {
  need "$MYODEX_DESKTOP_FILE_VALIDATE" desktop-file-validate
  local entry=$root/usr/share/applications/myodex.desktop
  "$MYODEX_DESKTOP_FILE_VALIDATE" "$entry" || fail "desktop-file-validate refuses the entry"
  value() { sed -n "s/^$1=//p" "$entry"; }
  [[ $(value Name) == "Myodex 3" ]] || fail "Name is not Myodex 3"
  [[ -n $(value Comment) ]] || fail "the entry has no comment"
  [[ $(value Categories) == *Science\;* && $(value Categories) == *MedicalSoftware\;* ]] ||
    fail "Categories lack Science or MedicalSoftware"
  [[ -x $root/usr/bin/$(value Exec | cut -d' ' -f1) ]] || fail "Exec names no installed program"
  [[ -f $root/usr/share/icons/hicolor/48x48/apps/$(value Icon).png ]] || fail "Icon names no installed icon"
}

# The installed program finds its data folder and starts from the unpacked package (a copy of it,
# so that the other tests see the package as it came).
installed_start() {
  local home=$work/start
  rm -rf "$home"
  mkdir -p "$home/documents/ZEL Labs/Myodex" "$home/documents/ZEL Labs/ZelDB30" "$home/common" "$home/data"
  cp -a "$root" "$home/root"
  local root=$home/root

  # The folder look-up of the program, run from the installed bin/.
  cp "$MYODEX_FOLDER_PROBE" "$root/usr/bin/myodex-folder-probe"
  local found
  found=$(env -u MYODEX_PROGRAM_DATA "$root/usr/bin/myodex-folder-probe")
  [[ $found == "$root/usr/share/myodex" ]] || fail "the installed program looks for its data in $found"
  [[ -f "$found/Myodex Software.pdf" && -d "$found/Images/Logos" ]] ||
    fail "the data folder $found holds no manual or pictures"

  # The program itself, with settings in place so that no first-start window waits for a user: it
  # writes its template database, opens the database and keeps running in its main loop.
  printf '[Settings]\nParadoxImported=1\n[Database]\nOptional Path=%s\nEncryption=0\n' \
    "$home/documents/ZEL Labs/ZelDB30/zel.s3db" > "$home/documents/ZEL Labs/Myodex/Settings.ini"
  env -u MYODEX_PROGRAM_DATA HOME="$home" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
    MYODEX_DOCUMENTS="$home/documents" MYODEX_COMMON_DOCUMENTS="$home/common" MYODEX_DATA_DIR="$home/data" \
    "$root/usr/bin/myodex" > "$home/program.log" 2>&1 &
  local pid=$! started=0
  for _ in $(seq 600); do
    if ! kill -0 "$pid" 2> /dev/null; then break; fi
    if [[ -s $home/data/tmp_db/default_zel.s3db && -s "$home/documents/ZEL Labs/ZelDB30/zel.s3db" ]]; then
      started=1
      break
    fi
    sleep 0.1
  done
  # Still running a moment later: the start-up is over and the main loop runs.
  sleep 2
  if [[ $started == 1 ]] && kill -0 "$pid" 2> /dev/null; then
    kill "$pid"
    wait "$pid" 2> /dev/null || true
  else
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    cat "$home/program.log" >&2
    fail "the installed program did not start (database and template database written, still running)"
  fi
}

case ${1:-} in
  build | contents | desktop_entry | installed_start) "$1" ;;
  *)
    echo "usage: $0 build|contents|desktop_entry|installed_start" >&2
    exit 2
    ;;
esac
exit $((failures > 0))
