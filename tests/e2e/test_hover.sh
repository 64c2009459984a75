# The cursor box follows the pointer in and out: it shows on the cell the pointer enters onto
# before any further move, and goes the moment the pointer leaves the canvas, whether onto the
# rest of the window, off the window in one flick (the canvas is 4 pixels from its left edge), or
# onto another window beside it. Each step is one jump of the pointer, as a quick hand makes.
source "$(dirname "$0")/lib.sh" "$1"

# Prints the canvas cell "X Y" whose red frame screenshot $1 shows, or "none".
framed_cell() {
    convert "$1" -crop "128x128+$((E2E_CX + 4))+$((E2E_CY + 4))" +repage -depth 8 txt:- |
        awk -F'[,: ]+' '/#FF0000/ { if (!n || $1 < x) x = $1; if (!n || $2 < y) y = $2; n++ }
            END { if (n) print int(x / 8), int(y / 8); else print "none" }'
}

# The middle of canvas cell (x, y), in client coordinates.
cell() { echo $((4 + 8 * $1 + 4)) $((4 + 8 * $2 + 4)); }

e2e_start_display
e2e_start_app
main=$E2E_WID
main_x=$E2E_X main_y=$E2E_Y main_cx=$E2E_CX main_cy=$E2E_CY

# A second editor of its own, the other window: just left of the first and 150 pixels lower, so
# that left of the canvas lies the desktop, and lower down the other window.
mkdir "$E2E_WORK/other"
E2E_WORK="$E2E_WORK/other" e2e_start_app
e2e_wait_windows 2 "the second editor"
other=$(e2e_window_ids "Moravane Editor" | grep -vx "$main" | head -n1)
if e2e_wayland; then
    swaymsg "[con_id=$other] move absolute position $((main_x - E2E_W)) $((main_y + 150))" >/dev/null
else
    xdotool windowmove --sync "$other" $((main_x - E2E_W)) $((main_y + 150))
fi
E2E_WID=$main E2E_X=$main_x E2E_Y=$main_y E2E_CX=$main_cx E2E_CY=$main_cy
e2e_focus "$main"
e2e_pointer_away
sleep 0.3

# Where the pointer jumps (client coordinates of the first window), and the cell then framed.
steps=(
    "$(cell 5 5)|5 5|entered onto cell 5, 5 from outside the window"
    "$(cell 0 8)|0 8|moved to cell 0, 8 by the left edge"
    "-40 68|none|flicked off the window to the left"
    "$(cell 10 12)|10 12|entered onto cell 10, 12 from outside"
    "200 120|none|moved onto the panels of the same window"
    "$(cell 3 1)|3 1|came back onto cell 3, 1"
    "-120 200|none|moved onto the window beside it"
    "$(cell 15 15)|15 15|entered onto cell 15, 15 from the window beside it"
)
for step in "${steps[@]}"; do
    IFS='|' read -r point expected what <<<"$step"
    read -r x y <<<"$point"
    e2e_move "$x" "$y"
    # Two ticks of the hover timer, and the repaint.
    sleep 0.3
    e2e_shot "$E2E_TMP/hover.png"
    e2e_expect_eq "$(framed_cell "$E2E_TMP/hover.png")" "$expected" "framed cell after the pointer $what"
done
echo ok
