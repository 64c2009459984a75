# Helpers for real-window tests: a display server of their own, the editor in a temporary folder,
# real input and pixels read from screenshots. Source it with the editor's path as $1.
#
# The display is Xvfb with input through xdotool, or with E2E_BACKEND=wayland a headless sway
# (pixman renderer) with input through our virtual-pointer and virtual-keyboard client
# ($E2E_VIRTUAL_INPUT) and screenshots through grim. Scripts that use only the backend-neutral
# helpers (e2e_start_display, e2e_pointer, e2e_button_down, e2e_keys...) run on both.
set -euo pipefail
E2E_BACKEND=${E2E_BACKEND:-x11}
# The exit code that tells ctest a test was skipped.
E2E_SKIP=77

E2E_APP=$(realpath "$1")
E2E_TMP=$(mktemp -d /tmp/moravane-e2e-XXXXXX)
E2E_WORK="$E2E_TMP/work"
mkdir -p "$E2E_WORK"
E2E_PIDS=()
# Saves keep their history here, not in the user's own state folder.
export XDG_STATE_HOME="$E2E_TMP/state"

E2E_RUNTIME=""

e2e_cleanup() {
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$E2E_TMP"
    [ -z "$E2E_RUNTIME" ] || rm -rf "$E2E_RUNTIME"
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*" >&2
    local shot="${E2E_ARTIFACTS:-/tmp}/e2e-failure-$(basename "$0" .sh).png"
    e2e_wayland && shot="${E2E_ARTIFACTS:-/tmp}/e2e-failure-wayland-$(basename "$0" .sh).png"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        mkdir -p "${E2E_ARTIFACTS:-/tmp}"
        e2e_shot "$shot" 2>/dev/null || true
    fi
    exit 1
}

# Ends the test as skipped, saying why: it could not run here, which is not a pass.
e2e_skip() {
    echo "SKIP: $*" >&2
    exit "$E2E_SKIP"
}

e2e_wayland() { [ "$E2E_BACKEND" = wayland ]; }

# Starts the display server of the backend chosen by E2E_BACKEND.
e2e_start_display() {
    if e2e_wayland; then e2e_start_wayland; else e2e_start_x; fi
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

# Starts a headless sway of its own, sized E2E_SCREEN as Xvfb is, and points WAYLAND_DISPLAY at
# it; then the virtual pointer and keyboard. Sway refuses to run as root, so root runs it as
# nobody, in a runtime folder of nobody's own; the editor and the tools stay root and reach the
# socket by its path. Skips when sway cannot start here.
e2e_start_wayland() {
    local tool
    for tool in sway swaymsg grim python3; do
        command -v "$tool" >/dev/null || e2e_skip "Wayland: $tool is not installed (scripts/install-deps)"
    done
    [ -x "${E2E_VIRTUAL_INPUT:-}" ] ||
        e2e_skip "Wayland: the virtual input client was not built (no Wayland development files)"
    E2E_RUNTIME=$(mktemp -d /tmp/moravane-wayland-XXXXXX)
    local as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        chown 65534:65534 "$E2E_RUNTIME"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    local screen=${E2E_SCREEN:-2048x1536}
    # No borders or title bars of the compositor's own, so a window's rectangle is its surface.
    # Screenshots show the pointer, drawn down and right of its point: keep checked pixels above or
    # left of it, or move it away (sway's hide_cursor would take the pointer off the window).
    printf '%s\n' "xwayland disable" "default_border none" "default_floating_border none" \
        "output HEADLESS-1 mode $screen position 0 0" >"$E2E_RUNTIME/config"
    chmod 644 "$E2E_RUNTIME/config"
    env -i PATH="$PATH" HOME="$E2E_RUNTIME" XDG_RUNTIME_DIR="$E2E_RUNTIME" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        "${as_user[@]}" sway -c "$E2E_RUNTIME/config" >"$E2E_TMP/sway.log" 2>&1 &
    E2E_SWAY_PID=$!
    E2E_PIDS+=($E2E_SWAY_PID)
    local socket="" ipc=""
    for _ in $(seq 200); do
        socket=$(find "$E2E_RUNTIME" -maxdepth 1 -type s -name 'wayland-*' | head -n1)
        ipc=$(find "$E2E_RUNTIME" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)
        if [ -n "$socket" ] && [ -n "$ipc" ]; then break; fi
        kill -0 "$E2E_SWAY_PID" 2>/dev/null || break
        sleep 0.05
    done
    if [ -z "$socket" ] || [ -z "$ipc" ]; then
        e2e_skip "Wayland: sway did not start: $(grep -v '^ *$' "$E2E_TMP/sway.log" | tail -n1)"
    fi
    unset DISPLAY
    export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc
    coproc E2E_INPUT { exec "$E2E_VIRTUAL_INPUT" 2>"$E2E_TMP/input.log"; }
    E2E_PIDS+=($E2E_INPUT_PID)
    # Off every window the tests open: the pointer starts in the middle of the output.
    e2e_pointer_away
}

# Sends one command to the virtual input client and waits until the compositor has taken it.
e2e_input() {
    local reply=""
    echo "$*" >&"${E2E_INPUT[1]}"
    read -r -t 10 reply <&"${E2E_INPUT[0]}" || e2e_fail "the virtual input client did not answer '$*': $(cat "$E2E_TMP/input.log")"
    [ "$reply" = ok ] || e2e_fail "input '$*': $reply"
}

# Prints "id x y width height app-id" for each visible window of the Wayland session titled
# exactly $1.
e2e_sway_windows() {
    swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield child
        yield from walk(child)
for n in walk(json.load(sys.stdin)):
    if n.get("name") == sys.argv[1] and n.get("visible") and n["type"] in ("con", "floating_con"):
        r, w = n["rect"], n["window_rect"]
        print(n["id"], r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"], n.get("app_id"))
' "$1"
}

# Stops the X server started last.
e2e_stop_x() {
    kill "$E2E_X_PID" 2>/dev/null || true
    wait "$E2E_X_PID" 2>/dev/null || true
}

# Starts the editor in the work folder with the given arguments; waits for its window. Its
# settings folder is the test's own, so Qt's file dialogs start in the work folder.
e2e_start_app() {
    local platform=xcb
    e2e_wayland && platform=wayland
    (cd "$E2E_WORK" && XDG_CONFIG_HOME="$E2E_TMP/config" QT_QPA_PLATFORM=$platform \
        QT_SCALE_FACTOR=${E2E_SCALE:-1} exec "$E2E_APP" "$@" >"$E2E_TMP/app.log" 2>&1) &
    E2E_APP_PID=$!
    E2E_PIDS+=($E2E_APP_PID)
    E2E_WID=""
    for _ in $(seq 200); do
        E2E_WID=$(e2e_window_ids "Moravane Editor" | head -n1 || true)
        if [ -n "$E2E_WID" ]; then break; fi
        sleep 0.05
    done
    [ -n "$E2E_WID" ] || e2e_fail "no window titled 'Moravane Editor' appeared: $(cat "$E2E_TMP/app.log")"
    e2e_focus "$E2E_WID"
    sleep 0.3
    e2e_read_geometry
}

# Prints the ids of the visible windows titled exactly $1.
e2e_window_ids() {
    if e2e_wayland; then
        e2e_sway_windows "$1" | cut -d' ' -f1
    else
        xdotool search --onlyvisible --name "^$1\$" 2>/dev/null
    fi
}

# Gives window $1 the keyboard.
e2e_focus() {
    if e2e_wayland; then
        swaymsg "[con_id=$1] focus" >/dev/null
    else
        xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    fi
}

# Sets E2E_X, E2E_Y (window origin on screen), E2E_W, E2E_H, and E2E_CX, E2E_CY (client area
# origin: the client area fills the window below the menu bar); on Wayland also E2E_APP_ID. E2E_SCALE is the scale factor
# the editor was started with (QT_SCALE_FACTOR), 1 unless set.
e2e_read_geometry() {
    if e2e_wayland; then
        local id
        read -r id E2E_X E2E_Y E2E_W E2E_H E2E_APP_ID < <(e2e_sway_windows "Moravane Editor" | grep "^$E2E_WID ")
    else
        local info
        info=$(xwininfo -id "$E2E_WID")
        E2E_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
        E2E_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
        E2E_W=$(awk '/Width:/ {print $2}' <<<"$info")
        E2E_H=$(awk '/Height:/ {print $2}' <<<"$info")
    fi
    E2E_CX=$E2E_X
    E2E_CY=$((E2E_Y + E2E_H - 268 * ${E2E_SCALE:-1}))
}

# Key combinations ("ctrl+s", "Return") and text for the main window. On Wayland the keyboard
# goes to the window that has it, which the main window is unless a box is open.
e2e_key() {
    if e2e_wayland; then e2e_input key "$@"; else xdotool key --window "$E2E_WID" --clearmodifiers "$@"; fi
    sleep 0.2
}
e2e_type() {
    if e2e_wayland; then e2e_input type "$*"; else xdotool type --window "$E2E_WID" "$@"; fi
    sleep 0.2
}

# Key combinations, key presses and releases, and text, through the server's input to whatever
# has the keyboard, as a person's keyboard sends them.
e2e_keys() {
    if e2e_wayland; then e2e_input key "$@"; else xdotool key "$@"; fi
}
e2e_key_down() { if e2e_wayland; then e2e_input keydown "$1"; else xdotool keydown "$1"; fi; }
e2e_key_up() { if e2e_wayland; then e2e_input keyup "$1"; else xdotool keyup "$1"; fi; }
e2e_text() {
    if e2e_wayland; then e2e_input type "$1"; else xdotool type --delay 20 "$1"; fi
}

# Moves the pointer to screen coordinates (x, y).
e2e_pointer() {
    if e2e_wayland; then e2e_input move "$1" "$2"; else xdotool mousemove "$1" "$2"; fi
}
# Moves the pointer to the screen's top left corner, away from every window the tests show.
e2e_pointer_away() { e2e_pointer 1 1; }
# Presses, releases or clicks button $1 (1 left, 2 middle, 3 right).
e2e_button_down() { if e2e_wayland; then e2e_input down "$1"; else xdotool mousedown "$1"; fi; }
e2e_button_up() { if e2e_wayland; then e2e_input up "$1"; else xdotool mouseup "$1"; fi; }
e2e_button_click() { if e2e_wayland; then e2e_input click "$1"; else xdotool click "$1"; fi; }

# Moves the pointer to client coordinates (x, y) of the main window.
e2e_move() { e2e_pointer $((E2E_CX + $1)) $((E2E_CY + $2)); sleep 0.1; }
# Clicks button $3 (1 left, 2 middle, 3 right; default 1) at client coordinates (x, y).
e2e_click() { e2e_move "$1" "$2"; e2e_button_click "${3:-1}"; sleep 0.2; }

# Takes a screenshot of the whole screen into $1.
e2e_shot() {
    sleep 0.2
    if e2e_wayland; then grim "$1"; else import -window root "$1"; fi
}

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
        wid=$(e2e_window_ids "$1" | head -n1 || true)
        if [ -n "$wid" ]; then echo "$wid"; return 0; fi
        sleep 0.05
    done
    e2e_fail "no window titled '$1' appeared"
}

# Prints how many visible windows are titled exactly $1.
e2e_count_windows() {
    e2e_window_ids "$1" | wc -l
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
    e2e_focus "$E2E_WID"
    sleep 0.2
    if e2e_wayland; then e2e_input key "$@"; else xdotool key --clearmodifiers "$@"; fi
    sleep 0.2
}

# Dismisses the box on top with Return and gives the main window the focus back (Xvfb has no
# window manager to do it).
e2e_dismiss() {
    xdotool key Return
    sleep 0.3
    xdotool windowfocus "$E2E_WID" 2>/dev/null || true
    sleep 0.2
}

# Opens Edit > Export Tile... by its access keys and types name $1 into the dialog, then Return.
e2e_export_as() {
    e2e_key alt+e
    sleep 0.5
    e2e_key e
    e2e_wait_window "Save As" >/dev/null
    sleep 0.5
    e2e_text "$1"
    e2e_keys Return
}
