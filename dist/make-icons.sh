#!/bin/sh
# Renders the artwork made from the SVG icon, all of which is committed:
#   ./make-icons.sh            everything below
#   ./make-icons.sh installer  only the Windows installer's pictures
# - the icon, one PNG a size (the sizes in icon-sizes: every size Windows'
#   icon guidelines list, from the title bar's 16 at 100 % to 256), and the
#   Windows icon made of them: needs rsvg-convert (Debian package
#   librsvg2-bin) and icotool (icoutils);
# - the Windows installer's header (150x57 at 100 %), the icon on the header's
#   white, and the side picture of its welcome and finish pages (164x314), the
#   icon on a grey band as wizards have it, each at every scale below: needs
#   rsvg-convert and ImageMagick.
set -eu
cd "$(dirname "$0")"
sizes=$(cat icon-sizes)
id=org.marovine.Marovine

if [ "${1:-}" != installer ]; then
    pictures=""
    for size in $sizes; do
        mkdir -p "icons/$size"
        rsvg-convert --width "$size" --height "$size" --output "icons/$size/$id.png" $id.svg
        # As Windows keeps its own: 32-bit bitmaps with their mask, and the
        # 256-pixel one as the PNG it is.
        if [ "$size" -ge 256 ]; then
            pictures="$pictures --raw=icons/$size/$id.png"
        else
            pictures="$pictures icons/$size/$id.png"
        fi
    done
    # The program's, the installer's and the uninstaller's icon: Windows takes
    # the size it wants where there is one, and scales the next larger down
    # where there is none.
    icotool --create --output=windows/marovine.ico $pictures
fi

# The installer's pictures, one of each for every scale of the desktop that
# Windows offers up to 300 %, drawn at that scale from the SVG: the installer
# shows the largest one made for the desktop's scale or below, one to one, so
# that its discs stay round and sharp. At 100 % they have the sizes Modern UI
# was drawn for. NSIS reads only uncompressed BMP of version 3 without an
# alpha channel; the pictures are grey, so a palette of 8 bits holds them
# exactly (taken, undithered, from the picture rounded to 8 bits a channel).
bmp() { # output
    convert - +dither -type Palette -compress None BMP3:"$1"
}
for scale in 100 125 150 175 200 250 300; do
    at() { echo $(( ($1 * scale + 50) / 100 )); }
    rsvg-convert --width "$(at 132)" --height "$(at 132)" --output side-icon.png $id.svg
    rsvg-convert --width "$(at 46)" --height "$(at 46)" --output header-icon.png $id.svg
    convert -size "$(at 150)x$(at 57)" xc:white header-icon.png -gravity east -geometry "+$(at 4)+0" \
        -composite -alpha off PNG24:- | bmp "windows/installer-header-$scale.bmp"
    convert -size "$(at 164)x$(at 314)" xc:'#e4e4e4' side-icon.png -gravity north -geometry "+0+$(at 40)" \
        -composite -alpha off PNG24:- | bmp "windows/installer-side-$scale.bmp"
    rm side-icon.png header-icon.png
done
