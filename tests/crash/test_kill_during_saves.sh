# Kills a saving editor with SIGKILL at random moments: the tiles file must always hold one
# whole save, old or new, never a mix and never empty, temporary files never pile up, and the
# history holds only whole versions and none of the killed writers' temporary files.
set -euo pipefail
loop=$(realpath "$1")
kills=${2:-200}
dir=$(mktemp -d /tmp/moravane-crash-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
export XDG_STATE_HOME="$dir/state"
"$loop" --expect A a.expected
"$loop" --expect B b.expected
cp b.expected tiles.cga

for i in $(seq "$kills"); do
    "$loop" tiles.cga >"$dir/out" 2>/dev/null &
    pid=$!
    for _ in $(seq 400); do
        grep -q ready "$dir/out" 2>/dev/null && break
        sleep 0.01
    done
    sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    if ! cmp -s tiles.cga a.expected && ! cmp -s tiles.cga b.expected; then
        echo "FAIL after kill $i: tiles.cga ($(stat -c %s tiles.cga) bytes) is neither save"
        exit 1
    fi
done
# A kill may leave the one temporary file it was writing; the next save removes it, so at most
# the last kill's remains.
left=$(find . -name '.tiles.cga.*.tmp' | wc -l)
[ "$left" -le 1 ] || { echo "FAIL: $left temporary files piled up"; exit 1; }
# The history: its own files only, and every version one whole save.
history="$XDG_STATE_HOME/moravane/history"
own=(! -name path ! -name lock ! -name sweep ! -name gone ! -name device ! -name '*.version')
strays=$(find "$history" -type f "${own[@]}" | wc -l)
if [ "$strays" -ne 0 ]; then
    echo "FAIL: $strays stray files in the history:"
    find "$history" -type f "${own[@]}"
    exit 1
fi
versions=0
while IFS= read -r -d '' v; do
    versions=$((versions + 1))
    cmp -s "$v" a.expected || cmp -s "$v" b.expected || { echo "FAIL: version $v is neither save"; exit 1; }
done < <(find "$history" -name '*.version' -print0)
[ "$versions" -ge 1 ] || { echo "FAIL: no version kept"; exit 1; }
echo "$kills kills: tiles.cga always held one whole save ($left temporary file left by the last);"
echo "the history holds $versions whole versions and no stray file"
echo "$kills passed, 0 failed"
