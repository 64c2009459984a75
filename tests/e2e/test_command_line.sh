# The first argument names the tiles file whatever it looks like: Qt's own options (-reverse,
# -platform X, -style X) and ./--help open the file of that name, and Ctrl+S writes it back. The
# file's tile, moved up a row by the 8 key, shows it was read and written; no tiles.cga appears.
source "$(dirname "$0")/lib.sh" "$1"
e2e_start_x

for args in "-reverse" "-platform offscreen" "-style Windows" "./--help"; do
    read -r -a words <<<"$args"
    file=${words[0]#./}
    e2e_write_bank "$E2E_WORK/$file" 1 "(x * x / 3 + y / 2 + x * y / 5) % 4"
    original=$(e2e_hex "$E2E_WORK/$file")
    e2e_start_app "${words[@]}"
    e2e_type 8
    # The tile's last byte is not zero, so the save writes one black tile after it.
    e2e_save_fresh "$file" 128
    e2e_expect_tiles "$(e2e_hex "$E2E_WORK/$file" 0 64)" "${original:8}${original:0:8}" \
        "'$file' after 8 and Ctrl+S, started as: moravane $args"
    [ ! -e "$E2E_WORK/tiles.cga" ] || e2e_fail "moravane $args wrote tiles.cga"
    e2e_stop_app
    rm -f "$E2E_WORK/$file"
done
echo ok
