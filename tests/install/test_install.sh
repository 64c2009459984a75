# cmake --install puts both programs, the desktop entry, the tiles file type, the icons, the
# software-centre entry and the thumbnailer under a prefix, the caches that tie .cga files to the
# editor are made, the installed converter runs and reads pictures with nothing beside it to
# load, the thumbnailer makes the bank's picture, and the copyright file,
# the software-centre entry, --version and the manual pages state LICENSE's licence.
set -euo pipefail
build=$1
licence=$2
source "$(dirname "$0")/thumbnailer.sh"
source "$(dirname "$0")/licence.sh"
prefix=$(mktemp -d /tmp/moravane-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/moravane bin/mvtiles share/applications/moravane.desktop \
    share/mime/packages/moravane-tiles.xml share/metainfo/org.moravane.editor.metainfo.xml \
    share/thumbnailers/moravane.thumbnailer; do
    [ -f "$prefix/$f" ] || fail "$f was not installed"
done
for size in 16 32 48 64 128; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/moravane.png
    [ "$(identify -format %wx%h "$icon")" = "${size}x${size}" ] || fail "icon $size is not ${size}x${size}"
done

entry=$prefix/share/applications/moravane.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate complains about the entry"
grep -qx 'Exec=moravane %f' "$entry" || fail "the entry does not pass the file on"
grep -qx 'Icon=moravane' "$entry" || fail "no icon in the entry"
grep -qx 'Categories=Graphics;2DGraphics;RasterGraphics;' "$entry" || fail "categories"
grep -qx 'MimeType=application/x-moravane-tiles;' "$entry" || fail "no tiles file type in the entry"

# The file type is known by its glob, and the editor is the program that opens it.
grep -qx 'application/x-moravane-tiles:\*\.cga' "$prefix/share/mime/globs" ||
    fail "the MIME database under the prefix does not know *.cga"
[ -f "$prefix/share/mime/application/x-moravane-tiles.xml" ] || fail "no MIME type entry made"
grep -qx 'application/x-moravane-tiles=moravane.desktop;' \
    "$prefix/share/applications/mimeinfo.cache" || fail "the editor is not listed for .cga files"

"$prefix/bin/mvtiles" --version | grep -q '^mvtiles '

# The decoders are mvtiles's own and linked in: nothing is installed to be loaded at run time,
# and the converter needs no Qt and no picture library but libpng.
[ ! -e "$prefix/lib/moravane" ] || fail "something is installed under lib/moravane: $(ls -R "$prefix/lib/moravane")"
needed=$(readelf -d "$prefix/bin/mvtiles" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p' | tr '\n' ' ')
for lib in $needed; do
    case $lib in
    libpng16.so.* | libstdc++.so.* | libm.so.* | libgcc_s.so.* | libc.so.* | ld-linux*) ;;
    *) fail "mvtiles links $lib" ;;
    esac
done
work=$(mktemp -d /tmp/moravane-install-work-XXXXXX)
trap 'rm -rf "$prefix" "$work"' EXIT
printf '\x55%.0s' $(seq 64) > "$work/bank.cga"
"$prefix/bin/mvtiles" topng "$work/bank.cga" "$work/sheet.png"
convert "$work/sheet.png" "BMP3:$work/sheet.bmp"
"$prefix/bin/mvtiles" frompng "$work/sheet.png" "$work/from-png.cga"
"$prefix/bin/mvtiles" frompng "$work/sheet.bmp" "$work/from-bmp.cga" ||
    fail "the installed mvtiles cannot read a BMP"
cmp -s "$work/from-png.cga" "$work/from-bmp.cga" || fail "the BMP did not read as the PNG does"
set +e
"$prefix/bin/mvtiles" nonsense 2>/dev/null
[ $? -eq 2 ] || fail "bad usage did not exit 2"

metainfo=$prefix/share/metainfo/org.moravane.editor.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$prefix/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$prefix/appstream.log")"
! grep -E '^[EWI]: ' "$prefix/appstream.log" || fail "appstreamcli has errors, warnings or notes"
grep -q '<launchable type="desktop-id">moravane.desktop</launchable>' "$metainfo" ||
    fail "the software-centre entry does not launch the desktop entry"

check_licence "$licence" "$prefix"

PATH="$prefix/bin:$PATH" check_thumbnailer "$prefix/share/thumbnailers/moravane.thumbnailer"
echo "installed and ran"
