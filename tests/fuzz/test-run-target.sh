#!/usr/bin/env bash
# The fuzz runner's own checks, on a copy of it with a corpus of its own and a stand-in for a
# fuzz target: every regression file runs, and a file gone from the folder or the list, or one
# the target did not run, fails the test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/run-target.sh" "$work/"
mkdir -p "$work/regressions/Fake" "$work/seeds/Fake"
printf a >"$work/regressions/Fake/one"
printf b >"$work/regressions/Fake/two"
printf 'Fake/one\nFake/two\n' >"$work/regressions.txt"
# Stands for libFuzzer: runs each file given, or with SKIP set all but the last; fuzzing (a
# -runs option) writes one new input to the first folder, as libFuzzer does.
cat >"$work/fake-target" <<'FAKE'
#!/usr/bin/env bash
files=()
for a in "$@"; do case $a in -runs=*) fuzzing=1 ;; -*) ;; *) files+=("$a") ;; esac; done
if [ -n "${fuzzing-}" ]; then printf new >"${files[0]}/found"; exit 0; fi
[ -n "${SKIP-}" ] && unset 'files[-1]'
for f in "${files[@]}"; do echo "Running: $f"; done
FAKE
chmod +x "$work/fake-target"
run() { bash "$work/run-target.sh" "$work/fake-target" Fake 10 "$work/scratch"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

run >/dev/null || fail "a full corpus, all run, fails"
[ -f "$work/scratch/found" ] || fail "new inputs do not go to the scratch folder"
[ ! -e "$work/regressions/Fake/found" ] || fail "the run wrote into the corpus in the tree"
SKIP=1 run 2>/dev/null && fail "a regression file left unrun passes"
rm "$work/regressions/Fake/two"
run 2>/dev/null && fail "a file removed from the corpus but listed passes"
printf b >"$work/regressions/Fake/two"
printf 'Fake/one\n' >"$work/regressions.txt"
run 2>/dev/null && fail "a file in the corpus but not listed passes"
echo "the fuzz runner runs every regression file and refuses a corpus that lost one"
