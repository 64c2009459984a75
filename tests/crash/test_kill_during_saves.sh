# Kills a saving editor with SIGKILL at random moments: the tiles file must always hold one
# whole save, old or new, never a mix and never empty, and temporary files never pile up.
set -euo pipefail
loop=$(realpath "$1")
kills=${2:-200}
dir=$(mktemp -d /tmp/moravane-crash-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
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
echo "$kills kills: tiles.cga always held one whole save ($left temporary file left by the last)"
echo "$kills passed, 0 failed"
