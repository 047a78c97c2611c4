#!/bin/sh
# Renders the PNG icons from the SVG, for the hicolor theme and the window.
# The PNGs are committed, so that building needs no renderer; run this after
# changing the SVG. Needs rsvg-convert (Debian's librsvg2-bin).
set -eu
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w $size -h $size org.vortak.Vortak.svg \
        -o "hicolor/${size}x${size}/apps/org.vortak.Vortak.png"
done
echo "rendered $(ls hicolor | wc -l) sizes into data/icons/hicolor"
