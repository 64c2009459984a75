// Qt's message, input and file dialogs behind TDialogs, and the dialog components.
#include "toolkit/Dialogs.h"

#include "toolkit/Application.h"
#include "toolkit/FileNames.h"
#include "toolkit/QtBridge.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The old system wrote line breaks as LF CR or CR LF; Qt wants plain LF.
QString DisplayText(const std::string& text)
{
    QString s = ToQt(text);
    s.replace("\n\r", "\n").replace("\r\n", "\n").replace('\r', '\n');
    return s;
}

TFolderCheck folderCheck;

bool FolderExistsFor(const QString& chosen)
{
    return folderCheck ? folderCheck(FileNameFromQt(chosen)) : QFileInfo(chosen).dir().exists();
}

// Qt's own dialog, which also refuses a name in a missing folder when the options say so, with
// the notice Qt gives for a missing folder. A missing file is Qt's own check (ExistingFile).
class CheckedFileDialog : public QFileDialog
{
public:
    CheckedFileDialog(QWidget* parent, unsigned options) : QFileDialog(parent), options(options) {}

    // The chosen file's name in the system's bytes.
    std::string Chosen() const { return FileNameFromQt(selectedFiles().value(0)); }

    void accept() override
    {
        const QString chosen = selectedFiles().value(0);
        if ((options & ofPathMustExist) && !chosen.isEmpty() && !FolderExistsFor(chosen)) {
            const QString notice = QFileDialog::tr("%1\nDirectory not found.\nPlease verify the "
                                                   "correct directory name was given.");
            QMessageBox::warning(this, windowTitle(), notice.arg(QFileInfo(chosen).path()));
            return;
        }
        QFileDialog::accept();
    }

private:
    const unsigned options;
};

// Puts the current folder back when the dialog is done.
class KeptFolder
{
public:
    KeptFolder() : folder(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~KeptFolder()
    {
        if (folder < 0)
            return;
        if (fchdir(folder) != 0) {
            // The folder is gone from under the program; there is nothing to go back to.
        }
        close(folder);
    }
    KeptFolder(const KeptFolder&) = delete;
    KeptFolder& operator=(const KeptFolder&) = delete;

private:
    const int folder;
};

} // namespace

void SetFolderCheck(TFolderCheck check)
{
    folderCheck = std::move(check);
}

void TQtDialogs::MessageBox(const std::string& caption, const std::string& text, TMsgIcon icon)
{
    QMessageBox box(icon == TMsgIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon,
                    ToQt(caption), DisplayText(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

std::optional<std::string> TQtDialogs::InputBox(const std::string& caption,
                                                const std::string& prompt,
                                                const std::string& initial)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(ToQt(caption));
    dialog.setLabelText(ToQt(prompt));
    // The text may be a file name: bytes that are not UTF-8 must come back as they went in.
    dialog.setTextValue(FileNameToQt(initial));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FileNameFromQt(dialog.textValue());
}

std::optional<std::string> TQtDialogs::FileDialog(const TFileDialogRequest& request)
{
    std::optional<KeptFolder> kept;
    if (request.Options & ofNoChangeDir)
        kept.emplace();
    CheckedFileDialog dialog(QApplication::activeWindow(), request.Options);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(ToQt(QtNameFilter(request.Filter)));
    dialog.setDefaultSuffix(ToQt(request.DefaultExt));
    if (request.Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.Options & ofFileMustExist ? QFileDialog::ExistingFile
                                                             : QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.Chosen();
}

std::string QtNameFilter(const std::string& filter)
{
    const auto bar = filter.find('|');
    if (bar == std::string::npos)
        return filter;
    return filter.substr(0, bar) + " (" + filter.substr(bar + 1) + ")";
}

std::string WithDefaultExt(const std::string& name, const std::string& ext)
{
    const auto slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (ext.empty() || base.empty() || base.find('.') != std::string::npos)
        return name;
    return name + "." + ext;
}

void ShowMessage(const std::string& text)
{
    Application->Dialogs().MessageBox(Application->Title, text, TMsgIcon::None);
}

std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& initial)
{
    return Application->Dialogs().InputBox(caption, prompt, initial).value_or(initial);
}

TFileDialog::TFileDialog(bool save, const std::string& name, const std::string& filter,
                         const std::string& defaultExt, unsigned options)
{
    Name = name;
    settings = TFileDialogRequest{save, filter, defaultExt, options};
}

bool TFileDialog::Execute()
{
    const auto chosen = Application->Dialogs().FileDialog(settings);
    if (!chosen)
        return false;
    FileName = WithDefaultExt(*chosen, settings.DefaultExt);
    return true;
}
