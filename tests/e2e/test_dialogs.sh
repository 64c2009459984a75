# Edit > Export Tile... into a folder that does not exist: the dialog refuses the name with Qt's
# notice and stays open, nothing is written and no failure is reported; a name in a folder that
# exists is then taken and written.
source "$(dirname "$0")/lib.sh" "$1"
e2e_start_display
mkdir "$E2E_WORK/DIR"
e2e_start_app

e2e_export_as DIR/nodir/x
sleep 0.8
# The notice is a box of the dialog's own, captioned as the dialog.
e2e_expect_eq "$(e2e_count_windows "Save As")" 2 "windows captioned Save As (dialog and notice)"
e2e_expect_eq "$(e2e_count_windows "Moravane Editor")" 1 "windows captioned Moravane Editor"

e2e_keys Return
sleep 0.5
e2e_expect_eq "$(e2e_count_windows "Save As")" 1 "the dialog after its notice was closed"
e2e_expect_eq "$(find "$E2E_WORK" -type f | wc -l)" 0 "files written after the refused name"

# Without a window manager nobody gives the dialog the keyboard back after its notice closed.
dialog=$(e2e_wait_window "Save As")
e2e_focus "$dialog"
sleep 0.2
e2e_keys ctrl+a
e2e_text "DIR/x"
e2e_keys Return
e2e_wait_file DIR/x.mrv 256
e2e_expect_eq "$(e2e_count_windows "Save As")" 0 "the dialog after a good name"
e2e_expect_eq "$(e2e_count_windows "Moravane Editor")" 1 "windows captioned Moravane Editor"
echo ok
