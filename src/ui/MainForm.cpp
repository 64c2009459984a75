// Start-up, Help > About..., File > Exit and the colour panel marks.
#include "ui/Mainunit.h"

#include "system/FileIO.h"

TMain* Main = nullptr;

namespace {
const char* const DefaultTilesFile = "tiles.cga";
}

TMain::TMain() : TForm("Main", "Moravane Editor", 264, 268)
{
    Main = this;
    // The file dialogs' folder check goes through the file layer's seam, as every file call does.
    SetFolderCheck(FolderOfFileExists);
    CreateControls();
    Application->Dispatch([this] { FormCreate(this); });
}

TMain::~TMain()
{
    if (Main == this)
        Main = nullptr;
}

void TMain::FormCreate(TObject*)
{
    Tiles = {};
    // File names are used whole: a name cut short would save to another file.
    const std::string param = Application->ParamStr(1);
    Filename = param.empty() ? DefaultTilesFile : param;
    try {
        LoadTiles();
    } catch (const EInOutError& e) {
        Application->ShowException(e);
    }
    SourceTile = -1;
    LColor = 3;
    RColor = 0;
    UpdateColorPanels();
}

void TMain::mHelpAboutClick(TObject*)
{
    ShowMessage("Moravane Editor by its contributors");
}

void TMain::mFileExitClick(TObject*)
{
    Close();
}

void TMain::UpdateColorPanels()
{
    TPanel* const panels[] = {plBlack, plCyan, plMagenta, plWhite};
    for (int k = 0; k < 4; ++k) {
        std::string caption = "  ";
        if (LColor == k)
            caption[0] = 'L';
        if (RColor == k)
            caption[1] = 'R';
        panels[k]->SetCaption(caption);
    }
}
