# File > Clear by its access keys, then Ctrl+S by habit, in a real window: the bank is gone from
# the file, and mvtiles brings it back from the history; Reload shows it again.
source "$(dirname "$0")/lib.sh" "$1"
mvtiles="$(dirname "$E2E_APP")/mvtiles"
[ -x "$mvtiles" ] || e2e_fail "no mvtiles beside the editor"
# File > Clear (Alt+F, then Return on the first item), then Ctrl+S: 64 black bytes.
clear_then_save() {
    e2e_key alt+f
    sleep 0.8
    e2e_key Return
    e2e_key ctrl+s
    e2e_wait_file tiles.cga 64
}

e2e_start_x
# 41 tiles of stripes: pixel value (x + y + n) mod 4.
e2e_write_bank "$E2E_WORK/tiles.cga" 41 '(x + y + n) % 4'
cp "$E2E_WORK/tiles.cga" "$E2E_TMP/original.cga"
e2e_start_app

clear_then_save

history=$("$mvtiles" history "$E2E_WORK/tiles.cga")
echo "$history"
grep -Eq '^1  [0-9-]{10} [0-9:]{8}  2624 bytes  41 tiles in use$' <<<"$history" ||
    e2e_fail "history: $history"
"$mvtiles" restore "$E2E_WORK/tiles.cga" 1
cmp -s "$E2E_WORK/tiles.cga" "$E2E_TMP/original.cga" || e2e_fail "the restore is not the bank"
# The cleared bank the restore replaced is kept in its turn.
history=$("$mvtiles" history "$E2E_WORK/tiles.cga")
echo "$history"
[ "$(wc -l <<<"$history")" -eq 2 ] || e2e_fail "history after the restore: $history"
grep -Eq '^1  .*  64 bytes  0 tiles in use$' <<<"$history" || e2e_fail "history: $history"

# File > Reload (the second item) shows tile 0 again: cell (1, 0) has value 1, cyan.
e2e_key alt+f
sleep 0.8
e2e_key r
e2e_shot "$E2E_TMP/reloaded.png"
e2e_expect_eq "$(e2e_pixel "$E2E_TMP/reloaded.png" $((4 + 8 + 4)) $((4 + 4)))" 00ffff "canvas cell 1, 0"
e2e_stop_app

# A state folder that cannot be made: each save still happens, with one line on standard error.
printf x >"$E2E_TMP/not-a-folder"
export XDG_STATE_HOME="$E2E_TMP/not-a-folder"
"$mvtiles" apply "$E2E_WORK/tiles.cga" --tile 0 invert 2>"$E2E_TMP/warn.log" ||
    e2e_fail "mvtiles failed: $(cat "$E2E_TMP/warn.log")"
cat "$E2E_TMP/warn.log"
[ "$(wc -l <"$E2E_TMP/warn.log")" -eq 1 ] && grep -q '^mvtiles: warning: .*tiles.cga: could not keep' \
    "$E2E_TMP/warn.log" || e2e_fail "mvtiles's warning: $(cat "$E2E_TMP/warn.log")"
cmp -s "$E2E_WORK/tiles.cga" "$E2E_TMP/original.cga" && e2e_fail "apply did not write"
e2e_start_app
clear_then_save
sleep 0.3
grep '^moravane: could not keep' "$E2E_TMP/app.log" || e2e_fail "no warning: $(cat "$E2E_TMP/app.log")"
[ "$(grep -c 'could not keep' "$E2E_TMP/app.log")" -eq 1 ] || e2e_fail "more than one warning"
[ "$(xdotool search --onlyvisible --name '^Moravane Editor$' | wc -l)" -eq 1 ] ||
    e2e_fail "a box was shown for the history"
echo "ok"
