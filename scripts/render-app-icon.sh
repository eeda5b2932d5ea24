#!/usr/bin/env bash
# Renders the program's icon drawing (packaging/icons/corvana.svg) into the PNG sizes of the hicolor theme
# (packaging/icons/<size>/corvana.png), which are committed. Run by hand after the drawing changed; needs
# Debian's librsvg2-bin.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
command -v rsvg-convert >/dev/null || { echo "render-app-icon: needs rsvg-convert (apt-get install librsvg2-bin)" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$size"
  rsvg-convert -w "$size" -h "$size" corvana.svg -o "$size/corvana.png"
done
