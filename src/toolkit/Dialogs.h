// Modal boxes and file dialogs, behind one interface so tests can answer them from a script.
#pragma once

#include "toolkit/Control.h"

#include <functional>
#include <optional>
#include <string>

enum class TMsgIcon
{
    None,
    Stop
};

enum TOpenOption : unsigned
{
    ofNoChangeDir = 1,
    ofFileMustExist = 2,
    ofPathMustExist = 4
};

struct TFileDialogRequest
{
    bool Save = false;
    std::string Filter;     // "Description|*.ext"
    std::string DefaultExt; // appended to a typed name without an extension
    unsigned Options = 0;
};

class TDialogs
{
public:
    virtual ~TDialogs() = default;
    // A modal box with one OK button.
    virtual void MessageBox(const std::string& caption, const std::string& text, TMsgIcon icon) = 0;
    // A modal input box; nullopt when cancelled.
    virtual std::optional<std::string>
    InputBox(const std::string& caption, const std::string& prompt, const std::string& initial) = 0;
    // A file dialog; the full file name chosen, or nullopt when cancelled.
    virtual std::optional<std::string> FileDialog(const TFileDialogRequest& request) = 0;
};

// The Qt dialogs the program shows to a person.
class TQtDialogs : public TDialogs
{
public:
    void MessageBox(const std::string& caption, const std::string& text, TMsgIcon icon) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    std::optional<std::string> FileDialog(const TFileDialogRequest& request) override;
};

// How a file dialog asked for ofPathMustExist tells whether the chosen name's folder exists. The
// program gives the check of its file layer, so that layer's seam reaches it; without one, Qt's.
using TFolderCheck = std::function<bool(const std::string& fileName)>;
void SetFolderCheck(TFolderCheck check);

// Splits "Description|*.ext" into Qt's "Description (*.ext)".
std::string QtNameFilter(const std::string& filter);
// Appends ".ext" to a name whose last path component has no extension.
std::string WithDefaultExt(const std::string& name, const std::string& ext);

// Shows a plain message box captioned with the application title.
void ShowMessage(const std::string& text);
// Input box: OK yields the edited text, Cancel the initial text.
std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& initial);

class TFileDialog : public TObject
{
public:
    TFileDialog(bool save, const std::string& name, const std::string& filter,
                const std::string& defaultExt, unsigned options);
    // Shows the dialog; true and FileName set when the user chose a file.
    bool Execute();
    std::string FileName;
    const TFileDialogRequest& Settings() const { return settings; }

private:
    TFileDialogRequest settings;
};

class TOpenDialog : public TFileDialog
{
public:
    TOpenDialog(TForm&, const std::string& name, const std::string& filter,
                const std::string& defaultExt, unsigned options)
        : TFileDialog(false, name, filter, defaultExt, options)
    {}
};

class TSaveDialog : public TFileDialog
{
public:
    TSaveDialog(TForm&, const std::string& name, const std::string& filter,
                const std::string& defaultExt, unsigned options)
        : TFileDialog(true, name, filter, defaultExt, options)
    {}
};
