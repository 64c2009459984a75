# scripts/run started from a folder of the user's own: the editor works there, so a relative
# tiles file name and Ctrl+S write into that folder, not into the checkout, and mvtiles is built
# beside the editor for the install that follows.
source "$(dirname "$0")/lib.sh" "$1"
repo=$(cd "$(dirname "$0")/../.." && pwd)
export MORAVANE_BUILD_DIR
MORAVANE_BUILD_DIR=$(dirname "$E2E_APP")
E2E_APP=$repo/scripts/run
[ ! -e "$repo/mybank.cga" ] || e2e_fail "$repo/mybank.cga is there before the test"

e2e_start_x
e2e_start_app mybank.cga
e2e_key ctrl+s
e2e_wait_file mybank.cga 64
[ ! -e "$repo/mybank.cga" ] || e2e_fail "the tiles file was saved into the checkout"
[ -x "$MORAVANE_BUILD_DIR/mvtiles" ] || e2e_fail "scripts/run did not build mvtiles"
echo "ok"
