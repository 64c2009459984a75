# A tiles file name that is not UTF-8 keeps its bytes through File > Set Filename...: answered
# untouched, Ctrl+S writes the very file named on the command line; edited, only the typed part
# changes. Edit > Export Tile... in a folder whose name is not UTF-8 writes into that folder.
source "$(dirname "$0")/lib.sh" "$1"
e2e_start_x
name=$'caf\xe9.cga'

# Opens File > Set Filename... by its access keys, presses the keys given, then Return.
set_filename() {
    e2e_key alt+f
    sleep 0.5
    e2e_key f
    e2e_wait_window "Set Filename" >/dev/null
    [ $# -eq 0 ] || xdotool key --clearmodifiers "$@"
    sleep 0.2
    xdotool key Return
    sleep 0.3
    [ "$(e2e_count_windows "Set Filename")" = 0 ] || e2e_fail "the input box did not close"
}

e2e_start_app "$name"
set_filename
e2e_key_main ctrl+s
e2e_wait_file "$name" 64
e2e_expect_eq "$(ls "$E2E_WORK" | wc -l)" 1 "files written for an untouched name"
e2e_stop_app

# Editing: the extension replaced, the byte before it left alone.
rm -f "$E2E_WORK"/*
e2e_start_app "$name"
set_filename End BackSpace BackSpace BackSpace d a t
e2e_key_main ctrl+s
e2e_wait_file $'caf\xe9.dat' 64
e2e_expect_eq "$(ls "$E2E_WORK" | wc -l)" 1 "files written for an edited name"
e2e_stop_app

# Qt cannot show this folder's name; a name typed in its dialog is still taken in the folder.
rm -f "$E2E_WORK"/*
mkdir "$E2E_WORK/$name"
E2E_WORK="$E2E_WORK/$name"
e2e_start_app
e2e_export_as t
e2e_wait_file t.mrv 256
echo ok
