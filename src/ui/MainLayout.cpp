// The window's layout and wiring: every control with its place and settings, the menu tree,
// the dialogs and the timer, and the handler bound to each event.
#include "ui/AppIcon.h"
#include "ui/Mainunit.h"

namespace {

// Both captions set in this font are rewritten while the editor runs: lbTile by SelectTile, and
// lbPos as the cursor position it reports.
const TFontSpec LabelFont{"Times New Roman", 13, clBlack};

// Fixedsys gives every character the same width, so the L and R marks that UpdateColorPanels
// writes into a two-character caption keep their columns. The colour is a parameter because black
// text would vanish on the black panel.
TFontSpec PanelFont(TColor color)
{
    return TFontSpec{"Fixedsys", 13, color};
}

} // namespace

// The constructor runs this before it dispatches FormCreate, and that order is needed: FormCreate
// ends in UpdateColorPanels, which dereferences the four colour panels, and they are null until
// they are made here.
void TMain::CreateControls()
{
    // Binds a handler of this window to an event, whatever the event's arguments.
    auto on = [this](auto method) {
        // `this` and the member pointer are copied into the closure, so it stays valid after
        // CreateControls returns. The arguments are passed on as named variables, hence as
        // lvalues, which lets FormKeyPress take its `char&`.
        return [this, method](auto&&... args) { (this->*method)(args...); };
    };

    Bevel2 = Make<TBevel>("Bevel2", TRect{3, 135, 261, 265});
    Bevel1 = Make<TBevel>("Bevel1", TRect{3, 3, 133, 133});

    // The box is 256 x 128, exactly 16 columns by 8 rows of 16-pixel squares. pbAllMouseDown
    // divides by the square size: a press at (40, 20) gives 2 + 1 * 16, tile 18.
    pbAll = Make<TPaintBox>("pbAll", TRect{4, 136, 260, 264});
    pbAll->OnPaint = on(&TMain::pbAllPaint);
    pbAll->OnMouseDown = on(&TMain::pbAllMouseDown);

    // 128 pixels a side hold 16 cells of CellSize 8. Timer1Timer tests the pointer against this
    // box's width and height, so a larger box would count as canvas where no cell is drawn.
    pbTile = Make<TPaintBox>("pbTile", TRect{4, 4, 132, 132});
    pbTile->OnPaint = on(&TMain::pbTilePaint);
    pbTile->OnMouseDown = on(&TMain::pbTileMouseDown);
    pbTile->OnMouseMove = on(&TMain::pbTileMouseMove);
    pbTile->OnMouseUp = on(&TMain::pbTileMouseUp);

    // 32 pixels a side hold 16 blocks of BlockSize 2.
    pbPreview = Make<TPaintBox>("pbPreview", TRect{136, 68, 168, 100});
    pbPreview->OnPaint = on(&TMain::pbPreviewPaint);

    // The text must agree with CurTile's initial 0, since FormCreate does not call SelectTile to
    // write it.
    lbTile = Make<TLabel>("lbTile", TRect{172, 68, 205, 83}, "#0", LabelFont);
    lbTile->SetHint("Current tile");

    Bevel3 = Make<TBevel>("Bevel3", TRect{135, 67, 169, 101});

    // The button's Down state is itself the tiled setting: pbAllPaint, SelectTile and
    // InvalidateTileRect read it directly, so the click handler only has to repaint the sheet.
    sbTile = Make<TSpeedButton>("sbTile", TRect{136, 116, 169, 133}, "Tile", 1, true, false);
    sbTile->SetHint("Toggle to show current tile tiled");
    sbTile->OnClick = on(&TMain::sbTileClick);

    sbPaint = Make<TSpeedButton>("sbPaint", TRect{208, 4, 261, 21}, "Paint", 2, false, true);
    sbPaint->SetHint("Paint pixel or brush");
    sbFill = Make<TSpeedButton>("sbFill", TRect{208, 24, 261, 41}, "Fill", 2, false, false);
    sbFill->SetHint("Fill color (use shift to move)");
    sbChange = Make<TSpeedButton>("sbChange", TRect{208, 44, 261, 61}, "Change", 2, false, false);
    sbChange->SetHint("Change L color to R color");

    lbPos = Make<TLabel>("lbPos", TRect{172, 84, 205, 99}, "0, 0", LabelFont);
    lbPos->SetHint("Cursor position");

    sbBrush = Make<TSpeedButton>("sbBrush", TRect{208, 84, 261, 101}, "Brush", 2, false, false);
    sbBrush->SetHint("Brush selection mode (right click the button to clear brush)");
    // The right-click action hangs on the mouse press because that event names the button; an
    // OnClick handler receives the sender alone.
    sbBrush->OnMouseDown = on(&TMain::sbBrushMouseDown);

    sbMove = Make<TSpeedButton>("sbMove", TRect{208, 64, 261, 81}, "Move", 2, false, false);
    sbMove->SetHint("Move from source tile (right click the button to set source)");
    sbMove->OnClick = on(&TMain::sbMoveClick);
    sbMove->OnMouseDown = on(&TMain::sbMoveMouseDown);

    // Panel order fixes the pixel values 0 to 3, and the hints, the handlers and the array in
    // UpdateColorPanels must all agree on it.
    plBlack = Make<TPanel>("plBlack", TRect{136, 4, 169, 33}, clBlack, PanelFont(clSilver));
    plBlack->SetHint("Select color 0");
    plBlack->OnMouseDown = on(&TMain::plBlackMouseDown);
    plCyan = Make<TPanel>("plCyan", TRect{172, 4, 205, 33}, clAqua, PanelFont(clBlack));
    plCyan->SetHint("Select color 1");
    plCyan->OnMouseDown = on(&TMain::plCyanMouseDown);
    plMagenta = Make<TPanel>("plMagenta", TRect{136, 36, 169, 65}, clFuchsia, PanelFont(clBlack));
    plMagenta->SetHint("Select color 2");
    plMagenta->OnMouseDown = on(&TMain::plMagentaMouseDown);
    plWhite = Make<TPanel>("plWhite", TRect{172, 36, 205, 65}, clWhite, PanelFont(clBlack));
    plWhite->SetHint("Select color 3");
    plWhite->OnMouseDown = on(&TMain::plWhiteMouseDown);
    // Two blanks stand for "neither L nor R" until FormCreate sets the colours; then white (3)
    // shows "L " and black (0) shows " R".
    for (TPanel* panel : {plBlack, plCyan, plMagenta, plWhite})
        panel->SetCaption("  ");

    // No handler is bound: pbTilePaint asks for the checked state at each repaint that shows the
    // brush.
    cbBgBrush = Make<TCheckBox>("cbBgBrush", TRect{180, 116, 261, 133}, "Bg Brush", true);
    cbBgBrush->SetHint("Use R color as background for brush painting");

    MainMenu1 = MakeMainMenu("MainMenu1");
    mFile = MainMenu1->Add("mFile", "&File");
    mFileClear = mFile->Add("mFileClear", "&Clear");
    mFileBar1 = mFile->Add("mFileBar1", "-");
    mFileReload = mFile->Add("mFileReload", "&Reload");
    mFileSave = mFile->Add("mFileSave", "&Save", "Ctrl+S");
    mFileBar2 = mFile->Add("mFileBar2", "-");
    mFileSetFilename = mFile->Add("mFileSetFilename", "Set &Filename...");
    mFileBar3 = mFile->Add("mFileBar3", "-");
    mFileExit = mFile->Add("mFileExit", "E&xit");
    mFileClear->OnClick = on(&TMain::mFileClearClick);
    mFileReload->OnClick = on(&TMain::mFileReloadClick);
    mFileSave->OnClick = on(&TMain::mFileSaveClick);
    mFileSetFilename->OnClick = on(&TMain::mFileSetFilenameClick);
    mFileExit->OnClick = on(&TMain::mFileExitClick);

    mEdit = MainMenu1->Add("mEdit", "&Edit");
    mEditCopy = mEdit->Add("mEditCopy", "&Copy");
    mEditPaste = mEdit->Add("mEditPaste", "&Paste");
    mEditBar1 = mEdit->Add("mEditBar1", "-");
    mEditExportTile = mEdit->Add("mEditExportTile", "&Export Tile...");
    mEditImportTile = mEdit->Add("mEditImportTile", "&Import Tile...");
    mEditCopy->OnClick = on(&TMain::mEditCopyClick);
    mEditPaste->OnClick = on(&TMain::mEditPasteClick);
    mEditExportTile->OnClick = on(&TMain::mEditExportTileClick);
    mEditImportTile->OnClick = on(&TMain::mEditImportTileClick);

    // Access letters are distinct within this menu: Rotate has R, so Randomize uses N.
    mTile = MainMenu1->Add("mTile", "&Tile");
    mTileFill = mTile->Add("mTileFill", "&Fill...");
    mTileBar1 = mTile->Add("mTileBar1", "-");
    mTileFlipHorizontal1 = mTile->Add("mTileFlipHorizontal1", "Flip &Horizontal");
    mTileFlipVertical1 = mTile->Add("mTileFlipVertical1", "Flip &Vertical");
    mTileBar2 = mTile->Add("mTileBar2", "-");
    mTileInvert = mTile->Add("mTileInvert", "&Invert");
    mTileChange = mTile->Add("mTileChange", "&Change L to R");
    mTileOffset = mTile->Add("mTileOffset", "&Offset");
    mTileRotate = mTile->Add("mTileRotate", "&Rotate");
    mTileBar3 = mTile->Add("mTileBar3", "-");
    mTileRandomize = mTile->Add("mTileRandomize", "Ra&ndomize");
    mTileFill->OnClick = on(&TMain::mTileFillClick);
    mTileFlipHorizontal1->OnClick = on(&TMain::mTileFlipHorizontal1Click);
    mTileFlipVertical1->OnClick = on(&TMain::mTileFlipVertical1Click);
    mTileInvert->OnClick = on(&TMain::mTileInvertClick);
    mTileChange->OnClick = on(&TMain::mTileChangeClick);
    mTileOffset->OnClick = on(&TMain::mTileOffsetClick);
    mTileRotate->OnClick = on(&TMain::mTileRotateClick);
    mTileRandomize->OnClick = on(&TMain::mTileRandomizeClick);

    mHelp = MainMenu1->Add("mHelp", "&Help");
    mHelpAbout = mHelp->Add("mHelpAbout", "&About...");
    mHelpAbout->OnClick = on(&TMain::mHelpAboutClick);

    const char* const filter = "Moravane Files|*.mrv";
    // Filename may be relative, as the default tiles.cga is, so a dialog that changed the current
    // directory would redirect later loads and saves. Opening needs an existing file; saving needs
    // only the folder, so new names are accepted.
    OpenDialog1 = Make<TOpenDialog>("OpenDialog1", filter, "mrv", ofNoChangeDir | ofFileMustExist);
    SaveDialog1 = Make<TSaveDialog>("SaveDialog1", filter, "mrv", ofNoChangeDir | ofPathMustExist);

    // Polling notices the pointer leaving the canvas even when no mouse event reports it. The
    // handler repaints only when the inside state flips.
    Timer1 = MakeTimer("Timer1", 50);
    Timer1->OnTimer = on(&TMain::Timer1Timer);

    OnKeyPress = on(&TMain::FormKeyPress);
    SetFont("System", 13);
    SetPosition(200, 99);
    // The 16 x 16 tile at scales 1 to 4 gives icons of 16, 32, 48 and 64 pixels a side.
    SetIcon({AppIconImage(1), AppIconImage(2), AppIconImage(3), AppIconImage(4)});
}
