# A box that opens while a button is held on the canvas ends the drag: after it, moving over the
# canvas with no button held paints nothing. Once with Fill, a left press and a Shift + right
# press ("No source tile set"); once with a Paint drag and a Ctrl+S that fails. Each time the
# buttons come up while the box is open. A menu dropped down mid-drag ends it too. Checked in the
# saved bytes.
source "$(dirname "$0")/lib.sh" "$1"

# After a box, with no window manager, nothing gives the window the keyboard back.
save_after_box() {
    e2e_focus "$E2E_WID"
    sleep 0.2
    e2e_save_fresh tiles.cga "$1"
}

# The middle of canvas cell (x, y), in client coordinates.
cell() { echo $((4 + 8 * $1 + 4)) $((4 + 8 * $2 + 4)); }
# Pointer moves over the canvas along its diagonal, no button held.
sweep_canvas() {
    for c in $(seq 0 2 15); do e2e_move $(cell "$c" "$c"); done
}

e2e_start_display
e2e_start_app

# Fill, no source tile: the left press fills the black tile white and starts the drag.
e2e_click 234 32
e2e_move $(cell 5 5)
e2e_button_down 1
sleep 0.2
e2e_key_down shift
e2e_button_down 3
e2e_wait_windows 2
e2e_button_up 3
e2e_button_up 1
e2e_key_up shift
sleep 0.2
e2e_keys Return
e2e_wait_windows 1
e2e_click 234 12
sweep_canvas
save_after_box 128
e2e_expect_tiles "$(e2e_hex "$E2E_WORK/tiles.cga" 0 64)" "$(printf 'ff%.0s' $(seq 64))" \
    "tile after the Fill drag and the no-source box"

# Black on the left button, a Paint press at cell (2, 2), then Ctrl+S on a read-only file.
e2e_click 150 18
chmod 444 "$E2E_WORK/tiles.cga"
e2e_move $(cell 2 2)
e2e_button_down 1
sleep 0.2
# Not e2e_key: xdotool's --clearmodifiers would let go of the button for the key and press it
# again after.
e2e_keys ctrl+s
e2e_wait_windows 2
e2e_button_up 1
sleep 0.2
e2e_keys Return
e2e_wait_windows 1
sweep_canvas
chmod 644 "$E2E_WORK/tiles.cga"
save_after_box 128
# Row 2 holds the one black pixel: bits 3-2 of its first byte.
e2e_expect_tiles "$(e2e_hex "$E2E_WORK/tiles.cga" 0 64)" \
    "$(printf 'ff%.0s' $(seq 8))f3$(printf 'ff%.0s' $(seq 55))" \
    "tile after the Paint drag and the failed save"

# A Paint press at cell (1, 13), left of where the Tile menu drops down, then Alt+T: the menu
# takes the release.
e2e_move $(cell 1 13)
e2e_button_down 1
sleep 0.2
e2e_keys alt+t
sleep 0.8
e2e_button_up 1
sleep 0.2
e2e_keys Escape
sleep 0.2
e2e_keys Escape
sweep_canvas
e2e_save_fresh tiles.cga 128
# Cell (1, 13): bits 5-4 of the first byte of row 13.
e2e_expect_tiles "$(e2e_hex "$E2E_WORK/tiles.cga" 0 64)" \
    "$(printf 'ff%.0s' $(seq 8))f3$(printf 'ff%.0s' $(seq 43))cf$(printf 'ff%.0s' $(seq 11))" \
    "tile after the Paint drag and the menu"
echo ok
