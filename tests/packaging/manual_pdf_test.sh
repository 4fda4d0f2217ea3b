#!/usr/bin/env bash
# The manual tool on small manuals: a good one becomes an A4 PDF with a cover, a contents page with
# page numbers and each chapter on a page of its own; one that names a missing picture fails and
# leaves the previous PDF as it was.
#
#   manual_pdf_test.sh TOOL PICTURE     (PICTURE: any PNG; pdfinfo and pdftotext from poppler-utils)
set -euo pipefail
tool=$1
picture=$2
for program in pdfinfo pdftotext; do
  command -v "$program" > /dev/null || { echo "FAILED: $program is not installed (poppler-utils)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$work/good/images" "$work/bad"
cp "$picture" "$work/good/images/bild.png"
cat > "$work/good/manual.md" << 'MD'
# Kapitel Eins

Ein Absatz mit **fettem** Text.

![Bild](images/bild.png)

## Abschnitt

| Spalte | Wert |
|---|---|
| a | b |

# Kapitel Zwei

Noch ein Absatz.
MD
QT_QPA_PLATFORM=offscreen "$tool" --version 9.8.7 "$work/good/manual.md" "$work/good/out.pdf" > /dev/null ||
  fail "a good manual was refused"
info=$(pdfinfo "$work/good/out.pdf" 2> /dev/null || true)
grep -q "^Pages: *4$" <<< "$info" || fail "expected 4 pages (cover, contents, two chapters): $info"
grep -q "^Page size:.*(A4)" <<< "$info" || fail "the pages are not A4: $info"
text() { pdftotext -f "$1" -l "$1" -layout "$work/good/out.pdf" - | tr -s ' '; }
grep -q "Version 9.8.7" <<< "$(text 1)" || fail "the cover shows no version"
contents=$(text 2)
grep -q "Kapitel Eins 3" <<< "$contents" || fail "the contents lack 'Kapitel Eins 3': $contents"
grep -q "Abschnitt 3" <<< "$contents" || fail "the contents lack 'Abschnitt 3': $contents"
grep -q "Kapitel Zwei 4" <<< "$contents" || fail "the contents lack 'Kapitel Zwei 4': $contents"
grep -q "Seite 4 von 4" <<< "$(text 4)" || fail "the last page's footer is not 'Seite 4 von 4'"

# A missing picture: the run fails, and the PDF of the last good run stays.
sed 's/bild.png/fehlt.png/' "$work/good/manual.md" > "$work/bad/manual.md"
echo "old" > "$work/bad/out.pdf"
if QT_QPA_PLATFORM=offscreen "$tool" "$work/bad/manual.md" "$work/bad/out.pdf" > /dev/null 2>&1; then
  fail "a manual with a missing picture was accepted"
fi
[[ $(cat "$work/bad/out.pdf") == old ]] || fail "the failed run changed the previous PDF"
[[ ! -e $work/bad/out.pdf.part ]] || fail "the failed run left a partial PDF"
exit $((failures > 0))
