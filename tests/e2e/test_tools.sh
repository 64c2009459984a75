# A Paint stroke with the left button, partly beyond the canvas, then Ctrl+S saves exactly it.
source "$(dirname "$0")/lib.sh" "$1"
e2e_start_display
e2e_start_app

# Client coordinates of the middle of canvas cell (x, y): the canvas starts at (4, 4).
cell_x() { echo $((4 + 8 * $1 + 3)); }
cell_y() { echo $((4 + 8 * $1 + 4)); }
move_cell() {
    e2e_pointer $((E2E_CX + $(cell_x "$1"))) $((E2E_CY + $(cell_y "$2")))
    sleep 0.05
}

declare -A painted
move_cell 2 5
e2e_button_down 1
sleep 0.1
painted[2,5]=1
for x in $(seq 3 12); do move_cell "$x" 5; painted[$x,5]=1; done
for y in $(seq 6 9); do move_cell 12 "$y"; painted[12,$y]=1; done
# Over the colour panels, right of the canvas: the grab keeps the moves on the canvas, at the
# last column.
e2e_pointer $((E2E_CX + 150)) $((E2E_CY + $(cell_y 9)))
sleep 0.05
painted[15,9]=1
e2e_button_up 1
sleep 0.2

e2e_key ctrl+s
e2e_wait_file tiles.cga 64

# Tile 0 packed: byte y * 4 + x / 4, the leftmost pixel of each byte in bits 7-6, white = 3.
expected=""
for y in $(seq 0 15); do
    for b in 0 1 2 3; do
        byte=0
        for k in 0 1 2 3; do
            if [ -n "${painted[$((4 * b + k)),$y]:-}" ]; then byte=$((byte | 3 << (6 - 2 * k))); fi
        done
        expected+=$(printf '%02x' "$byte")
    done
done
actual=$(od -An -v -tx1 "$E2E_WORK/tiles.cga" | tr -d ' \n')
e2e_expect_eq "$actual" "$expected" "saved bytes"
echo "ok"
