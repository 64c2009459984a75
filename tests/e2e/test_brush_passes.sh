# A 16 x 16 brush dragged over the canvas on an X server with shared memory: the editor paints
# each move in passes, the cells under the pointer first. Mid-drag and after the release, the
# window shows exactly what it shows when shared memory is off and every move is one pass.
source "$(dirname "$0")/lib.sh" "$1"

# Tile 0 (the brush) has three colours in no repeating order and no black, which the brush would
# leave out; the others are one colour each.
e2e_write_bank "$E2E_WORK/tiles.cga" 128 '(n == 0 ? 1 + (x * 5 + y * 3 + x * y) % 3 : n % 4)'
e2e_start_x

cell() { echo $((4 + 8 * $1 + 4)); }

# Captures the whole of tile 0 as the brush, makes tile 6 current and drags the brush along three
# rows, there and back and there, so that the last footprints reach over the preview, the labels
# and the sheet; screenshots mid-drag and after the release go to $1-mid.png and $1-after.png.
drag_brush() {
    e2e_start_app tiles.cga
    e2e_click 234 92
    e2e_move "$(cell 0)" "$(cell 0)"
    xdotool mousedown 1
    e2e_move "$(cell 15)" "$(cell 15)"
    xdotool mouseup 1
    sleep 0.2
    e2e_click $((4 + 16 * 6 + 8)) $((136 + 8))
    e2e_move "$(cell 2)" "$(cell 6)"
    sleep 0.2
    xdotool mousedown 1
    local x y
    for y in 6 7 8; do
        for x in $(if [ "$y" = 7 ]; then seq 14 -1 2; else seq 2 14; fi); do
            xdotool mousemove $((E2E_CX + $(cell "$x"))) $((E2E_CY + $(cell "$y")))
            sleep 0.01
        done
    done
    e2e_shot "$E2E_TMP/$1-mid.png"
    xdotool mouseup 1
    e2e_shot "$E2E_TMP/$1-after.png"
    e2e_stop_app
}

# Prints how many pixels of the client area differ between screenshots $1 and $2.
client_differs() {
    local crop="264x268+$E2E_CX+$E2E_CY"
    convert "$1" -crop "$crop" +repage "$E2E_TMP/a.png"
    convert "$2" -crop "$crop" +repage "$E2E_TMP/b.png"
    compare -metric AE "$E2E_TMP/a.png" "$E2E_TMP/b.png" null: 2>&1 || true
}

drag_brush passes
# The cell under the pointer shows the middle pixel of the brush, (8, 8) of tile 0: white.
e2e_expect_eq "$(e2e_pixel "$E2E_TMP/passes-mid.png" "$(cell 14)" "$(cell 8)")" ffffff \
    "cell under the pointer mid-drag"
[ "$(client_differs "$E2E_TMP/passes-mid.png" "$E2E_TMP/passes-after.png")" != 0 ] ||
    e2e_fail "the release changed nothing: the first screenshot was not taken mid-drag"

export QT_XCB_NO_MITSHM=1
drag_brush onepass
unset QT_XCB_NO_MITSHM

for moment in mid after; do
    e2e_expect_eq "$(client_differs "$E2E_TMP/passes-$moment.png" "$E2E_TMP/onepass-$moment.png")" \
        0 "pixels that differ $moment the drag between passes and one pass"
done
echo "brush drag in passes: same window as in one pass"
