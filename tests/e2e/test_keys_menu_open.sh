# Digits typed while a menu is open belong to the menu: with the Tile menu opened by Alt+T and
# the File menu opened by a click, 8, 0, 4 and 5 leave tile 37 alone. Once the menus are closed,
# 8 moves it up one row. Checked in the saved bytes each time.
source "$(dirname "$0")/lib.sh" "$1"
e2e_start_display
# 38 tiles, each one different from itself moved or turned.
e2e_write_bank "$E2E_WORK/tiles.cga" 38 "(x * x / 3 + y / 2 + x * y / 5 + n) % 4"
original=$(e2e_hex "$E2E_WORK/tiles.cga")
e2e_start_app

# Tile 37: column 5, row 2 of the sheet, which starts at (4, 136).
e2e_click $((4 + 16 * 5 + 8)) $((136 + 16 * 2 + 8))

e2e_key alt+t
# The drop-down opens as a window of its own; give a loaded machine time to map it.
sleep 0.8
e2e_type 8045
e2e_key Escape
e2e_key Escape

# The File menu's title, left on the menu bar above the client area.
e2e_pointer $((E2E_CX + 12)) $((E2E_CY - 8))
e2e_button_click 1
sleep 0.8
e2e_type 8045
e2e_key Escape
e2e_key Escape

# Tile 37's last byte is not zero, so the save writes one black tile after it.
e2e_save_fresh tiles.cga $((39 * 64))
e2e_expect_tiles "$(e2e_hex "$E2E_WORK/tiles.cga" 0 $((38 * 64)))" "$original" \
    "bank after digits typed into open menus"

e2e_type 8
e2e_save_fresh tiles.cga $((39 * 64))
# Moved up one row: each 4-byte row takes the one below it, the top row goes to the bottom.
tile37=${original:$((37 * 128)):128}
e2e_expect_tiles "$(e2e_hex "$E2E_WORK/tiles.cga" 0 $((38 * 64)))" \
    "${original:0:$((37 * 128))}${tile37:8}${tile37:0:8}" "bank after 8 with the menus closed"
echo ok
