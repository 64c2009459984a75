# Pictures made by other programs, read by the real mvtiles: the cases
# that once came back wrong with no word. A GIF whose first frame ImageMagick placed inside a
# larger screen came back moved to the top left; a monochrome PCX from netpbm whose header
# palette is empty, as files of the CGA's days have it, came back all black. And the rules of
# reading a part of a picture (--crop) and near colours (--nearest) on pictures those programs
# made.
source "$(dirname "$0")/lib.sh" "$1"
mvtiles="$(dirname "$E2E_APP")/mvtiles"
cd "$E2E_WORK"

# Three different tiles, so that slice has slots for all of them.
e2e_write_bank framed.cga 128 "(x / 2 + y + n % 3) % 4"
"$mvtiles" topng framed.cga framed.png
convert framed.png -page 288x160+16+16 GIF:framed.gif
if "$mvtiles" slice framed.gif cells.cga cells.map 2>err.txt; then
    e2e_fail "slice read the screen around the GIF's first frame without --transparent"
fi
grep -q "^mvtiles: framed.gif: pixel (0, 0), outside the first frame (256 x 128 at (16, 16)), is transparent;" err.txt ||
    e2e_fail "slice's refusal: $(cat err.txt)"
[ ! -e cells.cga ] || e2e_fail "slice wrote a bank when it refused"
"$mvtiles" slice framed.gif cells.cga cells.map --transparent 0 || e2e_fail "slice --transparent 0"
e2e_expect_eq "$(stat -c %s cells.map)" 180 "cells in the map of the 288 x 160 screen"
"$mvtiles" map cells.map cells.cga drawn.png --width 18
pngtopnm drawn.png >drawn.ppm 2>/dev/null
convert framed.gif -background black -flatten -depth 8 PPM:shown.ppm
cmp -s drawn.ppm shown.ppm || e2e_fail "the map drawn back is not the GIF as shown on black"

e2e_write_bank mono.cga 128 "((x ^ y ^ n) & 1) * 3"
"$mvtiles" topng mono.cga mono.png
pngtopnm mono.png 2>/dev/null | ppmtopcx -packed >mono.pcx 2>/dev/null
e2e_expect_eq "$(e2e_hex mono.pcx 3 1)$(e2e_hex mono.pcx 65 1)" 0101 "bits and planes of mono.pcx"
head -c 48 /dev/zero | dd of=mono.pcx bs=1 seek=16 conv=notrunc 2>/dev/null
"$mvtiles" frompng mono.pcx again.cga || e2e_fail "frompng mono.pcx"
e2e_expect_tiles "$(e2e_hex again.cga)" "$(e2e_hex mono.cga)" "mono.pcx with an empty palette"
# A sprite sheet as games ship it, drawn by ImageMagick: a title in colours of no palette beside
# the sprites, which start at (60, 4); --crop reads the sprites alone, and the tiles are those
# of the bank the sprites were drawn from.
e2e_write_bank sprites.cga 4 "(x + 2 * y + n) % 4"
"$mvtiles" topng sprites.cga sprites.png
convert -size 400x200 xc:'#c81e1e' \( sprites.png -crop 64x16+0+0 +repage \) -geometry +60+4 \
    -composite PNG24:sheet.png
if "$mvtiles" slice sheet.png cropped.cga cropped.map --first 0 2>err.txt; then
    e2e_fail "slice read the title beside the sprites"
fi
"$mvtiles" slice sheet.png cropped.cga cropped.map --first 0 --crop 64x16+60+4 ||
    e2e_fail "slice --crop: $(cat err.txt)"
e2e_expect_eq "$(e2e_hex cropped.map)" 00010203 "the map of the four cropped sprites"
e2e_expect_tiles "$(e2e_hex cropped.cga)" "$(e2e_hex sprites.cga)" "the cropped sprites"

# The magenta of many paint programs, #EE22EE, in a BMP from netpbm, is light magenta in
# palette 1 bright when --nearest takes it.
"$mvtiles" topng sprites.cga bright.png --palette 1 --bright
convert bright.png -fill '#ee22ee' -opaque '#ff55ff' PNG24:near.png
pngtopnm near.png 2>/dev/null | ppmtobmp -bpp 24 >near.bmp 2>/dev/null
if "$mvtiles" frompng near.bmp near.cga --palette 1 --bright 2>err.txt; then
    e2e_fail "frompng took #ee22ee without --nearest"
fi
"$mvtiles" frompng near.bmp near.cga --palette 1 --bright --nearest 2>err.txt ||
    e2e_fail "frompng --nearest: $(cat err.txt)"
grep -q "were taken as the nearest of black, light cyan, light magenta, white" err.txt ||
    e2e_fail "no warning of the colours taken: $(cat err.txt)"
e2e_expect_tiles "$(e2e_hex near.cga)" "$(e2e_hex sprites.cga)" "the bank read with --nearest"
echo ok
