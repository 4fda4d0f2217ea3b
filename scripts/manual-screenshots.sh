#!/usr/bin/env bash
# Makes the screenshots of the user manual (docs/manual/images/*.png) from the built program.
#
#   bash scripts/manual-screenshots.sh [BUILD_FOLDER]        (default: build)
#
# MYODEX_SCREEN=1600x1000 takes them on a larger screen and MYODEX_SHOTS=FOLDER writes them elsewhere
# (to look at the windows on another screen size without touching the manual's pictures).
#
# The program runs on a virtual X display (Xvfb) with its own temporary documents, settings and
# database, and talks to the unit simulator of the same build; xdotool drives it like a user would:
# first start, settings, machine list, a group with two persons, the service windows. Each window is
# taken with ImageMagick's import and given a plain title bar (there is no window manager to draw one).
# A window that does not appear in time is reported and left out, so the script can be run again as
# the program grows; the manual only shows pictures that exist.
#
# Needs: Xvfb, xdotool, ImageMagick (import, convert). Nothing outside the temporary folder and
# docs/manual/images (or MYODEX_SHOTS) is touched. The coordinates below are those of the 1280 x 800
# screen; the windows they click keep their places on a larger one.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${MYODEX_SHOTS:-$root/docs/manual/images}
screen=${MYODEX_SCREEN:-1280x800}
program=$build/myodex
simulator=$build/tools/myodex-unit-sim

for tool in Xvfb xdotool import convert; do
  command -v "$tool" > /dev/null || { echo "manual-screenshots: $tool is missing" >&2; exit 1; }
done
[[ -x $program && -x $simulator ]] || { echo "manual-screenshots: build $build first" >&2; exit 1; }
# ImageMagick's own convert, whatever else stands first in PATH under that name.
magick=convert
[[ -x /usr/bin/convert ]] && magick=/usr/bin/convert

# A fixed folder, so that the paths the windows show stay the same from run to run.
work=${TMPDIR:-/tmp}/myodex-handbuch
rm -rf "$work"
mkdir -p "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
number=90
while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
Xvfb ":$number" -screen 0 "${screen}x24" -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$number"
for _ in $(seq 50); do xdotool getmouselocation > /dev/null 2>&1 && break; sleep 0.1; done

"$simulator" --link "$work/unit" --peak 62 --onset-file "$work/onset" > "$work/simulator.log" 2>&1 &
pids+=($!)

# The windows show folders (documents, backup, logos, the database file). So that the pictures show
# those of a typical installation and nothing of the machine they were made on, the program runs in
# a mount namespace of its own where the temporary folder is seen as /home (the user "anwender") and
# a copy of the pictures as /opt/myodex. Where namespaces are not allowed, it runs with the
# temporary folder's own paths.
mkdir -p "$work/home/anwender/Dokumente" "$work/home/anwender/Öffentlich" "$work/home/anwender/.local" \
  "$work/opt/myodex" "$out"
cp -r "$build/Images" "$work/opt/myodex/"
home=/home/anwender
data=/opt/myodex
wrap=(unshare --user --map-root-user --mount sh -c 'mount --bind "$0/home" /home && mount --bind "$0/opt" /opt && shift && exec "$@"' "$work" --)
if ! "${wrap[@]}" true 2> /dev/null; then
  echo "manual-screenshots: no mount namespace here; the pictures show the temporary folder's paths" >&2
  wrap=()
  home=$work/home/anwender
  data=$work/opt/myodex
fi
start_program() {
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work" DISPLAY="$DISPLAY" \
    LANG=de_DE.UTF-8 QT_QPA_PLATFORM=xcb \
    MYODEX_DOCUMENTS="$home/Dokumente" MYODEX_COMMON_DOCUMENTS="$home/Öffentlich" \
    MYODEX_DATA_DIR="$home/.local/myodex" MYODEX_PROGRAM_DATA="$data" MYODEX_SERIAL_PORTS="$work/unit" \
    "${wrap[@]}" "$program" > "$work/program.log" 2>&1 &
  pids+=($!)
}

# The id of the visible window with exactly this caption, waiting up to $2 seconds (default 15).
# xdotool matches the window's WM_NAME byte by byte, and Qt writes a character outside ASCII there
# in more bytes than one: such a character matches any bytes.
pattern() { printf '^%s$' "$1" | LC_ALL=C sed 's/[^ -~][^ -~]*/.*/g'; }

window() {
  local name=$1 limit=${2:-15} id
  for _ in $(seq $((limit * 5))); do
    id=$(LC_ALL=C xdotool search --onlyvisible --name "$(pattern "$name")" 2> /dev/null | tail -1 || true)
    if [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  echo "manual-screenshots: the window \"$name\" did not appear" >&2
  return 1
}

gone() {
  for _ in $(seq 50); do
    LC_ALL=C xdotool search --onlyvisible --name "$(pattern "$1")" > /dev/null 2>&1 || return 0
    sleep 0.2
  done
}

focus() { xdotool windowfocus --sync "$1" 2> /dev/null || true; sleep 0.3; }
press() { xdotool key --delay 120 "$@"; sleep 0.5; }
write() { xdotool type --delay 15 "$1"; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.6; }

# Takes the window into $out/$2.png with a title bar showing its caption.
shot() {
  local id=$1 file=$out/$2.png caption
  sleep "${3:-0.8}"
  caption=$(xdotool getwindowname "$id")
  import -window "$id" "$work/raw.png"
  "$magick" "$work/raw.png" -background '#2b5f93' -gravity north -splice 0x24 \
    -font DejaVu-Sans -pointsize 13 -fill white -gravity northwest -annotate +9+4 "$caption" \
    -bordercolor '#2b5f93' -border 1 +dither -colors 256 -strip "PNG8:$file"
  echo "manual-screenshots: $(basename "$file") ($caption)"
}

# The size of a window as "WIDTH HEIGHT".
size() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  echo "$WIDTH $HEIGHT"
}

# Clicks a point given from the window's lower right corner: the buttons there keep their place
# when the window is larger on a larger screen.
corner_click() {
  local w h
  read -r w h < <(size "$1")
  click "$1" $((w - $2)) $((h - $3))
}

# Clicks the step button of the test window ("Messen", "Speichern").
step_button() { corner_click "$1" 188 24; }

# Runs one step; a step whose window does not come is skipped with its message.
step() { "$@" || echo "manual-screenshots: step $1 left out" >&2; }

first_start() {
  local id
  id=$(window "Einstellungen und Datenbank" 30) || return 1
  shot "$id" erster-start
  focus "$id"; press Return
  id=$(window "Einstellungen") || return 1
  shot "$id" einstellungen
  click "$id" 264 24
  shot "$id" verschluesselung
  click "$id" 480 514
  gone "Einstellungen"
}

machine_list() {
  local id box
  id=$(window "Geräteliste" 30) || return 1
  # A new database has no machine switched on, and the list says so first.
  box=$(window "Myodex 3" 5) && focus "$box" && press Return
  focus "$id"
  # Biceps/Triceps, Chest Press, Lat Pull, Twist and Abdomen/Back are switched on for testing.
  for y in 36 148 190 372 442; do click "$id" 42 "$y"; done
  click "$id" 110 162
  shot "$id" geraeteliste
  corner_click "$id" 52 23
  gone "Geräteliste"
}

main_id() { window "Myodex 3" 5 | head -1; }

# A message box (captioned with the program's title, like the main window) that appears within $2 s.
message_box() {
  local main=$1 limit=${2:-15} id
  for _ in $(seq $((limit * 5))); do
    for id in $(LC_ALL=C xdotool search --onlyvisible --name "$(pattern "Myodex 3")" 2> /dev/null); do
      if [[ $id != "$main" ]]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.2
  done
  echo "manual-screenshots: no message box appeared" >&2
  return 1
}

group_and_persons() {
  local main id
  main=$(main_id) || return 1
  click "$main" 281 45
  id=$(window "Gruppeninformation") || return 1
  focus "$id"
  write "Leistungssport"; press Tab
  write "Jonas"; press Tab
  write "Keller"; press Tab
  write "0721 5550123"; press Tab
  write "j.keller@example.org"
  shot "$id" gruppe
  press Return
  gone "Gruppeninformation"
  # The new group in the tree, then a person in it.
  click "$main" 110 128
  click "$main" 448 45
  person "Anna" "Berg" "Lindenstraße 4" "76133" "Karlsruhe" "Germany" "0721 5550188" \
    "anna.berg@example.org" "K-1042" 168 61 female "14.03.1994" personeninformation || return 1
  click "$main" 110 128
  click "$main" 448 45
  person "Tobias" "Wagner" "Am Markt 12" "76227" "Karlsruhe" "Germany" "0721 5550107" \
    "" "K-1043" 183 79 male "02.11.1988" || return 1
}

# Fills the person window that is opening and confirms it; with a last argument, takes it first.
person() {
  local id
  id=$(window "Personeninformation") || return 1
  focus "$id"
  write "$1"; press Tab
  write "$2"; press Tab
  write "$3"; press Tab
  write "$4"; press Tab
  write "$5"; press Tab
  write "$6"; press Tab
  write "$7"; press Tab
  write "$8"; press Tab
  write "$9"
  click "$id" 530 50; press ctrl+a; write "${10}"
  click "$id" 530 78; press ctrl+a; write "${11}"
  if [[ ${12} == female ]]; then click "$id" 600 107; fi
  click "$id" 520 135; press ctrl+a; write "${13}"
  if [[ -n ${14:-} ]]; then shot "$id" "${14}"; fi
  click "$id" 541 393
  gone "Personeninformation"
}

main_window() {
  local main
  main=$(main_id) || return 1
  click "$main" 33 128
  click "$main" 110 128
  shot "$main" hauptfenster
}

# Opens a menu of the main window's menu row and walks it with the keyboard.
menu() {
  local main=$1 x=$2
  shift 2
  click "$main" "$x" 10
  press "$@"
}

service_windows() {
  local main id
  main=$(main_id) || return 1
  menu "$main" 163 i
  if id=$(window "Identifikation"); then
    shot "$id" identifikation 6
    focus "$id"; press Escape; gone "Identifikation"
  fi
  menu "$main" 163 k
  if id=$(message_box "$main" 5); then
    focus "$id"; press Return
  fi
  if id=$(window "Kalibrierung"); then
    shot "$id" kalibrierung 4
    focus "$id"; press Escape; gone "Kalibrierung"
  fi
  menu "$main" 163 a
  if id=$(window "Allgemeine Datenerhebung"); then
    # Ten seconds hold the simulator's whole contraction, which starts 5.5 s after Go.
    sleep 4
    click "$id" 460 47; press ctrl+a; write "10"
    click "$id" 596 99
    shot "$id" datenerfassung 12
    focus "$id"; press Escape; gone "Allgemeine Datenerhebung"
  fi
}

database_windows() {
  local main id
  main=$(main_id) || return 1
  menu "$main" 22 Down Down Right Down Down Down Down Return
  if id=$(window "Datenbankinformation"); then
    shot "$id" datenbankinformation
    focus "$id"; press Return; gone "Datenbankinformation"
  fi
  menu "$main" 22 Down Down Right Down Return
  if id=$(window "Datenbank synchronisieren"); then
    shot "$id" synchronisieren
    focus "$id"; press Escape; gone "Datenbank synchronisieren"
  fi
  menu "$main" 220 Down Down Return
  if id=$(window "Info"); then
    shot "$id" info
    focus "$id"; press Escape; gone "Info"
  fi
  click "$main" 127 45
  click "$main" 124 174; write "Berg"; press Return
  shot "$main" suche
  click "$main" 48 45
}

# One measured performance: Messen, the countdown and the recording, then the answer to the
# question under the chart (Return answers "Ja"); with a name, the window is taken at the question,
# with a second one also in the middle of the recording.
measure() {
  local id=$1 name=$2 recording=${3:-} answer=${4:-Return}
  focus "$id"
  step_button "$id"
  # Five seconds of countdown, five of recording; the simulator's contraction starts 5.5 s after the
  # click and holds its peak from 6.3 s on.
  if [[ -n $recording ]]; then
    sleep 7.2
    shot "$id" "$recording" 0
    sleep 3.5
  else
    sleep 11
  fi
  if [[ -n $name ]]; then shot "$id" "$name" 0.3; fi
  focus "$id"; press "$answer"
  sleep 1
}

# A test of Anna Berg on the Chest Press with two contractions for each side, measured on the
# simulator; its analysis (bars, lines, the comparison of the sides) and the report's preview.
test_run() {
  local main id lever save
  main=$(main_id) || return 1
  click "$main" 520 94
  click "$main" 1105 45
  id=$(window "Myodex Test" 10) || return 1
  shot "$id" testvorbereitung
  focus "$id"; press Return
  sleep 3
  click "$id" 352 161
  click "$id" 170 174
  shot "$id" testeinstellungen
  click "$id" 588 494
  if lever=$(window "Auswahl Hebelarm" 5); then
    shot "$lever" hebelarm
    focus "$lever"; press Return
  fi
  measure "$id" ""
  # The person pushes during the countdown: the contraction starts 3 s after the click, so the
  # recording begins on its plateau; the question shows the trial's flags, and "Nein" measures again.
  echo 3 > "$work/onset"
  measure "$id" durchfuehrung-pruefung "" n
  rm -f "$work/onset"
  measure "$id" "" testdurchfuehrung-messung
  measure "$id" ""
  measure "$id" testdurchfuehrung
  step_button "$id"
  save=$(window "Test speichern" 10) || return 1
  shot "$save" test-speichern
  focus "$save"; press Return
  gone "Test speichern"

  # The analysis opens by itself below the main window's menu and tool bar: lines, then the
  # comparison of the movements on its second page.
  id=$(window "Analyse" 20) || return 1
  shot "$id" analyse-balken 1.5
  click "$id" 931 184
  shot "$id" analyse 1.5
  click "$id" 140 657
  shot "$id" analyse-vergleich 1.5
  # Elsewhere than the manual, the whole screen too: where the analysis opened beside the main window.
  if [[ -n ${MYODEX_SHOTS:-} ]]; then import -window root "$out/bildschirm-analyse.png"; fi
  click "$main" 806 45
  local preview box
  if preview=$(window "Testbericht .Vorschau." 10); then
    shot "$preview" bericht-vorschau 3
    focus "$preview"; press Escape
  elif box=$(message_box "$main" 3); then
    focus "$box"; press Return
  fi
  xdotool windowmove "$id" "${screen%x*}" 0
  sleep 1
}

# A further test of Anna Berg, typed in by hand: two contractions for each side, left then right;
# with a name, the window is taken with the values typed.
manual_test() {
  local main id lever
  main=$(main_id) || return 1
  sleep 1
  click "$main" 520 94
  click "$main" 1105 45
  id=$(window "Myodex Test" 10) || return 1
  focus "$id"; press Return
  sleep 2
  click "$id" 352 161
  click "$id" 218 267
  click "$id" 588 494
  if lever=$(window "Auswahl Hebelarm" 5); then
    focus "$lever"; press Return
  fi
  sleep 1
  # The values are typed with the decimal comma of the German locale the program runs in.
  click "$id" 296 222; write "$1"
  click "$id" 406 222; write "$2"
  click "$id" 296 296; write "$3"
  click "$id" 406 296; write "$4"
  if [[ -n ${5:-} ]]; then shot "$id" "$5"; fi
  click "$id" 586 494
  id=$(window "Test speichern" 10) || return 1
  focus "$id"; press Return
  gone "Test speichern"
}

# The comparison of Anna Berg's three tests.
comparison() {
  local main id
  main=$(main_id) || return 1
  sleep 1
  click "$main" 520 94
  click "$main" 997 45
  id=$(window "Tests vergleichen" 20) || return 1
  shot "$id" vergleich 2
  # One movement: the change against the first test at each point, marked where it is real. The
  # movement list stands at the window's right edge.
  local w h
  read -r w h < <(size "$id")
  click "$id" $((w - 126)) 167
  press Down Return
  shot "$id" vergleich-markiert 2
  xdotool windowmove "$id" "${screen%x*}" 0
}

start_program
step first_start
step machine_list
step group_and_persons
step main_window
step service_windows
step database_windows
step test_run
step manual_test "58,5" "60" "57" "61,5" manuelle-eingabe
step manual_test "64" "66,5" "61" "63,5"
step comparison
