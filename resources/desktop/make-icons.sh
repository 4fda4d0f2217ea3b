#!/usr/bin/env bash
# Makes the PNG sizes of the application icon from myodex.svg (needs rsvg-convert from librsvg2-bin).
# The PNGs are committed, so building and packaging need nothing of this; run it after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" myodex.svg --output "icons/myodex-$size.png"
done
