# Helpers for real-window tests: an X server of their own, the editor in a temporary folder,
# input through xdotool and pixels read from screenshots. Source it with the editor's path as $1.
set -euo pipefail

E2E_APP=$(realpath "$1")
E2E_TMP=$(mktemp -d /tmp/moravane-e2e-XXXXXX)
E2E_WORK="$E2E_TMP/work"
mkdir -p "$E2E_WORK"
E2E_PIDS=()
# Saves keep their history here, not in the user's own state folder.
export XDG_STATE_HOME="$E2E_TMP/state"

e2e_cleanup() {
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        mkdir -p "${E2E_ARTIFACTS:-/tmp}"
        import -window root "${E2E_ARTIFACTS:-/tmp}/e2e-failure-$(basename "$0" .sh).png" 2>/dev/null || true
    fi
    exit 1
}

# Starts a private X server and points DISPLAY at it; its screen is E2E_SCREEN (WxH) pixels,
# 2048x1536 unless set.
e2e_start_x() {
    local fifo="$E2E_TMP/displayfd"
    rm -f "$fifo.out"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-2048x1536}x24" -nolisten tcp 3>"$fifo.out" 2>"$E2E_TMP/xvfb.log" &
    E2E_X_PID=$!
    E2E_PIDS+=($E2E_X_PID)
    for _ in $(seq 100); do
        if [ -s "$fifo.out" ]; then break; fi
        sleep 0.05
    done
    [ -s "$fifo.out" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$(head -n1 "$fifo.out")"
}

# Stops the X server started last.
e2e_stop_x() {
    kill "$E2E_X_PID" 2>/dev/null || true
    wait "$E2E_X_PID" 2>/dev/null || true
}

# Starts the editor in the work folder with the given arguments; waits for its window. Its
# settings folder is the test's own, so Qt's file dialogs start in the work folder.
e2e_start_app() {
    (cd "$E2E_WORK" && XDG_CONFIG_HOME="$E2E_TMP/config" QT_QPA_PLATFORM=xcb \
        QT_SCALE_FACTOR=${E2E_SCALE:-1} exec "$E2E_APP" "$@" >"$E2E_TMP/app.log" 2>&1) &
    E2E_APP_PID=$!
    E2E_PIDS+=($E2E_APP_PID)
    E2E_WID=""
    for _ in $(seq 200); do
        E2E_WID=$(xdotool search --onlyvisible --name '^Moravane Editor$' 2>/dev/null | head -n1 || true)
        if [ -n "$E2E_WID" ]; then break; fi
        sleep 0.05
    done
    [ -n "$E2E_WID" ] || e2e_fail "no window titled 'Moravane Editor' appeared: $(cat "$E2E_TMP/app.log")"
    xdotool windowfocus --sync "$E2E_WID" 2>/dev/null || xdotool windowfocus "$E2E_WID"
    sleep 0.3
    e2e_read_geometry
}

# Sets E2E_X, E2E_Y (window origin on screen), E2E_W, E2E_H, and E2E_CX, E2E_CY (client area
# origin: the client area fills the window below the menu bar). E2E_SCALE is the scale factor
# the editor was started with (QT_SCALE_FACTOR), 1 unless set.
e2e_read_geometry() {
    local info
    info=$(xwininfo -id "$E2E_WID")
    E2E_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    E2E_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    E2E_W=$(awk '/Width:/ {print $2}' <<<"$info")
    E2E_H=$(awk '/Height:/ {print $2}' <<<"$info")
    E2E_CX=$E2E_X
    E2E_CY=$((E2E_Y + E2E_H - 268 * ${E2E_SCALE:-1}))
}

e2e_key() { xdotool key --window "$E2E_WID" --clearmodifiers "$@"; sleep 0.2; }
e2e_type() { xdotool type --window "$E2E_WID" "$@"; sleep 0.2; }

# Moves the pointer to client coordinates (x, y) of the main window.
e2e_move() { xdotool mousemove $((E2E_CX + $1)) $((E2E_CY + $2)); sleep 0.1; }
# Clicks button $3 (1 left, 2 middle, 3 right; default 1) at client coordinates (x, y).
e2e_click() { e2e_move "$1" "$2"; xdotool click "${3:-1}"; sleep 0.2; }

# Takes a screenshot of the whole screen into $1.
e2e_shot() { sleep 0.2; import -window root "$1"; }

# Prints the colour of screen pixel at client coordinates (x, y) of screenshot $1 as rrggbb.
e2e_pixel() {
    convert "$1" -crop "1x1+$((E2E_CX + $2))+$((E2E_CY + $3))" -depth 8 rgb:- | od -An -tx1 | tr -d ' \n'
}

# Waits until file $1 (relative to the work folder) exists and has $2 bytes.
e2e_wait_file() {
    for _ in $(seq 100); do
        if [ -f "$E2E_WORK/$1" ] && [ "$(stat -c %s "$E2E_WORK/$1")" = "$2" ]; then return 0; fi
        sleep 0.05
    done
    e2e_fail "$1 did not reach $2 bytes (has $(stat -c %s "$E2E_WORK/$1" 2>/dev/null || echo none))"
}

# Removes file $1 (relative to the work folder), saves with Ctrl+S and waits until the new file
# has $2 bytes: a save replaces the file by a rename, so once it is there it is whole.
e2e_save_fresh() {
    rm -f "$E2E_WORK/$1"
    e2e_key ctrl+s
    e2e_wait_file "$1" "$2"
}

# Stops the editor started last.
e2e_stop_app() {
    kill "$E2E_APP_PID" 2>/dev/null || true
    wait "$E2E_APP_PID" 2>/dev/null || true
}

# Prints how many colours the screenshot $1 has in the device rectangle W x H at (X, Y).
e2e_colours_in() {
    convert "$1" -crop "$2x$3+$4+$5" +repage -format %k info:
}

# Prints the colour of device pixel (X, Y) of screenshot $1 as rrggbb.
e2e_device_pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 rgb:- | od -An -tx1 | tr -d ' \n'
}

# Writes a tiles file $1 of $2 tiles in the packed layout; pixel (x, y) of tile n takes the value
# of the arithmetic expression $3 over n, x and y (0..3).
e2e_write_bank() {
    local out="" hex n x y b k byte expr=$3
    for n in $(seq 0 $(($2 - 1))); do
        for y in $(seq 0 15); do
            for b in 0 1 2 3; do
                byte=0
                for k in 0 1 2 3; do
                    x=$((4 * b + k))
                    byte=$((byte | ($expr) << (6 - 2 * k)))
                done
                printf -v hex '\\x%02x' "$byte"
                out+=$hex
            done
        done
    done
    printf "$out" >"$1"
}

# Prints $3 bytes of file $1 from byte $2 (the whole file without them) as one hex string.
e2e_hex() {
    if [ $# -ge 3 ]; then
        od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'
    else
        od -An -v -tx1 "$1" | tr -d ' \n'
    fi
}

# Fails with the numbers of the 64-byte tile records that differ between the hex strings $1
# (found) and $2 (expected); $3 names what is compared.
e2e_expect_tiles() {
    [ "$1" = "$2" ] && return 0
    local n differing=""
    for ((n = 0; n * 128 < ${#1} || n * 128 < ${#2}; n++)); do
        [ "${1:n*128:128}" = "${2:n*128:128}" ] || differing+=" $n"
    done
    e2e_fail "$3: tile records$differing differ (found ${#1} hex digits, expected ${#2})"
}

e2e_expect_eq() {
    [ "$1" = "$2" ] || e2e_fail "${3:-value}: expected '$2', got '$1'"
}

# Waits for a visible window titled exactly $1 and prints its id.
e2e_wait_window() {
    local wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        if [ -n "$wid" ]; then echo "$wid"; return 0; fi
        sleep 0.05
    done
    e2e_fail "no window titled '$1' appeared"
}

# Prints how many visible windows are titled exactly $1.
e2e_count_windows() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l
}

# Waits until $1 windows titled like the editor are shown (the window and its boxes); $2 names
# the moment for the failure message.
e2e_wait_windows() {
    for _ in $(seq 200); do
        [ "$(e2e_count_windows "Moravane Editor")" -eq "$1" ] && return 0
        sleep 0.05
    done
    e2e_fail "${2:-windows}: expected $1 windows titled Moravane Editor," \
        "saw $(e2e_count_windows "Moravane Editor")"
}

# Gives the main window the keyboard again, after a box closed, and sends it keys through the
# server's input (a key sent to one window only reaches Qt while that window is active).
e2e_key_main() {
    xdotool windowfocus --sync "$E2E_WID" 2>/dev/null || xdotool windowfocus "$E2E_WID"
    sleep 0.2
    xdotool key --clearmodifiers "$@"
    sleep 0.2
}

# Opens Edit > Export Tile... by its access keys and types name $1 into the dialog, then Return.
e2e_export_as() {
    e2e_key alt+e
    sleep 0.5
    e2e_key e
    e2e_wait_window "Save As" >/dev/null
    sleep 0.5
    xdotool type --delay 20 "$1"
    xdotool key Return
}
