# The editor shows a known tiles file on its canvas, preview and sheet, and a click on the sheet
# makes the tile under it current: the canvas, preview and label follow.
source "$(dirname "$0")/lib.sh" "$1"

# Pixel value of tile n at column x, row y; tiles whose numbers differ by 1, 2 or 3 mod 4
# differ in every pixel.
value() { echo $((($1 + $2 + 3 * $3 + $2 * $3 / 4) % 4)); }

RGB=(000000 00ffff ff00ff ffffff)
PIX=()
# Reads the client area of screenshot $1 into PIX, three bytes a pixel, row by row.
load_client() {
    mapfile -t PIX < <(convert "$1" -crop "264x268+$E2E_CX+$E2E_CY" -depth 8 rgb:- | od -An -v -tx1 -w3 | tr -d ' ')
    [ "${#PIX[@]}" -eq $((264 * 268)) ] || e2e_fail "client area of $1 has ${#PIX[@]} pixels"
}

# Fails unless client pixel (x, y) shows palette colour $3.
expect_pixel() {
    local got="${PIX[$(($2 * 264 + $1))]}"
    [ "$got" = "${RGB[$3]}" ] || e2e_fail "$4: pixel ($1, $2) is $got, expected ${RGB[$3]}"
}

# A zoomed view of tile $1 with its top-left at client ($2, $3), $4 pixels a tile pixel, named $5:
# each block is checked at the offsets that follow, from its top-left corner.
check_blocks() {
    local tile=$1 left=$2 top=$3 size=$4 name=$5 x y v d
    shift 5
    for y in $(seq 0 15); do
        for x in $(seq 0 15); do
            v=$(value "$tile" "$x" "$y")
            for d in "$@"; do
                expect_pixel $((left + size * x + d)) $((top + size * y + d)) "$v" \
                    "$name $x,$y of tile $tile"
            done
        done
    done
}

# The canvas (client 4, 4) shows tile n in 8 x 8 cells: corners and centre of every cell.
check_canvas() {
    check_blocks "$1" 4 4 8 "canvas cell" 0 4 7
}

# The preview (client 136, 68) shows tile n in 2 x 2 blocks.
check_preview() {
    check_blocks "$1" 136 68 2 "preview block" 0 1
}

# The sheet (client 4, 136) shows every tile at 1:1, every pixel.
check_sheet() {
    local n x y
    for n in $(seq 0 127); do
        for y in $(seq 0 15); do
            for x in $(seq 0 15); do
                expect_pixel $((4 + 16 * (n % 16) + x)) $((136 + 16 * (n / 16) + y)) \
                    $((($n + x + 3 * y + x * y / 4) % 4)) "sheet tile $n pixel $x,$y"
            done
        done
    done
}

# Pixels of the tile label's area, as one string.
label_pixels() {
    local x y s=""
    for y in $(seq 68 82); do
        for x in $(seq 172 204); do s+="${PIX[$((y * 264 + x))]}"; done
    done
    echo "$s"
}

e2e_write_bank "$E2E_WORK/known.cga" 128 "(n + x + 3 * y + x * y / 4) % 4"
[ "$(stat -c %s "$E2E_WORK/known.cga")" = 8192 ] || e2e_fail "known.cga is not 8192 bytes"

e2e_start_display
e2e_start_app known.cga
# Keep the pointer off the canvas so that no cursor box is drawn.
e2e_pointer_away
e2e_shot "$E2E_TMP/start.png"
load_client "$E2E_TMP/start.png"
check_canvas 0
check_preview 0
check_sheet
label_before=$(label_pixels)

# Tile 37 lies at sheet column 5, row 2; any point of its square picks it.
e2e_click $((4 + 16 * 5 + 7)) $((136 + 16 * 2 + 9))
e2e_pointer_away
e2e_shot "$E2E_TMP/picked.png"
load_client "$E2E_TMP/picked.png"
check_canvas 37
check_preview 37
check_sheet
[ "$(label_pixels)" != "$label_before" ] || e2e_fail "the tile label did not change"
echo "ok"
