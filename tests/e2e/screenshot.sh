# Makes docs/screenshot.png: the editor's window under Xvfb with a sample bank, the pointer on the
# canvas. Run by hand: bash tests/e2e/screenshot.sh build/test/moravane
source "$(dirname "$0")/lib.sh" "$1"
out="$(cd "$(dirname "$0")/../.." && pwd)/docs/screenshot.png"

# Sample bank: the first 48 tiles in woven patterns, one per tile number.
e2e_write_bank "$E2E_WORK/tiles.cga" 48 "((x ^ y) * (n % 5 + 1) / 4 + n) % 4"

e2e_start_x
e2e_start_app tiles.cga
e2e_click $((4 + 16 * 5 + 3)) $((136 + 16 + 3))
e2e_move $((4 + 8 * 6 + 4)) $((4 + 8 * 9 + 4))
sleep 0.4
e2e_shot "$E2E_TMP/screen.png"
mkdir -p "$(dirname "$out")"
convert "$E2E_TMP/screen.png" -crop "${E2E_W}x${E2E_H}+$E2E_X+$E2E_Y" +repage "$out"
echo "wrote $out"
