#!/usr/bin/env bash
# The layer check on a copy of the sources with one crossing planted at a time: each is named in
# one line, and the copy without it passes. Among them the crossings an earlier check let
# through: a file that also includes ui/Mainunit.h, an include in <...>, and the editor's folders.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/src" "$work/src"
check() { python3 "$here/scripts/check-layers" "$work/src"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
check >/dev/null || fail "the sources as they are do not pass: $(check)"

# FILE (under src/), what it includes as written, and the line the check must print. A file that
# exists gets the include at its end, among what it already includes (the files an earlier check
# passed over: toolkit/Label.cpp with TMain's own header beside it), and is put back afterwards;
# any other file holds the include alone and is removed.
while IFS='|' read -r file include line; do
    [ -n "$file" ] || continue
    target="$work/src/$file"
    if [ -e "$target" ]; then
        cp "$target" "$work/kept"
        printf '#include %s\n' "$include" >>"$target"
        undo() { mv "$work/kept" "$target"; }
    else
        mkdir -p "$(dirname "$target")"
        printf '#include %s\n' "$include" >"$target"
        undo() { rm "$target"; }
    fi
    if out=$(check); then
        undo
        fail "$file including $include passed"
    fi
    undo
    [ "$out" = "$line" ] || fail "$file including $include: expected '$line', got '$out'"
    [ -z "$(find "$work/src" -type d -empty)" ] || find "$work/src" -type d -empty -delete
done <<'CASES'
toolkit/Label.cpp|"ui/Mainunit.h"|src/toolkit/Label.cpp: the toolkit layer includes ui/Mainunit.h, of the editor layer
mvtiles/Commands.cpp|"ui/Mainunit.h"|src/mvtiles/Commands.cpp: the mvtiles layer includes ui/Mainunit.h, of the editor layer
system/FileIO.cpp|"ui/Mainunit.h"|src/system/FileIO.cpp: the system layer includes ui/Mainunit.h, of the editor layer
core/Image.cpp|<system/FileIO.h>|src/core/Image.cpp: the core layer includes system/FileIO.h, of the system layer
core/Image.cpp|<unistd.h>|src/core/Image.cpp: the core layer includes <unistd.h>, not of the C++ standard library
views/MainSheetView.cpp|"mvtiles/PictureOptions.h"|src/views/MainSheetView.cpp: the editor layer includes mvtiles/PictureOptions.h, of the mvtiles layer
toolkit/Planted.cpp|"ui/Mainunit.h"|src/toolkit/Planted.cpp: the toolkit layer includes ui/Mainunit.h, of the editor layer
mvtiles/Planted.cpp|"ui/Mainunit.h"|src/mvtiles/Planted.cpp: the mvtiles layer includes ui/Mainunit.h, of the editor layer
system/Planted.cpp|"ui/Mainunit.h"|src/system/Planted.cpp: the system layer includes ui/Mainunit.h, of the editor layer
core/Planted.cpp|<system/FileIO.h>|src/core/Planted.cpp: the core layer includes system/FileIO.h, of the system layer
core/Planted.cpp|<unistd.h>|src/core/Planted.cpp: the core layer includes <unistd.h>, not of the C++ standard library
core/Planted.h|"toolkit/Canvas.h"|src/core/Planted.h: the core layer includes toolkit/Canvas.h, of the toolkit layer
views/Planted.cpp|"mvtiles/CommandLine.h"|src/views/Planted.cpp: the editor layer includes mvtiles/CommandLine.h, of the mvtiles layer
ui/Planted.cpp|<mvtiles/Commands.h>|src/ui/Planted.cpp: the editor layer includes mvtiles/Commands.h, of the mvtiles layer
tools/Planted.h|"mvtiles/CommandLine.h"|src/tools/Planted.h: the editor layer includes mvtiles/CommandLine.h, of the mvtiles layer
files/MainPlanted.cpp|"mvtiles/CommandLine.h"|src/files/MainPlanted.cpp: the editor layer includes mvtiles/CommandLine.h, of the mvtiles layer
pictures/Planted.cpp|"mvtiles/CommandLine.h"|src/pictures/Planted.cpp: the model layer includes mvtiles/CommandLine.h, of the mvtiles layer
files/Planted.cpp|"toolkit/Dialogs.h"|src/files/Planted.cpp: the model layer includes toolkit/Dialogs.h, of the toolkit layer
history/Planted.cpp|"ui/Mainunit.h"|src/history/Planted.cpp: the model layer includes ui/Mainunit.h, of the editor layer
toolkit/Planted.cpp|"files/TilesFormat.h"|src/toolkit/Planted.cpp: the toolkit layer includes files/TilesFormat.h, of the model layer
system/Planted.cpp|<pictures/PictureFormats.h>|src/system/Planted.cpp: the system layer includes pictures/PictureFormats.h, of the model layer
mvtiles/Planted.cpp|"toolkit/Dialogs.h"|src/mvtiles/Planted.cpp: the mvtiles layer includes toolkit/Dialogs.h, of the toolkit layer
stray/Planted.cpp|<vector>|src/stray/Planted.cpp: a folder of no layer; name it in scripts/check-layers
CASES

# TMain's bodies in a model folder are the editor's, and the editor may use the toolkit and the
# editor; a model file may use the system layer.
for allowed in 'files/MainPlanted.cpp|"ui/Mainunit.h"' 'transforms/MainPlanted.cpp|"toolkit/Dialogs.h"' \
    'history/Planted.cpp|<system/FileIO.h>' 'toolkit/Planted.cpp|<QWidget>'; do
    file=${allowed%%|*}
    printf '#include %s\n' "${allowed#*|}" >"$work/src/$file"
    check >/dev/null || fail "$allowed was refused: $(check)"
    rm "$work/src/$file"
done
echo "every planted crossing is named, and what the layers allow passes"
