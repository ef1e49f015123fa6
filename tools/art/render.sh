#!/bin/sh
# Renders every bitmap and icon of the program from the sources in this folder:
#   resources/bitmaps/*.png  status icons, scroll arrow, header logo and sign, built-in pictures
#   resources/icons/*.ico    window icons (32 x 32 and 16 x 16 in each file)
# Needs /usr/bin/python3 with numpy, rsvg-convert and ImageMagick's convert.
set -e
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
bitmaps="$top/resources/bitmaps"
icons="$top/resources/icons"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
py=/usr/bin/python3
mkdir -p "$bitmaps" "$icons"

# Opaque RGB on white: the program ANDs these onto its background.
flatten() {
    convert "$1" -background white -flatten -alpha off -type TrueColor -quality 95 -define png:exclude-chunks=date,time PNG24:"$2"
}

# 16 x 16 status icons, header logo and sign, drawn pixel by pixel.
$py "$here/icons16.py" "$here/icons16.txt" "$bitmaps"

# Scroll arrow, 90 x 90.
rsvg-convert "$here/arrayleft.svg" -o "$tmp/arrayleft.png"
flatten "$tmp/arrayleft.png" "$bitmaps/arrayleft.png"

# Window icons: the 16 x 16 images by pixel, the 32 x 32 ones from SVG.
$py "$here/icons16.py" "$here/window_icons16.txt" "$tmp"
for name in i_pirolda i_piroldah; do
    case $name in i_piroldah) kind=help ;; *) kind=main ;; esac
    $py "$here/window_icon.py" 32 $kind > "$tmp/$name-32.svg"
    rsvg-convert "$tmp/$name-32.svg" -o "$tmp/$name-32.png"
    convert "$tmp/$name-32.png" "$tmp/$name.png" "$icons/$name.ico"
done

# The five built-in pictures, each drawn by its own script.
for name in lepke norvela dompa ubra tabrovek; do
    $py "$here/$name.py" > "$tmp/$name.svg"
    rsvg-convert "$tmp/$name.svg" -o "$tmp/$name.png"
    flatten "$tmp/$name.png" "$bitmaps/$name.png"
done
