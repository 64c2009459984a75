#!/usr/bin/env bash
# Runs one fuzz target the same way on every machine: first each file of its regression corpus
# (what earlier fuzzing found) on its own, each of which must pass and every one of which must
# be run; then a bounded fuzz run from the seeds and the regressions. The corpus folders in the
# tree are only read: the run's new inputs go to a scratch folder in the build tree.
#   run-target.sh TARGET-PROGRAM NAME RUNS SCRATCH-FOLDER [LIBFUZZER-OPTIONS...]
set -euo pipefail
program=$1 name=$2 runs=$3 scratch=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
regressions=$here/regressions/$name
seeds=$here/seeds/$name

mapfile -t listed < <(sed -n "s|^$name/||p" "$here/regressions.txt" | sort)
mapfile -t present < <(if [ -d "$regressions" ]; then ls -A "$regressions" | sort; fi)
if [ "${listed[*]-}" != "${present[*]-}" ]; then
    echo "the regression corpus of $name differs from its list in regressions.txt:" >&2
    diff <(printf '%s\n' "${listed[@]-}") <(printf '%s\n' "${present[@]-}") >&2 || true
    exit 1
fi
if [ "${#present[@]}" -gt 0 ]; then
    files=("${present[@]/#/$regressions/}")
    log=$("$program" "$@" "${files[@]}" 2>&1) || {
        printf '%s\n' "$log" >&2
        echo "$name fails on a file of its regression corpus" >&2
        exit 1
    }
    ran=$(grep -c '^Running: ' <<<"$log" || true)
    if [ "$ran" -ne "${#present[@]}" ]; then
        printf '%s\n' "$log" >&2
        echo "$name ran $ran of the ${#present[@]} files of its regression corpus" >&2
        exit 1
    fi
    echo "$name: the ${#present[@]} files of its regression corpus pass"
fi

rm -rf "$scratch"
mkdir -p "$scratch"
corpora=()
for folder in "$seeds" "$regressions"; do
    if [ -d "$folder" ]; then corpora+=("$folder"); fi
done
# libFuzzer writes new inputs to the first folder it is given, so the scratch folder comes first.
exec "$program" "$@" -runs="$runs" -seed=1 "$scratch" "${corpora[@]}"
