# As a native Wayland client the editor's window looks exactly as under X11: the whole window,
# menu bar and all, with a known bank loaded, has no pixel that differs between the two. Skipped,
# saying why, where the Wayland compositor cannot start.
source "$(dirname "$0")/lib.sh" "$1"
e2e_write_bank "$E2E_WORK/known.cga" 48 "((x ^ y) * (n % 5 + 1) / 4 + n) % 4"

# Screenshot of the editor's window alone into $1, the pointer away from it.
shot_window() {
    e2e_start_app known.cga
    e2e_pointer_away
    e2e_shot "$E2E_TMP/screen.png"
    convert "$E2E_TMP/screen.png" -crop "${E2E_W}x${E2E_H}+$E2E_X+$E2E_Y" +repage "$1"
    e2e_stop_app
}

E2E_BACKEND=x11
e2e_start_display
shot_window "$E2E_TMP/x11.png"
e2e_stop_x
E2E_BACKEND=wayland
e2e_start_display
shot_window "$E2E_TMP/wayland.png"

e2e_expect_eq "$(identify -format %wx%h "$E2E_TMP/wayland.png")" \
    "$(identify -format %wx%h "$E2E_TMP/x11.png")" "window size on Wayland and on X11"
differing=$(compare -metric AE "$E2E_TMP/x11.png" "$E2E_TMP/wayland.png" "$E2E_TMP/diff.png" 2>&1 || true)
if [ "$differing" != 0 ]; then
    mkdir -p "${E2E_ARTIFACTS:-/tmp}"
    cp "$E2E_TMP/x11.png" "$E2E_TMP/wayland.png" "$E2E_TMP/diff.png" "${E2E_ARTIFACTS:-/tmp}/" 2>/dev/null || true
    e2e_fail "$differing pixels of the window differ between X11 and Wayland (see x11.png, wayland.png, diff.png)"
fi
echo ok
