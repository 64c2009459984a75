// TMain: the editor's one window, holding every control, all editor state and every handler.
// Bodies live in the folder of their subsystem, as the banners say.
#pragma once

#include "core/Tile.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Form.h"

#include <cstdint>
#include <string>

class TWriteResult;

class TMain : public TForm
{
public:
    // Builds the controls (ui/MainLayout.cpp), then runs FormCreate.
    TMain();
    ~TMain() override;

    // Controls, in layout order of declaration.
    TPaintBox* pbAll = nullptr;
    TPaintBox* pbTile = nullptr;
    TPanel* plBlack = nullptr;
    TPanel* plCyan = nullptr;
    TPanel* plMagenta = nullptr;
    TPanel* plWhite = nullptr;
    TPaintBox* pbPreview = nullptr;
    TLabel* lbTile = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* mFile = nullptr;
    TMenuItem* mFileClear = nullptr;
    TMenuItem* mFileSave = nullptr;
    TMenuItem* mFileBar3 = nullptr;
    TMenuItem* mFileExit = nullptr;
    TMenuItem* mTile = nullptr;
    TMenuItem* mTileFill = nullptr;
    TMenuItem* mTileRandomize = nullptr;
    TMenuItem* mTileFlipVertical1 = nullptr;
    TMenuItem* mTileFlipHorizontal1 = nullptr;
    TMenuItem* mTileBar1 = nullptr;
    TMenuItem* mTileBar2 = nullptr;
    TMenuItem* mTileInvert = nullptr;
    TMenuItem* mTileRotate = nullptr;
    TMenuItem* mHelp = nullptr;
    TMenuItem* mHelpAbout = nullptr;
    TMenuItem* mEdit = nullptr;
    TMenuItem* mEditCopy = nullptr;
    TMenuItem* mEditPaste = nullptr;
    TBevel* Bevel1 = nullptr;
    TBevel* Bevel2 = nullptr;
    TBevel* Bevel3 = nullptr;
    TSpeedButton* sbTile = nullptr;
    TSpeedButton* sbPaint = nullptr;
    TSpeedButton* sbFill = nullptr;
    TSpeedButton* sbChange = nullptr;
    TLabel* lbPos = nullptr;
    TSpeedButton* sbBrush = nullptr;
    TTimer* Timer1 = nullptr;
    TCheckBox* cbBgBrush = nullptr;
    TMenuItem* mTileChange = nullptr;
    TMenuItem* mTileBar3 = nullptr;
    TMenuItem* mTileOffset = nullptr;
    TMenuItem* mFileReload = nullptr;
    TMenuItem* mFileBar1 = nullptr;
    TMenuItem* mFileBar2 = nullptr;
    TMenuItem* mFileSetFilename = nullptr;
    TSpeedButton* sbMove = nullptr;
    TMenuItem* mEditBar1 = nullptr;
    TMenuItem* mEditExportTile = nullptr;
    TMenuItem* mEditImportTile = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    // Editor state. Everything starts at zero; FormCreate sets the rest.
    std::string Filename;   // tiles file for load, reload and save; never empty
    TBank Tiles{};          // the tile bank
    SmallInt CurTile = 0;   // 0..127, changed by SelectTile only
    SmallInt CurTileX = 0;  // CurTile mod 16
    SmallInt CurTileY = 0;  // CurTile div 16
    SmallInt LColor = 0;    // colour on the left mouse button
    SmallInt RColor = 0;    // colour on the right button; transparent in Bg Brush stamps
    SmallInt DrawColor = 0; // colour picked by the last press on the canvas
    SmallInt CursorX = 0;   // canvas cell under the pointer, 0..15
    SmallInt CursorY = 0;
    SmallInt SelStartX = 0; // cursor cell at the last press: the brush selection's anchor
    SmallInt SelStartY = 0;
    bool Drawing = false;    // a tool drag is in progress
    bool Selecting = false;  // a brush selection drag is in progress
    TTile BrushPixels{};     // the captured brush, top-left BrushWidth x BrushHeight used
    SmallInt BrushWidth = 0; // 0: no brush
    SmallInt BrushHeight = 0;
    bool CursorInside = false;  // the pointer is over the canvas
    SmallInt SourceTile = 0;    // -1 or the source tile of Move and the source fill
    TTile ClipTile{};           // the copy buffer
    std::uint32_t RandSeed = 0; // state of the Randomize generator, never seeded

    // Start-up and window commands: ui/MainForm.cpp
    void FormCreate(TObject* Sender);
    void mHelpAboutClick(TObject* Sender);
    void mFileExitClick(TObject* Sender);
    void UpdateColorPanels();

    // Tiles file and File menu: files/MainFileMenu.cpp
    void LoadTiles();
    void SaveTiles();
    // A save's result as the window gives it: `cannotCreate` in a message box when the file could
    // not be made, the I/O error report (EInOutError, thrown) when a later step failed.
    void ReportWriteResult(const TWriteResult& result, const std::string& cannotCreate);
    void mFileClearClick(TObject* Sender);
    void mFileReloadClick(TObject* Sender);
    void mFileSaveClick(TObject* Sender);
    void mFileSetFilenameClick(TObject* Sender);

    // Single-tile files and the copy buffer: files/MainEditMenu.cpp
    void mEditCopyClick(TObject* Sender);
    void mEditPasteClick(TObject* Sender);
    void mEditExportTileClick(TObject* Sender);
    void mEditImportTileClick(TObject* Sender);

    // Canvas pointer handling and tools: tools/MainCanvasTools.cpp
    void pbTileMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void pbTileMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void pbTileMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void sbMoveMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void sbMoveClick(TObject* Sender);
    // Applies the active tool at cell (X, Y), both 0..15.
    void ApplyToolAt(SmallInt X, SmallInt Y);
    // Writes a pixel of the current tile when (X, Y) lies inside it.
    void SetPixelClipped(SmallInt X, SmallInt Y, std::uint8_t Value);

    // Flood fills: tools/MainFloodFill.cpp
    void FillAt(SmallInt X, SmallInt Y);

    // Brush capture and stamping: tools/MainBrush.cpp
    void sbBrushMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // A press with the Brush tool: the selection drag begins.
    void StartBrushSelection();
    // A release during a selection: the rectangle from the anchor to the cursor becomes the brush.
    void EndBrushSelection();
    // Stamps the brush with its centre cell on (X, Y); pixels outside the tile are dropped.
    void StampBrush(SmallInt X, SmallInt Y);

    // Tile menu and number keys: transforms/MainTileMenu.cpp
    void FormKeyPress(TObject* Sender, char& Key);
    void ShiftTile(SmallInt dx, SmallInt dy);
    void mTileFillClick(TObject* Sender);
    void mTileFlipHorizontal1Click(TObject* Sender);
    void mTileFlipVertical1Click(TObject* Sender);
    void mTileInvertClick(TObject* Sender);
    void mTileChangeClick(TObject* Sender);
    void mTileOffsetClick(TObject* Sender);
    void mTileRotateClick(TObject* Sender);
    void mTileRandomizeClick(TObject* Sender);

    // Canvas view, repaint regions and hover: views/MainCanvasView.cpp
    void pbTilePaint(TObject* Sender);
    // Marks tile pixels (X1, Y1)..(X2, Y2), corners inclusive, on canvas, preview and sheet.
    void InvalidateTileRect(SmallInt X1, SmallInt Y1, SmallInt X2, SmallInt Y2);
    // Marks the whole current tile, as InvalidateTileRect over all its pixels.
    void InvalidateWholeTile();
    // Marks the canvas cells the overlay at the cursor can cover.
    void InvalidateFootprint();
    void InvalidateCursorCell();
    void Timer1Timer(TObject* Sender);

    // Sheet, preview, tile selection and colour panels: views/MainSheetView.cpp
    void pbAllPaint(TObject* Sender);
    void pbPreviewPaint(TObject* Sender);
    void pbAllMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectTile(SmallInt N);
    void sbTileClick(TObject* Sender);
    void plBlackMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void plCyanMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void plMagentaMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void plWhiteMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    // Creates every control, the menu, the dialogs and the timer, and binds their events.
    void CreateControls();
    TTile& Current() { return Tiles[CurTile]; }
};

// The one main window, once created.
extern TMain* Main;
