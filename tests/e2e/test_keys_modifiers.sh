# A digit typed with Ctrl, Alt or Super held is no number key: Ctrl+0, Ctrl+5, Alt+8 and Super+4
# leave the tile alone. The keypad's 8 with NumLock on moves it up one row; with NumLock off it
# does nothing. Checked in the saved bytes.
source "$(dirname "$0")/lib.sh" "$1"
e2e_start_x
# One tile that differs from itself moved or turned.
e2e_write_bank "$E2E_WORK/tiles.cga" 1 "(x * x / 3 + y / 2 + x * y / 5) % 4"
original=$(e2e_hex "$E2E_WORK/tiles.cga")
e2e_start_app

for key in ctrl+0 ctrl+5 alt+8 super+4 KP_Up; do
    e2e_key "$key"
done
# Alt alone makes the menu bar take the keys; Escape gives them back, as a person would.
e2e_key Escape
# The tile's last byte is not zero, so the save writes one black tile after it.
e2e_save_fresh tiles.cga 128
e2e_expect_tiles "$(e2e_hex "$E2E_WORK/tiles.cga" 0 64)" "$original" "tile after Ctrl, Alt and Super digits"

e2e_key Num_Lock
e2e_key KP_8
e2e_key Num_Lock
e2e_save_fresh tiles.cga 128
e2e_expect_tiles "$(e2e_hex "$E2E_WORK/tiles.cga" 0 64)" "${original:8}${original:0:8}" \
    "tile after the keypad's 8 with NumLock on"
echo ok
