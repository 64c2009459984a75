# cmake --install puts both programs, the desktop entry and the icons under a prefix, and the
# installed converter runs.
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/moravane-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/moravane bin/mvtiles share/applications/moravane.desktop \
    share/icons/hicolor/16x16/apps/moravane.png share/icons/hicolor/48x48/apps/moravane.png \
    share/icons/hicolor/128x128/apps/moravane.png; do
    [ -f "$prefix/$f" ] || { echo "FAIL: $f was not installed"; exit 1; }
done
grep -qx 'Exec=moravane %f' "$prefix/share/applications/moravane.desktop"
grep -qx 'Icon=moravane' "$prefix/share/applications/moravane.desktop"
[ "$(identify -format %wx%h "$prefix/share/icons/hicolor/48x48/apps/moravane.png")" = 48x48 ]
"$prefix/bin/mvtiles" --version | grep -q '^mvtiles '
set +e
"$prefix/bin/mvtiles" nonsense 2>/dev/null
[ $? -eq 2 ] || { echo "FAIL: bad usage did not exit 2"; exit 1; }
echo "installed and ran"
