# The Debian package of this build, as a user gets it: CPack makes moravane_VERSION_ARCH.deb with
# its dependencies from dpkg-shlibdeps, lintian finds no error, apt-get installs it into this
# machine, both programs answer from /usr/bin, the editor opens .cga files, the software-centre
# entry validates without a warning, the thumbnailer draws banks, the copyright file, the
# software-centre entry, --version and the manual pages state LICENSE's licence, the changelog is
# signed by the package's maintainer, and dpkg -r leaves no file of it behind. Skipped, saying
# why, where it cannot install (not root, tools missing, or a moravane package already installed
# that it would replace).
set -euo pipefail
build=$(realpath "$1")
licence=$(realpath "$2")
source "$(dirname "$0")/thumbnailer.sh"
source "$(dirname "$0")/licence.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*" >&2; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "installing a package into this machine needs root"
for tool in cpack dpkg-shlibdeps lintian appstreamcli xdg-mime desktop-file-validate apt-get; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps)"
done
# One run of this test at a time on a machine: the lock of the package database's folder, which
# dpkg itself does not take (it locks files of its own).
exec 9</var/lib/dpkg/info
flock -w 900 9 || fail "another run held the package test's lock for 15 minutes"
if dpkg-query -W -f='${Status}' moravane 2>/dev/null | grep -q "ok installed"; then
    skip "a moravane package is installed already; this test would replace and then remove it"
fi

work=$(mktemp -d /tmp/moravane-package-XXXXXX)
installed=""
cleanup() {
    [ -z "$installed" ] || dpkg -r moravane >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
# apt reads a local package as its own unprivileged user.
chmod 755 "$work"

cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(tail -n 5 "$work/cpack.log")"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$work/cpack/moravane_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$work/cpack")"
chmod 755 "$work/cpack"

# What the package holds, and what it needs: the libraries the binaries link, found by
# dpkg-shlibdeps with their versions.
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's,/$,,' | grep -v '^$' >"$work/paths"
for f in /usr/bin/moravane /usr/bin/mvtiles /usr/share/applications/moravane.desktop \
    /usr/share/mime/packages/moravane-tiles.xml /usr/share/metainfo/org.moravane.editor.metainfo.xml \
    /usr/share/thumbnailers/moravane.thumbnailer /usr/share/icons/hicolor/128x128/apps/moravane.png \
    /usr/share/doc/moravane/copyright /usr/share/doc/moravane/changelog.gz; do
    grep -qx "$f" "$work/paths" || fail "the package does not hold $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libpng16-16 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ ", $depends," == *", $lib (>= "* ]] || fail "Depends lacks $lib with a version: $depends"
done
[[ $depends != *sdl* ]] || fail "the package still needs SDL: $depends"
! grep -q '^/usr/lib/moravane' "$work/paths" || fail "the package holds a module to load"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
grep -v '^running with root privileges' "$work/lintian.log" || true

# Folders the package would bring that are not there yet, to be gone again after the removal.
while read -r path; do
    [ -e "$path" ] || echo "$path"
done <"$work/paths" >"$work/new"

installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=300 "$deb" \
    >"$work/apt.log" 2>&1 || fail "apt-get install: $(tail -n 5 "$work/apt.log")"

for program in moravane mvtiles; do
    [ "$("/usr/bin/$program" --version | sed -n 1p)" = "$program $version" ] ||
        fail "$program --version from /usr/bin does not start with '$program $version'"
done
# The installed converter reads a BMP as the PNG of the same bank, with its own decoder.
printf '\x1b%.0s' $(seq 128) >"$work/bank.cga"
/usr/bin/mvtiles topng "$work/bank.cga" "$work/sheet.png"
convert "$work/sheet.png" "BMP3:$work/sheet.bmp"
/usr/bin/mvtiles frompng "$work/sheet.png" "$work/from-png.cga"
/usr/bin/mvtiles frompng "$work/sheet.bmp" "$work/from-bmp.cga" || fail "the installed mvtiles reads no BMP"
cmp -s "$work/from-png.cga" "$work/from-bmp.cga" || fail "the BMP read from /usr/bin is not the PNG's bank"

# The system's settings only, not those of whoever runs the test.
xdg() { env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_DIRS=/usr/local/share:/usr/share "$@"; }
mkdir -p "$work/home"
default_app=$(xdg xdg-mime query default application/x-moravane-tiles)
[ "$default_app" = moravane.desktop ] || fail "xdg-mime names '$default_app' for .cga files"
grep -qx 'application/x-moravane-tiles:\*\.cga' /usr/share/mime/globs || fail "the MIME database lacks *.cga"

metainfo=/usr/share/metainfo/org.moravane.editor.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.log")"
! grep -E '^[EWI]: ' "$work/appstream.log" || fail "appstreamcli has errors, warnings or notes"
launchable=$(sed -n 's,.*<launchable type="desktop-id">\(.*\)</launchable>.*,\1,p' "$metainfo")
# The entry's name is the Wayland app id the editor gives its window, which is how a compositor
# and a software centre find the window's entry.
[ "$launchable" = moravane.desktop ] || fail "the launchable is '$launchable', not moravane.desktop"
desktop-file-validate "/usr/share/applications/$launchable" || fail "desktop-file-validate"

PATH=/usr/bin:/bin check_thumbnailer /usr/share/thumbnailers/moravane.thumbnailer

check_licence "$licence" /usr
# The changelog's newest entry is signed by the maintainer the package's control file names.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
zcat /usr/share/doc/moravane/changelog.gz >"$work/changelog"
signed=$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)
[ "$signed" = "$maintainer" ] ||
    fail "the changelog is signed by '$signed', but the package's maintainer is '$maintainer'"

dpkg -r moravane >"$work/remove.log" 2>&1 || fail "dpkg -r: $(cat "$work/remove.log")"
installed=""
[ "$(dpkg-query -W -f='${db:Status-Status}' moravane 2>/dev/null || echo not-installed)" = not-installed ] ||
    fail "after dpkg -r the package is $(dpkg-query -W -f='${Status}' moravane)"
left=$(while read -r path; do [ ! -e "$path" ] || echo "$path"; done <"$work/new")
[ -z "$left" ] || fail "dpkg -r left behind: $left"
for path in $(grep -v '/$' "$work/paths"); do
    [ -d "$path" ] || [ ! -e "$path" ] || fail "dpkg -r left $path"
done
[ ! -e /usr/share/mime/application/x-moravane-tiles.xml ] || fail "the MIME type stayed in the database"
! grep -qs moravane /usr/share/applications/mimeinfo.cache || fail "the editor stayed in mimeinfo.cache"
[ -z "$(xdg xdg-mime query default application/x-moravane-tiles)" ] || fail "xdg-mime still names an editor"
echo "installed, ran and removed"
