# At scale factors 2 and 3 the window grows in device pixels and every view stays crisp: canvas
# cells are squares of one colour, sheet and preview pixels are blocks of one colour, and the
# cursor box's frames stay one logical pixel wide. Desktop scales between whole numbers round.
source "$(dirname "$0")/lib.sh" "$1"

RGB=(000000 00ffff ff00ff ffffff)
value() { echo $((($1 + 2 * $2) % 4)); }

# Expects device block W x H at (X, Y) to be one colour, palette value $5.
expect_block() {
    local n colour
    n=$(e2e_colours_in "$SHOT" "$1" "$2" "$3" "$4")
    [ "$n" = 1 ] || e2e_fail "scale $S, $6: block ${1}x$2 at ($3, $4) has $n colours"
    colour=$(e2e_device_pixel "$SHOT" "$3" "$4")
    [ "$colour" = "${RGB[$5]}" ] || e2e_fail "scale $S, $6: colour $colour, expected ${RGB[$5]}"
}

e2e_start_display
# Tile 0 only: pixel (x, y) has value (x + 2y) mod 4.
e2e_write_bank "$E2E_WORK/tiles.cga" 1 "(x + 2 * y) % 4"
for S in 2 3; do
    export E2E_SCALE=$S
    e2e_pointer_away
    e2e_start_app tiles.cga
    e2e_expect_eq "$E2E_W" $((264 * S)) "window width at scale $S"
    SHOT="$E2E_TMP/scale$S.png"
    e2e_shot "$SHOT"
    for cell in "0 0" "1 0" "7 9" "15 15" "3 12"; do
        read -r x y <<<"$cell"
        v=$(value "$x" "$y")
        expect_block $((8 * S)) $((8 * S)) $((E2E_CX + (4 + 8 * x) * S)) $((E2E_CY + (4 + 8 * y) * S)) "$v" "canvas cell $x, $y"
        expect_block $((2 * S)) $((2 * S)) $((E2E_CX + (136 + 2 * x) * S)) $((E2E_CY + (68 + 2 * y) * S)) "$v" "preview block $x, $y"
        expect_block "$S" "$S" $((E2E_CX + (4 + x) * S)) $((E2E_CY + (136 + y) * S)) "$v" "sheet pixel $x, $y"
    done

    # The pointer over cell (4, 5) (magenta): a red frame one logical pixel wide, the inner frame in white.
    left=$((E2E_CX + (4 + 32) * S))
    top=$((E2E_CY + (4 + 40) * S))
    e2e_pointer $((left + 4 * S)) $((top + 4 * S))
    sleep 0.4
    e2e_shot "$SHOT"
    [ "$(e2e_colours_in "$SHOT" $((8 * S)) "$S" "$left" "$top")" = 1 ] || e2e_fail "scale $S: top edge not one colour"
    e2e_expect_eq "$(e2e_device_pixel "$SHOT" "$left" "$top")" ff0000 "scale $S: outer frame"
    e2e_expect_eq "$(e2e_device_pixel "$SHOT" $((left + S - 1)) $((top + 3 * S)))" ff0000 "scale $S: outer frame's last device column"
    e2e_expect_eq "$(e2e_device_pixel "$SHOT" $((left + S)) $((top + 3 * S)))" ffffff "scale $S: inner frame"
    e2e_expect_eq "$(e2e_device_pixel "$SHOT" $((left + 2 * S - 1)) $((top + 3 * S)))" ffffff "scale $S: inner frame's last device column"
    e2e_expect_eq "$(e2e_device_pixel "$SHOT" $((left + 2 * S)) $((top + 3 * S)))" "${RGB[$(value 4 5)]}" "scale $S: the cell inside the frames"
    [ "$S" = 2 ] && cp "$SHOT" "${E2E_ARTIFACTS:-/tmp}/hidpi-scale2.png" 2>/dev/null || true
    e2e_stop_app
done

# A desktop scale of 1.25 or 1.5 (here from the font DPI, which Qt derives the scale from) is
# rounded to a whole device scale, 1 or 2, so that tile pixels still cover even blocks.
export E2E_SCALE=1
for row in "120 1" "144 2"; do
    read -r dpi S <<<"$row"
    export QT_FONT_DPI=$dpi
    e2e_pointer_away
    e2e_start_app tiles.cga
    unset QT_FONT_DPI
    e2e_expect_eq "$E2E_W" $((264 * S)) "window width at $dpi dpi"
    E2E_CY=$((E2E_Y + E2E_H - 268 * S))
    SHOT="$E2E_TMP/dpi$dpi.png"
    e2e_shot "$SHOT"
    for cell in "0 0" "7 9" "15 15"; do
        read -r x y <<<"$cell"
        v=$(value "$x" "$y")
        expect_block $((8 * S)) $((8 * S)) $((E2E_CX + (4 + 8 * x) * S)) $((E2E_CY + (4 + 8 * y) * S)) "$v" "$dpi dpi, canvas cell $x, $y"
        expect_block "$S" "$S" $((E2E_CX + (4 + x) * S)) $((E2E_CY + (136 + y) * S)) "$v" "$dpi dpi, sheet pixel $x, $y"
    done
    e2e_stop_app
done
echo ok
