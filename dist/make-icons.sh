#!/bin/sh
# Renders the artwork made from the SVG icon, all of which is committed:
#   ./make-icons.sh            everything below
#   ./make-icons.sh installer  only the Windows installer's pictures
# - the launcher icons, one PNG a size (the sizes in icon-sizes) for the
#   hicolor theme, and the Windows icon made of them: needs rsvg-convert
#   (Debian package librsvg2-bin) and ImageMagick;
# - the Windows installer's header (150x57), the largest icon on the header's
#   white, and the side picture of its welcome and finish pages (164x314), the
#   icon on a grey band as wizards have it: needs ImageMagick.
set -eu
cd "$(dirname "$0")"
sizes=$(cat icon-sizes)
id=org.marovine.Marovine

if [ "${1:-}" != installer ]; then
    pngs=""
    for size in $sizes; do
        mkdir -p "icons/$size"
        rsvg-convert --width "$size" --height "$size" --output "icons/$size/$id.png" $id.svg
        pngs="$pngs icons/$size/$id.png"
    done
    # The Windows icon holds the same pictures, the largest as 32-bit PNG, as
    # Windows keeps it.
    convert $pngs -define png:format=png32 windows/marovine.ico
fi

# NSIS reads only uncompressed BMP of version 3, without an alpha channel.
largest=icons/$(echo "$sizes" | tr ' ' '\n' | sort -n | tail -1)/$id.png
convert -size 150x57 xc:white \( "$largest" -resize 49x49 \) -gravity east -geometry +4+0 \
    -composite -alpha off -type TrueColor BMP3:windows/installer-header.bmp
convert -size 164x314 xc:'#e4e4e4' \( "$largest" -resize 132x132 \) -gravity north -geometry +0+40 \
    -composite -alpha off -type TrueColor BMP3:windows/installer-side.bmp
