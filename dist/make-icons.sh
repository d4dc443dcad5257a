#!/bin/sh
# Renders the launcher icons from the SVG, one PNG a size for the hicolor
# theme. Needs rsvg-convert (Debian package librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
    mkdir -p "icons/$size"
    rsvg-convert --width "$size" --height "$size" \
        --output "icons/$size/org.marovine.Marovine.png" org.marovine.Marovine.svg
done
