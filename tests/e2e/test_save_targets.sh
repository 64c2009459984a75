# Saving onto what is not a plain file of one's own, in a real window: a pipe with no reader
# gives its message at once and the window goes on answering; a file another user owns and this
# user may not write is refused, however open the folder.
source "$(dirname "$0")/lib.sh" "$1"
e2e_start_x

mkfifo "$E2E_WORK/tiles.cga" "$E2E_WORK/tile.mrv"
e2e_start_app
started=$(date +%s%N)
# Through the server's input, as a person's keys come: a key sent to the window alone that opens a
# box leaves Qt to drop the first real press of that key later, so an "s" typed into the dialog
# below would be lost.
e2e_key_main ctrl+s
e2e_wait_windows 2 "the box after Ctrl+S onto a pipe"
elapsed=$((($(date +%s%N) - started) / 1000000))
# A save that waited for a reader would never show its box; a loaded machine may take seconds.
[ "$elapsed" -lt 8000 ] || e2e_fail "the box took $elapsed ms"
e2e_dismiss
e2e_wait_windows 1 "after dismissing"

# Export onto the other pipe, chosen by name in the file dialog.
e2e_export_as "$E2E_WORK/tile.mrv"
e2e_wait_windows 2 "the box after Export onto a pipe"
e2e_dismiss

# The window still answers: Help > About shows its box.
e2e_key alt+h
sleep 0.8
e2e_key a
e2e_wait_windows 2 "the About box"
e2e_dismiss
e2e_wait_windows 1 "after About"
kill -0 "$E2E_APP_PID" || e2e_fail "the editor is gone"
[ -p "$E2E_WORK/tiles.cga" ] && [ -p "$E2E_WORK/tile.mrv" ] || e2e_fail "a pipe was replaced"
e2e_stop_app

# Another user in a folder everyone may write: root's file is not theirs to replace.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    shared="$E2E_TMP/shared"
    mkdir -m 0777 "$shared"
    chmod 0755 "$E2E_TMP"
    head -c 128 /dev/urandom >"$shared/root.cga"
    chmod 0644 "$shared/root.cga"
    before=$(sha256sum <"$shared/root.cga")
    (cd "$shared" && HOME=$shared QT_QPA_PLATFORM=xcb exec setpriv --reuid=65534 --regid=65534 \
        --clear-groups "$E2E_APP" root.cga >"$E2E_TMP/other.log" 2>&1) &
    E2E_PIDS+=($!)
    E2E_APP_PID=$!
    E2E_WID=""
    for _ in $(seq 200); do
        E2E_WID=$(xdotool search --onlyvisible --name '^Moravane Editor$' 2>/dev/null | head -n1 || true)
        [ -n "$E2E_WID" ] && break
        sleep 0.05
    done
    [ -n "$E2E_WID" ] || e2e_fail "the other user's editor did not start: $(cat "$E2E_TMP/other.log")"
    xdotool windowfocus --sync "$E2E_WID" 2>/dev/null || xdotool windowfocus "$E2E_WID"
    sleep 0.3
    e2e_key_main ctrl+s
    e2e_wait_windows 2 "the box after the other user's Ctrl+S"
    e2e_dismiss
    e2e_expect_eq "$(sha256sum <"$shared/root.cga")" "$before" "root's file"
    e2e_expect_eq "$(stat -c %U "$shared/root.cga")" root "owner of root's file"
    [ -z "$(ls -A "$shared" | grep -v '^root.cga$')" ] || e2e_fail "stray files: $(ls -A "$shared")"
    e2e_stop_app
    echo "another user's Ctrl+S on root's file: refused, file unchanged"
fi
echo "ok"
