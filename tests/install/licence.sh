# Checks that an installation states the project's licence as LICENSE does; sourced by the
# install tests. check_licence LICENSE PREFIX compares the copyright file under PREFIX/share/doc
# (machine-readable, the licence under Debian's name for it with its whole text) with LICENSE,
# and checks the software-centre entry's licences, that it names no address, and that both
# programs' --version, and their manual pages when installed, carry LICENSE's copyright line.
# Needs fail().

# The licence's text in LICENSE: what follows its copyright line, from the first line of words.
licence_text() {
    awk 'seen && (NF || started) { started = 1; print } /^Copyright / { seen = 1 }' "$1"
}

# The text of the stand-alone "License: $2" paragraph of copyright file $1, decoded from the
# format: each line without its leading space, and "." for an empty line.
copyright_licence_text() {
    awk -v name="$2" 'BEGIN { RS = "" } $0 ~ "^License: " name "\n" {
        n = split($0, lines, "\n")
        for (i = 2; i <= n; i++) {
            line = lines[i]; sub(/^ /, "", line); print line == "." ? "" : line
        }
    }' "$1"
}

check_licence() {
    local licence=$1 prefix=$2 copyright holder files metainfo program version page section
    copyright=$prefix/share/doc/moravane/copyright
    [ -f "$copyright" ] || fail "no copyright file at $copyright"
    holder=$(sed -n 's/^Copyright (c) //p' "$licence")
    [ -n "$holder" ] || fail "LICENSE has no 'Copyright (c)' line"

    head -n 1 "$copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in the machine-readable format"
    files=$(awk 'BEGIN { RS = "" } /^Files: \*\n/' "$copyright")
    grep -qx "Copyright: $holder" <<<"$files" ||
        fail "the copyright file's Files: * does not say 'Copyright: $holder'"
    grep -qx "License: Expat" <<<"$files" ||
        fail "the copyright file's Files: * is not under License: Expat"
    [ -n "$(licence_text "$licence")" ] || fail "LICENSE holds no licence text"
    diff -u <(licence_text "$licence") <(copyright_licence_text "$copyright" Expat) ||
        fail "the copyright file's Expat text is not LICENSE's"

    metainfo=$prefix/share/metainfo/org.moravane.editor.metainfo.xml
    grep -qE '^\s*<project_license>MIT</project_license>$' "$metainfo" ||
        fail "the software-centre entry's project_license is not MIT"
    grep -qE '^\s*<metadata_license>CC0-1.0</metadata_license>$' "$metainfo" ||
        fail "the software-centre entry's metadata_license is not CC0-1.0"
    ! grep -nE '://|<url|<screenshot' "$metainfo" ||
        fail "the software-centre entry names an address, and the project has no public home"

    for program in moravane mvtiles; do
        version=$("$prefix/bin/$program" --version) || fail "$program --version failed"
        [[ $(sed -n 1p <<<"$version") == "$program "* ]] || fail "$program --version: $version"
        [ "$(sed -n 2p <<<"$version")" = "Copyright (c) $holder" ] ||
            fail "$program --version does not say LICENSE's copyright next: $version"
        grep -qx 'License MIT: .*' <<<"$version" || fail "$program --version names no licence"
        page=$prefix/share/man/man1/$program.1.gz
        [ -f "$page" ] || continue
        # help2man writes the copyright sign as \(co and every hyphen as \-.
        section=$(zcat "$page" | sed -n '/^\.SH COPYRIGHT$/,/^\.SH /p')
        grep -qxF "Copyright \\(co ${holder//-/\\-}" <<<"$section" ||
            fail "the manual page of $program has no COPYRIGHT section with LICENSE's line"
        grep -q '^License MIT: ' <<<"$section" ||
            fail "the manual page of $program does not name the licence"
    done
}
