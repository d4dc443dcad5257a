#!/bin/sh
# Renders the launcher icons from the SVG, one PNG a size for the hicolor
# theme, and the Windows icon made of them. Needs rsvg-convert (Debian
# package librsvg2-bin) and ImageMagick.
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
    mkdir -p "icons/$size"
    rsvg-convert --width "$size" --height "$size" \
        --output "icons/$size/org.marovine.Marovine.png" org.marovine.Marovine.svg
done
# The Windows icon holds the same pictures, the largest as 32-bit PNG, as
# Windows keeps it (needs ImageMagick).
convert icons/16/org.marovine.Marovine.png icons/32/org.marovine.Marovine.png \
    icons/48/org.marovine.Marovine.png icons/64/org.marovine.Marovine.png \
    icons/128/org.marovine.Marovine.png icons/256/org.marovine.Marovine.png \
    -define png:format=png32 windows/marovine.ico
