# The editor starts in an empty folder with its window and layout, and Ctrl+S saves 64 zero bytes.
# On Wayland its app id names its desktop entry, which the compositor and software centres match.
source "$(dirname "$0")/lib.sh" "$1"
e2e_start_display
e2e_start_app
if e2e_wayland; then e2e_expect_eq "$E2E_APP_ID" moravane "Wayland app id"; fi

# The window is the menu bar over a 264 x 268 client area.
e2e_expect_eq "$E2E_W" 264 "window width"
menu=$((E2E_H - 268))
[ "$menu" -ge 12 ] && [ "$menu" -le 40 ] || e2e_fail "window height $E2E_H is not a menu bar over 268"

e2e_shot "$E2E_TMP/start.png"
# The colour panels show their colours: black, cyan, magenta, white at their centres.
e2e_expect_eq "$(e2e_pixel "$E2E_TMP/start.png" 140 8)" 000000 "black panel"
e2e_expect_eq "$(e2e_pixel "$E2E_TMP/start.png" 176 8)" 00ffff "cyan panel"
e2e_expect_eq "$(e2e_pixel "$E2E_TMP/start.png" 140 40)" ff00ff "magenta panel"
e2e_expect_eq "$(e2e_pixel "$E2E_TMP/start.png" 176 40)" ffffff "white panel"
# The sheet reaches the bottom-right corner of the client area, framed by its bevel.
e2e_expect_eq "$(e2e_pixel "$E2E_TMP/start.png" 259 263)" 000000 "last sheet pixel"
[ "$(e2e_pixel "$E2E_TMP/start.png" 263 267)" != 000000 ] || e2e_fail "client area ends in sheet black"

e2e_key ctrl+s
e2e_wait_file tiles.cga 64
[ -z "$(tr -d '\0' <"$E2E_WORK/tiles.cga")" ] || e2e_fail "tiles.cga is not all zero"
echo "ok"
