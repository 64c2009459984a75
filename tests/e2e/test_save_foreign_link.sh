# Root's File > Save onto a tiles.cga that another user planted, in a folder everyone may write,
# as a link to a file of root's, in a real window: the editor's "Failed to create" box, root's
# file unchanged, the link still the other user's. A link of root's own is followed, and stays.
source "$(dirname "$0")/lib.sh" "$1"
[ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null ||
    e2e_skip "only root can plant a link as another user (setpriv)"
e2e_start_x

chmod 0755 "$E2E_TMP"
chmod 1777 "$E2E_WORK"
secret="$E2E_TMP/secret.cga"
head -c 8192 /dev/urandom >"$secret"
chmod 0600 "$secret"
before=$(sha256sum <"$secret")
setpriv --reuid=65534 --regid=65534 --clear-groups ln -s "$secret" "$E2E_WORK/tiles.cga"

e2e_start_app
e2e_key_main ctrl+s
e2e_wait_windows 2 "the box after Ctrl+S onto another user's link"
e2e_dismiss
e2e_wait_windows 1 "after dismissing"
e2e_expect_eq "$(sha256sum <"$secret")" "$before" "root's file"
[ -L "$E2E_WORK/tiles.cga" ] || e2e_fail "the link was replaced"
e2e_expect_eq "$(stat -c %U "$E2E_WORK/tiles.cga")" nobody "the link's owner"
e2e_expect_eq "$(ls -A "$E2E_WORK")" tiles.cga "the folder's entries"
e2e_stop_app
echo "another user's link: refused with the box, root's file unchanged"

# Root's own link in the same folder: the save goes through it, and the link stays a link. The
# file is emptied first, so that the save (an empty bank is one black tile) changes it.
rm "$E2E_WORK/tiles.cga"
ln -s "$secret" "$E2E_WORK/tiles.cga"
: >"$secret"
before=$(sha256sum <"$secret")
e2e_start_app
e2e_key_main ctrl+s
for _ in $(seq 100); do
    [ "$(sha256sum <"$secret")" != "$before" ] && break
    sleep 0.05
done
[ "$(sha256sum <"$secret")" != "$before" ] || e2e_fail "the save did not go through root's link"
e2e_expect_eq "$(e2e_count_windows "Moravane Editor")" 1 "windows after saving through root's link"
[ -L "$E2E_WORK/tiles.cga" ] || e2e_fail "root's link was replaced by a file"
e2e_stop_app
echo "root's own link: followed, still a link"
echo "ok"
