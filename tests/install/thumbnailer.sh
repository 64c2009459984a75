# Runs an installed .thumbnailer file as a file manager does and checks its pictures; sourced by
# the install tests. check_thumbnailer FILE makes banks with python (as another program would),
# expands the Exec line's field codes for sizes 128, 256 and 512, runs the command without a
# shell, and compares each picture with the sheet mvtiles draws; a file that is not a bank must
# give exit code 1 and no picture. THUMBNAIL_SHOT, when set, receives the picture at 256.

# Prints the value of key $2 of the [Thumbnailer Entry] group of file $1.
thumbnailer_key() {
    awk -v key="$2" -F= '/^\[/ { group = $0 } group == "[Thumbnailer Entry]" && $1 == key {
        sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# Runs the Exec line of thumbnailer $1 for input $2, output $3 and size $4, as the thumbnail
# convention expands it: %i the path, %u its URI, %o the output, %s the size, %% a percent sign.
run_thumbnailer() {
    local word args=() uri
    uri="file://$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$2")"
    read -ra words <<<"$(thumbnailer_key "$1" Exec)"
    for word in "${words[@]}"; do
        case $word in
        %i) args+=("$2") ;;
        %u) args+=("$uri") ;;
        %o) args+=("$3") ;;
        %s) args+=("$4") ;;
        *) args+=("${word//%%/%}") ;;
        esac
    done
    "${args[@]}"
}

check_thumbnailer() {
    local entry=$1 work tryexec size out sheet differing
    work=$(mktemp -d /tmp/moravane-thumbnailer-XXXXXX)
    [ -f "$entry" ] || fail "no thumbnailer at $entry"
    [[ ";$(thumbnailer_key "$entry" MimeType);" == *";application/x-moravane-tiles;"* ]] ||
        fail "the thumbnailer is not for application/x-moravane-tiles"
    tryexec=$(thumbnailer_key "$entry" TryExec)
    command -v "$tryexec" >/dev/null || fail "the thumbnailer's TryExec $tryexec is not found"
    [[ "$(thumbnailer_key "$entry" Exec)" == "$tryexec "* ]] || fail "Exec does not run $tryexec"

    # 40 tiles of random pixels, under a name with a space as file managers pass them whole.
    python3 -c 'import os, sys; sys.stdout.buffer.write(os.urandom(40 * 64))' >"$work/my bank.cga"
    mvtiles topng "$work/my bank.cga" "$work/sheet.png"
    for size in 128 256 512; do
        out="$work/thumb-$size.png"
        run_thumbnailer "$entry" "$work/my bank.cga" "$out" "$size" || fail "thumbnailer at $size failed"
        case $size in
        # Half the sheet, each pixel the mean of its 2 x 2 block, as ImageMagick's -scale takes it.
        128) convert "$work/sheet.png" -depth 8 -scale 128x64 "$work/expected.png" ;;
        256) cp "$work/sheet.png" "$work/expected.png" ;;
        512) convert "$work/sheet.png" -depth 8 -sample 512x256 "$work/expected.png" ;;
        esac
        [ "$(identify -format %wx%h "$out")" = "$(identify -format %wx%h "$work/expected.png")" ] ||
            fail "thumbnail at $size is $(identify -format %wx%h "$out")"
        # One level in 255 for the means' rounding.
        differing=$(compare -fuzz 0.5% -metric AE "$out" "$work/expected.png" null: 2>&1 || true)
        [ "$differing" = 0 ] || fail "thumbnail at $size: $differing pixels unlike the sheet's"
        if [ "$size" -ne 128 ]; then
            differing=$(compare -metric AE "$out" "$work/expected.png" null: 2>&1 || true)
            [ "$differing" = 0 ] || fail "thumbnail at $size is not crisp: $differing pixels differ"
        fi
    done
    [ -z "${THUMBNAIL_SHOT:-}" ] || cp "$work/thumb-256.png" "$THUMBNAIL_SHOT"

    # A picture named like a bank is no bank: exit code 1, no thumbnail, the file manager's icon.
    cp "$work/sheet.png" "$work/picture.cga"
    set +e
    run_thumbnailer "$entry" "$work/picture.cga" "$work/no.png" 256 2>"$work/err"
    local code=$?
    set -e
    [ "$code" -eq 1 ] || fail "a file that is not a bank gave exit code $code"
    [ ! -e "$work/no.png" ] || fail "a file that is not a bank left a thumbnail"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line for a file that is not a bank: $(cat "$work/err")"
    rm -rf "$work"
}
