# Edit > Import Tile... in a real window: a file shorter than a tile gives the read's report after
# its pixels are stored, a pipe with no writer gives its report at once, and a whole tile is taken
# in silence; Ctrl+S then shows what the bank holds.
source "$(dirname "$0")/lib.sh" "$1"
e2e_start_x

# Opens Edit > Import Tile... by its access keys and types name $1 into the dialog, then Return.
import_tile() {
    e2e_key alt+e
    sleep 0.5
    e2e_key i
    e2e_wait_window "Open" >/dev/null
    sleep 0.5
    e2e_text "$1"
    e2e_keys Return
}

printf '\x03\x03\x03\x03\x03\x03\x03\x03\x03\x03' >"$E2E_WORK/short.mrv"
mkfifo "$E2E_WORK/pipe.mrv"
e2e_start_app

# Ten pixels of colour 3 come before the end. A tile's bytes run down its columns, so they are
# the first pixel of rows 0 to 9 (c0 in each row's first byte); the rest stays 0.
import_tile "$E2E_WORK/short.mrv"
e2e_wait_windows 2 "the box after importing 10 bytes"
e2e_dismiss
e2e_wait_windows 1 "after dismissing the short file's box"
e2e_save_fresh tiles.cga 64
e2e_expect_tiles "$(e2e_hex "$E2E_WORK/tiles.cga")" "$(printf 'c0000000%.0s' $(seq 10))$(printf '0%.0s' $(seq 48))" \
    "the tile after the short file"

started=$(date +%s%N)
import_tile "$E2E_WORK/pipe.mrv"
e2e_wait_windows 2 "the box after importing a pipe with no writer"
elapsed=$((($(date +%s%N) - started) / 1000000))
# A read that waited for a writer would never show its box; a loaded machine may take seconds.
[ "$elapsed" -lt 8000 ] || e2e_fail "the pipe's box took $elapsed ms"
e2e_dismiss
e2e_wait_windows 1 "after dismissing the pipe's box"
[ -p "$E2E_WORK/pipe.mrv" ] || e2e_fail "the pipe was replaced"

# A whole tile of colour 1 (each byte's low two bits are one pixel; the high bits are ignored).
head -c 256 /dev/zero | tr '\0' '\375' >"$E2E_WORK/whole.mrv"
import_tile "$E2E_WORK/whole.mrv"
sleep 0.5
e2e_expect_eq "$(e2e_count_windows "Moravane Editor")" 1 "windows after a whole tile"
# With no window manager the closed dialog leaves nobody with the keyboard. A bank whose last
# byte in use is the last of a record saves one record more (128 bytes here).
rm "$E2E_WORK/tiles.cga"
e2e_key_main ctrl+s
e2e_wait_file tiles.cga 128
e2e_expect_tiles "$(e2e_hex "$E2E_WORK/tiles.cga")" "$(printf '5%.0s' $(seq 128))$(printf '0%.0s' $(seq 128))" \
    "the tile after the whole file"
kill -0 "$E2E_APP_PID" || e2e_fail "the editor is gone"
e2e_stop_app
echo ok
