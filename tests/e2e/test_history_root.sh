# Root runs the editor with a user's HOME (as `sudo -E` does), in a home where the user planted
# a link: the save happens, one line on standard error says why no version was kept, no box
# shows, and nothing is created or followed in that home.
source "$(dirname "$0")/lib.sh" "$1"
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: only root can run the editor with another user's home"
    exit 0
fi
user=65534
home="$E2E_TMP/home"
elsewhere="$E2E_TMP/elsewhere"
mkdir -p "$home" "$elsewhere"
ln -s "$elsewhere" "$home/.local"
chown -h "$user:$user" "$home" "$home/.local"
chmod 0755 "$home"

e2e_start_x
e2e_write_bank "$E2E_WORK/tiles.cga" 8 '(x + n) % 4'
cp "$E2E_WORK/tiles.cga" "$E2E_TMP/original.cga"
HOME="$home" XDG_STATE_HOME= e2e_start_app
# Tile 0 painted at cell (1, 0) with the left colour (white), then Ctrl+S.
e2e_click $((4 + 8 + 4)) $((4 + 4))
e2e_key ctrl+s
for _ in $(seq 100); do
    cmp -s "$E2E_WORK/tiles.cga" "$E2E_TMP/original.cga" || break
    sleep 0.05
done
sleep 0.3
cmp -s "$E2E_WORK/tiles.cga" "$E2E_TMP/original.cga" && e2e_fail "the save did not happen"
cat "$E2E_TMP/app.log"
[ "$(grep -c 'could not keep' "$E2E_TMP/app.log")" -eq 1 ] ||
    e2e_fail "not one warning: $(cat "$E2E_TMP/app.log")"
grep -q "belongs to user $user" "$E2E_TMP/app.log" || e2e_fail "the warning gives no reason"
[ "$(xdotool search --onlyvisible --name '^Moravane Editor$' | wc -l)" -eq 1 ] ||
    e2e_fail "a box was shown for the history"
# A second save warns no more.
e2e_click $((4 + 8 * 2 + 4)) $((4 + 4))
e2e_key ctrl+s
sleep 0.5
[ "$(grep -c 'could not keep' "$E2E_TMP/app.log")" -eq 1 ] || e2e_fail "warned again"
e2e_stop_app

[ -z "$(ls -A "$elsewhere")" ] || e2e_fail "the link was followed: $(ls -lA "$elsewhere")"
rooted=$(find "$home" -user 0)
[ -z "$rooted" ] || e2e_fail "root made files in the user's home: $rooted"
echo "ok"
