# mvtiles asked for the history of a file by a relative name from a folder removed under it: the
# file's real path cannot be found, so it says so in one line and fails, rather than looking up
# the bare name and answering "no versions kept".
source "$(dirname "$0")/lib.sh" "$1"
mvtiles="$(dirname "$E2E_APP")/mvtiles"
[ -x "$mvtiles" ] || e2e_fail "no mvtiles beside the editor"
export XDG_STATE_HOME="$E2E_TMP/state"
gone="$E2E_TMP/gone"
mkdir -p "$gone"
python3 -c "open('$gone/t.cga', 'wb').write(bytes([0x55] * 64))"
"$mvtiles" apply "$gone/t.cga" --tile 0 invert || e2e_fail "apply failed"
[ "$("$mvtiles" history "$gone/t.cga" | wc -l)" -eq 1 ] || e2e_fail "no version kept"
rm "$gone/t.cga"
status=0
err=$(cd "$gone" && rmdir "$gone" && "$mvtiles" history t.cga 2>&1 >"$E2E_TMP/out") || status=$?
[ "$status" -eq 1 ] || e2e_fail "exit $status, not 1: $err"
[ "$err" = "mvtiles: t.cga: cannot tell the current folder: No such file or directory" ] ||
    e2e_fail "told: $err"
[ ! -s "$E2E_TMP/out" ] || e2e_fail "printed: $(cat "$E2E_TMP/out")"
echo "ok"
