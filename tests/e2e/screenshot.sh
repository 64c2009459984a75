# Makes docs/screenshot.png: the editor's window under Xvfb with a sample bank, the pointer on the
# canvas. Run by hand: bash tests/e2e/screenshot.sh build/test/moravane
source "$(dirname "$0")/lib.sh" "$1"
out="$(cd "$(dirname "$0")/../.." && pwd)/docs/screenshot.png"

# Sample bank: the first 48 tiles in woven patterns, one per tile number.
bank=""
for n in $(seq 0 47); do
    for y in $(seq 0 15); do
        for b in 0 1 2 3; do
            byte=0
            for k in 0 1 2 3; do
                x=$((4 * b + k))
                byte=$((byte | (((x ^ y) * (n % 5 + 1) / 4 + n) % 4) << (6 - 2 * k)))
            done
            printf -v hex '\\x%02x' "$byte"
            bank+=$hex
        done
    done
done
printf "$bank" >"$E2E_WORK/tiles.cga"

e2e_start_x
e2e_start_app tiles.cga
e2e_click $((4 + 16 * 5 + 3)) $((136 + 16 + 3))
e2e_move $((4 + 8 * 6 + 4)) $((4 + 8 * 9 + 4))
sleep 0.4
e2e_shot "$E2E_TMP/screen.png"
mkdir -p "$(dirname "$out")"
convert "$E2E_TMP/screen.png" -crop "${E2E_W}x${E2E_H}+$E2E_X+$E2E_Y" +repage "$out"
echo "wrote $out"
