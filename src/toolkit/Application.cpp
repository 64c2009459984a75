// The application object and the event dispatcher.
#include "toolkit/Application.h"

#include "toolkit/DisplayConnection.h"
#include "toolkit/Form.h"
#include "toolkit/QtBridge.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <cstdlib>

TApplication* Application = nullptr;

namespace {

char ProgramName[] = "moravane";

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

} // namespace

TApplication::TApplication(int argc, char** argv)
    : qtArgv{argc > 0 && argv[0] ? argv[0] : ProgramName, nullptr}
{
    if (!QApplication::instance()) {
        // Whole device pixels for each logical one, so that tile pixels stay even blocks at
        // desktop scales such as 1.25 or 1.5; QT_SCALE_FACTOR still scales on top.
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::Round);
        StartWindowSystem(ProgramName,
                          [this] { qt = std::make_unique<QApplication>(qtArgc, qtArgv); });
        // The desktop entry's name, which Wayland compositors take as the app id to match the
        // window with its entry and icon, whatever the program file is called.
        QGuiApplication::setDesktopFileName(ProgramName);
    }
    for (int i = 1; i < argc; ++i)
        params.emplace_back(argv[i]);
    Application = this;
}

bool TApplication::CanShowWindows()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

std::string TApplication::ParamStr(int n) const
{
    if (n < 1 || static_cast<std::size_t>(n) > params.size())
        return "";
    return params[static_cast<std::size_t>(n) - 1];
}

int TApplication::Run(TForm& mainForm)
{
    mainForm.Show();
    return QApplication::exec();
}

void TApplication::Dispatch(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

void TApplication::ShowException(const std::exception& e)
{
    dialogs->MessageBox(Title, std::string(e.what()) + ".", TMsgIcon::Stop);
}

void TApplication::SetDialogs(TDialogs* d)
{
    dialogs = d ? d : &qtDialogs;
}

void TApplication::FollowPointerOver(QWindow& window)
{
    qtInput.FollowPointerOver(window);
}

void TApplication::SetInput(TInputState* i)
{
    input = i ? i : &qtInput;
}
