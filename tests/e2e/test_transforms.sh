# Tile > Randomize from the menu by its access keys, the "4" key, then Ctrl+S: tiles.cga holds
# the generator's first tile moved one column left, packed four pixels a byte.
source "$(dirname "$0")/lib.sh" "$1"
command -v python3 >/dev/null || e2e_fail "python3 is needed to compute the expected tile"
e2e_start_display
e2e_start_app

e2e_key alt+t
# The drop-down opens as a window of its own; give a loaded machine time to map it.
sleep 0.8
e2e_key n
sleep 0.3
e2e_type 4
e2e_key ctrl+s
# The save replaces the file by a rename, so once it is there it is whole.
for _ in $(seq 100); do
    [ -f "$E2E_WORK/tiles.cga" ] && break
    sleep 0.05
done
[ -f "$E2E_WORK/tiles.cga" ] || e2e_fail "Ctrl+S wrote no tiles.cga"

# The expected 64 bytes, computed here from the generator's rule rather than from the editor.
expected=$(python3 - <<'PY'
state = 0
pixels = []
for _ in range(256):
    state = (state * 134775813 + 1) % 2**32
    pixels.append(state >> 30)
def old(x, y):
    return pixels[x * 16 + y]
out = []
for y in range(16):
    for group in range(4):
        byte = 0
        for i in range(4):
            x = group * 4 + i
            byte = byte * 4 + old((x + 1) % 16, y)
        out.append("%02x" % byte)
print("".join(out))
PY
)
actual=$(od -An -v -tx1 -N64 "$E2E_WORK/tiles.cga" | tr -d ' \n')
e2e_expect_eq "$actual" "$expected" "saved tile 0"
# Whatever the saved length, every other tile is still black.
[ -z "$(tail -c +65 "$E2E_WORK/tiles.cga" | tr -d '\0')" ] || e2e_fail "bytes after tile 0 are not zero"

# The canvas shows the same tile, eight screen pixels a cell; sample a few cell centres.
e2e_shot "$E2E_TMP/after.png"
palette=(000000 00ffff ff00ff ffffff)
for cell in "0 0" "15 0" "0 2" "14 15"; do
    read -r cx cy <<<"$cell"
    byte=$((16#${expected:$(((cy * 4 + cx / 4) * 2)):2}))
    value=$(((byte >> (6 - 2 * (cx % 4))) & 3))
    e2e_expect_eq "$(e2e_pixel "$E2E_TMP/after.png" $((4 + cx * 8 + 4)) $((4 + cy * 8 + 4)))" \
        "${palette[$value]}" "canvas cell $cx, $cy"
done
echo "ok"
