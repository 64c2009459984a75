// The Tile menu's whole-tile commands and the number keys.
#include "ui/Mainunit.h"

// Defines the number-key and Tile menu handlers with empty bodies, so calling them changes no
// pixel, leaves Key alone and requests no repaint.
void TMain::FormKeyPress(TObject*, char&) {}
void TMain::ShiftTile(SmallInt, SmallInt) {}
void TMain::mTileFillClick(TObject*) {}
void TMain::mTileFlipHorizontal1Click(TObject*) {}
void TMain::mTileFlipVertical1Click(TObject*) {}
void TMain::mTileInvertClick(TObject*) {}
void TMain::mTileChangeClick(TObject*) {}
void TMain::mTileOffsetClick(TObject*) {}
void TMain::mTileRotateClick(TObject*) {}
void TMain::mTileRandomizeClick(TObject*) {}
